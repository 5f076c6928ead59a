// The words of the record of a run, as its writer (record/run_record.h)
// writes them and its reader (record/replay.h) reads them: each kept here
// once, so that the two cannot come to say the record differently. The words
// of a line are parted by one space; the texts only the writer says (how a
// run ended, what a click found there) are the writer's alone.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "play/desktop.h"

namespace cornerbot::record_words {

// Every line ends in CR LF, as Notepad shows it on any Windows.
inline constexpr std::string_view LineEnd = "\r\n";

// The first line, "cornerbot record 1": the format's version.
inline constexpr std::string_view FirstLine = "cornerbot record";
inline constexpr int FormatVersion = 1;

// The four lines after it, in this order, each its word and then what it
// says: "cornerbot VERSION", "system …", "screen …", "capture method …".
inline constexpr std::string_view HeaderLines[] = {"cornerbot", "system", "screen", "capture method"};

// "run D began" and "run D ended: HOW".
inline constexpr std::string_view Run = "run";
inline constexpr std::string_view Began = "began";
inline constexpr std::string_view Ended = "ended:";

// "turn N depth D at T ms".
inline constexpr std::string_view Turn = "turn";
inline constexpr std::string_view Depth = "depth";
inline constexpr std::string_view At = "at";
inline constexpr std::string_view Milliseconds = "ms";

// "left out turns A to B", where the record left out the turns between its
// start and its last turns.
inline constexpr std::string_view LeftOutTurns = "left out turns";
inline constexpr std::string_view To = "to";

// "game none", or "game class "CLASS" …": the game window the turn found.
inline constexpr std::string_view Game = "game";
inline constexpr std::string_view None = "none";

// "windows with the title N", after the game line when N windows, more
// than one, have the game's title: the game line is the one played.
inline constexpr std::string_view WindowsWithTitle = "windows with the title";

// "capture W x H, captured by WAY" (or ", failed"): the turn's capture, and
// the way that gave its picture. A record of an earlier cornerbot says
// ", captured" alone.
inline constexpr std::string_view Capture = "capture";
inline constexpr std::string_view By = "x";
inline constexpr std::string_view Captured = "captured";
inline constexpr std::string_view CapturedBy = "captured by";
inline constexpr std::string_view CaptureFailed = "failed";

struct CaptureWayWord {
    CaptureWay way;
    std::string_view word;
};
inline constexpr CaptureWayWord CaptureWayWords[] = {
    {CaptureWay::PrintWindow, "print window"},
    {CaptureWay::PrintWindowFullContent, "print window full content"},
    {CaptureWay::ScreenCopy, "screen copy"},
};

// "capture file W x H NAME", "capture file none", or "capture file none: WHY"
// when there was a picture to keep: the picture kept beside the record, the
// part of the last capture that holds the board, the frame and the caption of
// the game window.
inline constexpr std::string_view CaptureFile = "capture file";
inline constexpr std::string_view NoneBecause = "none:";
inline constexpr int CaptureWidth = 400;
inline constexpr int CaptureHeight = 450;

// "board offset DX DY": where the outermost run reads and clicks the board,
// counted from its usual place; once a run, before its first board at that
// offset. A record without it reads at the usual place.
inline constexpr std::string_view BoardOffset = "board offset";

// "frame …": the game window's frame as the system draws it, once a run,
// after the outermost run's first game line.
inline constexpr std::string_view Frame = "frame";

// "board", then a line for each row: its ten colours (RRGGBB, or ------ for
// none), a space more, and its ten tile kinds.
inline constexpr std::string_view Board = "board";
inline constexpr std::string_view NoColor = "------";

// "move L T R B", "move none found, again L T R B" (the move before, played
// again) or "move none".
inline constexpr std::string_view Move = "move";
inline constexpr std::string_view NoneFoundAgain = "none found, again";

// "click X, Y: …": one of the move's clicks.
inline constexpr std::string_view Click = "click";

// The length of the well-formed UTF-8 sequence that begins text at `at`, or 0
// where none does (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a code point past U+10FFFF).
inline std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byteAt(at);
    std::size_t length = 0;
    unsigned low = 0x80U;
    unsigned high = 0xBFU;
    if (lead < 0x80U) {
        return 1;
    } else if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        low = lead == 0xE0U ? 0xA0U : low;
        high = lead == 0xEDU ? 0x9FU : high;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        low = lead == 0xF0U ? 0x90U : low;
        high = lead == 0xF4U ? 0x8FU : high;
    } else {
        return 0;
    }
    if (text.size() - at < length || byteAt(at + 1) < low || byteAt(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byteAt(at + i) < 0x80U || byteAt(at + i) > 0xBFU) {
            return 0;
        }
    }
    return length;
}

// text as the record writes what came from outside (a window's class, an
// error's text, a file's name) and as the replay quotes what it read: a line
// break becomes a space, and every other control character a ?: the C0
// controls, DEL, and the C1 controls U+0080 to U+009F (in UTF-8, C2 80 to
// C2 9F), which some terminals obey as they would ESC. A byte that is not
// part of well-formed UTF-8 is a ? too: a terminal reading 8-bit controls
// obeys a lone 9B as it would ESC [.
inline std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = Utf8SequenceAt(text, at);
        if (byte == '\r' || byte == '\n') {
            escaped += ' ';
        } else if (length == 0 || byte < 0x20U || byte == 0x7FU ||
                   (byte == 0xC2U && static_cast<unsigned char>(text[at + 1]) <= 0x9FU)) {
            escaped += '?';
        } else {
            escaped.append(text.substr(at, length));
        }
        at += length == 0 ? 1 : length;
    }
    return escaped;
}

// The words one after the other, parted by one space.
inline std::string Spaced(std::initializer_list<std::string_view> words) {
    std::string text;
    bool first = true;
    for (const std::string_view word : words) {
        if (!first) {
            text += ' ';
        }
        text += word;
        first = false;
    }
    return text;
}

}  // namespace cornerbot::record_words

#include "record/replay.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "play/play_loop.h"
#include "play/run_end.h"
#include "record/bitmap_file.h"
#include "record/record_words.h"
#include "record/run_record.h"
#include "search/rect_search.h"
#include "vision/board.h"
#include "vision/board_search.h"
#include "vision/rect_text.h"

namespace cornerbot {

namespace {

// A line of the record that it cannot be read past; cut: the record ends
// there, where its writing stopped.
struct BadRecord : std::exception {
    explicit BadRecord(std::size_t line, std::string text, bool cutShort = false)
        : message("line " + std::to_string(line) + ": " + std::move(text)), cut(cutShort) {}
    const char* what() const noexcept override { return message.c_str(); }
    std::string message;
    bool cut;
};

// What the replay says of a record cut short, after where: the writer of a
// record stops at its first failed write and a kill stops it anywhere.
constexpr std::string_view WritingStopped =
    ": the writing of the record stopped there (it may have been a full disk, or cornerbot was ended)";

// A record cornerbot writes stays under about 1 MB, and none of its lines
// comes near this.
constexpr std::size_t MaxRecordBytes = std::size_t{16} << 20;
constexpr std::size_t MaxLineBytes = 16384;
// Turns are counted in an int from 1; one short of its end, so that the turn
// after any turn has a number too.
constexpr std::int64_t MaxTurn = std::numeric_limits<int>::max() - 1;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The whole of text as a number, or nullopt, also for one past the range of
// std::int64_t.
std::optional<std::int64_t> NumberOf(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// text as an error line quotes it: its first 40 characters at most (a
// crafted word may be thousands long), never half of a UTF-8 character, and
// escaped as the record escapes what it writes, so that no control
// character reaches the terminal.
std::string Clipped(std::string_view text) {
    constexpr std::size_t MaxQuoted = 40;
    std::size_t size = 0;
    std::size_t characters = 0;
    while (size < text.size() && characters < MaxQuoted) {
        // A character of UTF-8 is one byte and up to three that go on
        // from it; bytes that are not UTF-8 count one each.
        const std::size_t start = size++;
        while (size < text.size() && size - start < 4 &&
               (static_cast<unsigned char>(text[size]) & 0xC0U) == 0x80U) {
            ++size;
        }
        ++characters;
    }
    std::string clipped = record_words::Escaped(text.substr(0, size));
    if (size < text.size()) {
        clipped += "…";
    }
    return clipped;
}

std::string Quoted(std::string_view text) {
    return '"' + Clipped(text) + '"';
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return words;
}

// Whether words begins with the words of phrase.
bool BeginsWith(const std::vector<std::string_view>& words, std::string_view phrase) {
    const std::vector<std::string_view> expected = Words(phrase);
    return words.size() >= expected.size() && std::equal(expected.begin(), expected.end(), words.begin());
}

std::optional<TColor> ColorOf(std::string_view text) {
    if (text == record_words::NoColor) {
        return InvalidColor;
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        rgb = rgb << 4 | digit;
    }
    return MakeColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFFU),
                     static_cast<int>(rgb & 0xFFU));
}

// Whether how, what follows "ended: " in an end line, begins with the name
// of a kind of end and goes on as cornerbot writes it: with nothing, with
// its details after a colon, or, for a run another stopped, with that run's
// end line in brackets.
bool NamesAnEnd(std::string_view how) {
    return std::any_of(RunEndTable.begin(), RunEndTable.end(), [&](const RunEndFacts& facts) {
        if (!StartsWith(how, facts.name)) {
            return false;
        }
        const std::string_view rest = how.substr(facts.name.size());
        return rest.empty() || rest.front() == ':' ||
               (facts.kind == RunEndKind::StoppedByOtherRun && StartsWith(rest, " ("));
    });
}

std::string KindsText(const TBoard& board) {
    std::string text;
    for (const auto& row : board) {
        text += "  ";
        for (const TTileKind kind : row) {
            text += std::to_string(kind);
        }
        text += '\n';
    }
    return text;
}

std::string MoveText(const std::optional<TRect>& move) {
    return move ? LogLineOf(*move) : std::string(record_words::None);
}

// Where a run has got to in its turn: each of a turn's lines comes after
// those before it in this order.
enum class Stage { BeforeTurn, Turn, Game, Capture, Board, Move, Click };

class Replayer {
public:
    explicit Replayer(const ReadBesideRecord& readBeside) : readBeside_(readBeside) {}

    ReplayOutcome Run(std::string_view record) {
        try {
            Read(record);
        } catch (const BadRecord& bad) {
            ReplayOutcome outcome{2, std::string(bad.what()) + '\n', {}};
            if (bad.cut) {
                // The turns whose board was written whole, and their moves
                // where they were.
                outcome.beforeCut = Replayed() + std::to_string(boardsRead_) +
                                    (boardsRead_ == 1 ? " turn" : " turns") + " replayed before the cut, " +
                                    DifferencesText();
            }
            return outcome;
        }
        return {differenceCount_ == 0 ? 0 : 1,
                Replayed() + record_words::Escaped(lines_[endLineIndex_]) + '\n' + std::to_string(turns_) +
                    (turns_ == 1 ? " turn" : " turns") + " replayed, " + DifferencesText(),
                {}};
    }

private:
    // The differences found, then the last board read.
    std::string Replayed() const {
        std::string text = differences_;
        if (recordedBoard_) {
            text += "the board of turn " + std::to_string(recordedBoardTurn_) + ", as cornerbot read it:\n" +
                    KindsText(*recordedBoard_);
        }
        return text;
    }

    std::string DifferencesText() const {
        return std::to_string(differenceCount_) +
               (differenceCount_ == 1 ? " difference\n" : " differences\n");
    }

    void Read(std::string_view record) {
        if (record.size() > MaxRecordBytes) {
            throw BadRecord(1, "the record is longer than any cornerbot writes (" +
                                   std::to_string(MaxRecordBytes) + " bytes)");
        }
        // Saved again by an editor that marks its UTF-8.
        std::size_t at = StartsWith(record, "\xEF\xBB\xBF") ? 3 : 0;
        // Not a record cut short: cornerbot writes none without its first
        // line, and an empty file is more often some other.
        if (at == record.size()) {
            throw BadRecord(1, "the file is empty, where a record begins " + Quoted(record_words::FirstLine));
        }
        const std::size_t cutLine = SplitLines(record, at);
        for (next_ = 0; next_ < lines_.size();) {
            ReadLine();
        }
        if (!ended_) {
            throw cutLine != 0
                ? BadRecord(
                      cutLine,
                      "cut short inside the line, which has no end (CR LF)" + std::string(WritingStopped),
                      true)
                : BadRecord(lines_.size() + 1, "cut short before its run's end" + std::string(WritingStopped),
                            true);
        }
    }

    // Takes the record's lines from at on into lines_, each without its end;
    // the number of the line cut short, the record's last, which has no end
    // and is not taken; 0 when there is none.
    std::size_t SplitLines(std::string_view record, std::size_t at) {
        while (at < record.size()) {
            const std::size_t end = record.find(record_words::LineEnd, at);
            const std::size_t lineFeed = record.find('\n', at);
            ++lineNumber_;
            // A copy whose line ends an editor or a checkout changed is whole,
            // not cut short: say what it has instead.
            if (lineFeed != std::string_view::npos && lineFeed < end &&
                (lineFeed == at || record[lineFeed - 1] != '\r')) {
                throw BadRecord(lineNumber_,
                                "the line ends in LF alone, where a record's lines end in CR LF");
            }
            // A CR as the last byte is a cut between the CR and its LF.
            if (end == std::string_view::npos && record.find('\r', at) < record.size() - 1) {
                throw BadRecord(lineNumber_,
                                "the line ends in CR alone, where a record's lines end in CR LF");
            }
            if ((end == std::string_view::npos ? record.size() : end) - at > MaxLineBytes) {
                throw BadRecord(lineNumber_, "the line is longer than any cornerbot writes (" +
                                                 std::to_string(MaxLineBytes) + " bytes)");
            }
            if (end == std::string_view::npos) {
                return lineNumber_;
            }
            lines_.push_back(record.substr(at, end - at));
            at = end + record_words::LineEnd.size();
        }
        return 0;
    }

    std::string_view TakeLine() {
        if (next_ >= lines_.size()) {
            throw BadRecord(lines_.size() + 1, "cut short inside a board" + std::string(WritingStopped),
                            true);
        }
        lineNumber_ = next_ + 1;
        return lines_[next_++];
    }

    void ReadLine() {
        const std::string_view line = TakeLine();
        if (lineNumber_ == 1) {
            ReadFormatLine(line);
            return;
        }
        if (lineNumber_ <= std::size(record_words::HeaderLines) + 1) {
            const std::string word = std::string(record_words::HeaderLines[lineNumber_ - 2]) + ' ';
            if (!StartsWith(line, word)) {
                throw BadRecord(lineNumber_, "out of order: expected the header line \"" + word + "…\"");
            }
            return;
        }
        if (ended_) {
            throw BadRecord(lineNumber_, "out of order: a line after the run's end");
        }
        const std::vector<std::string_view> words = Words(line);
        const std::string_view first = words.empty() ? std::string_view() : words[0];
        if (first == record_words::Run) {
            ReadRunLine(line, words);
        } else if (first == record_words::Turn) {
            ReadTurnLine(words);
        } else if (words.size() == 6 && BeginsWith(words, record_words::LeftOutTurns)) {
            ReadLeftOut(words);
        } else if (first == record_words::Game) {
            Advance(Stage::Turn, Stage::Game, record_words::Game);
        } else if (BeginsWith(words, record_words::WindowsWithTitle)) {
            ReadWindowsWithTitle(words);
        } else if (first == record_words::Frame) {
            // Facts for a reader: nothing in them replays.
            Advance(Stage::Game, Stage::Game, record_words::Frame);
        } else if (words.size() == 4 && BeginsWith(words, record_words::BoardOffset)) {
            ReadBoardOffset(words);
        } else if (StartsWith(line, std::string(record_words::CaptureFile) + ' ')) {
            ReadCaptureFile(line, words);
        } else if (first == record_words::Capture) {
            ReadCaptureLine(line);
        } else if (line == record_words::Board) {
            ReadBoardLines();
        } else if (first == record_words::Move) {
            ReadMove(line);
        } else if (first == record_words::Click) {
            Stage& stage = CurrentRun();
            if (stage != Stage::Move && stage != Stage::Click) {
                throw BadRecord(lineNumber_, "out of order: a click before the turn's move");
            }
            stage = Stage::Click;
        } else {
            throw BadRecord(lineNumber_, "not a line of a record: " + Quoted(line));
        }
    }

    void ReadFormatLine(std::string_view line) {
        const std::string firstWords = std::string(record_words::FirstLine) + ' ';
        if (!StartsWith(line, firstWords)) {
            throw BadRecord(lineNumber_,
                            "not a cornerbot record: it does not begin " + Quoted(record_words::FirstLine));
        }
        // Digits only, as cornerbot writes it; however many, a version this
        // replay does not read.
        const std::string_view version = line.substr(firstWords.size());
        if (version.empty() || version.find_first_not_of("0123456789") != std::string_view::npos) {
            throw BadRecord(lineNumber_, "the format version " + Quoted(version) + " is not a number");
        }
        if (NumberOf(version) != record_words::FormatVersion) {
            throw BadRecord(lineNumber_, "a record of format version " + Clipped(version) +
                                             ", and this replay reads version " +
                                             std::to_string(record_words::FormatVersion));
        }
    }

    // The word as a number from low to high: what cornerbot writes there.
    std::int64_t Number(std::string_view word,
                        std::int64_t low,
                        std::int64_t high,
                        std::string_view what) const {
        const std::optional<std::int64_t> number = NumberOf(word);
        if (!number) {
            throw BadRecord(lineNumber_, Quoted(word) + " is not a number");
        }
        if (*number < low || *number > high) {
            throw BadRecord(lineNumber_, std::string(what) + ' ' + std::to_string(*number) +
                                             " is not one from " + std::to_string(low) + " to " +
                                             std::to_string(high));
        }
        return *number;
    }

    int DepthNumber(std::string_view word) const {
        return static_cast<int>(Number(word, 1, MaxRunDepth, record_words::Depth));
    }
    int TurnNumber(std::string_view word) const {
        return static_cast<int>(Number(word, 1, MaxTurn, record_words::Turn));
    }
    int ColumnOrRow(std::string_view word) const {
        return static_cast<int>(Number(word, 1, BoardSize, "a column or row"));
    }

    // Where the innermost run under way has got to in its turn.
    Stage& CurrentRun() {
        if (runs_.empty()) {
            throw BadRecord(lineNumber_, "out of order: a line outside any run");
        }
        return runs_.back();
    }

    void Advance(Stage after, Stage to, std::string_view what) {
        Stage& stage = CurrentRun();
        if (stage != after) {
            throw BadRecord(lineNumber_, "out of order: a " + std::string(what) + " line in the wrong place");
        }
        stage = to;
    }

    void ReadRunLine(std::string_view line, const std::vector<std::string_view>& words) {
        if (words.size() < 3) {
            // The end's word without the colon that leads to how the run ended.
            const std::string_view ended = record_words::Ended.substr(0, record_words::Ended.find(':'));
            throw BadRecord(lineNumber_, "a run line needs its depth and " + Quoted(record_words::Began) +
                                             " or " + Quoted(ended));
        }
        const int depth = DepthNumber(words[1]);
        if (words[2] == record_words::Began) {
            if (!depthKnown_) {
                throw BadRecord(lineNumber_,
                                "out of order: a run begins before the turn after the left out ones");
            }
            if (depth != static_cast<int>(runs_.size()) + 1) {
                throw BadRecord(lineNumber_, "out of order: run " + std::to_string(depth) +
                                                 " begins at depth " + std::to_string(runs_.size() + 1));
            }
            runs_.push_back(Stage::BeforeTurn);
            return;
        }
        if (words[2] != record_words::Ended) {
            throw BadRecord(lineNumber_, "a run line says neither " + Quoted(record_words::Began) + " nor " +
                                             Quoted(record_words::Ended));
        }
        if (words.size() < 4) {
            throw BadRecord(lineNumber_, "a run's end line says after " + Quoted(record_words::Ended) +
                                             " how the run ended");
        }
        const std::string_view how = line.substr(static_cast<std::size_t>(words[3].data() - line.data()));
        if (!NamesAnEnd(how)) {
            throw BadRecord(lineNumber_, "an end cornerbot has no name for: " + Quoted(how));
        }
        if (depth != static_cast<int>(runs_.size())) {
            throw BadRecord(lineNumber_, "out of order: run " + std::to_string(depth) + " ends at depth " +
                                             std::to_string(runs_.size()));
        }
        runs_.pop_back();
        ended_ = runs_.empty();
        endLineIndex_ = lineNumber_ - 1;
    }

    // "windows with the title N": facts for a reader, as the game line's.
    void ReadWindowsWithTitle(const std::vector<std::string_view>& words) {
        Advance(Stage::Game, Stage::Game, record_words::WindowsWithTitle);
        if (words.size() != 5) {
            throw BadRecord(lineNumber_,
                            "a windows line reads " +
                                Quoted(record_words::Spaced({record_words::WindowsWithTitle, "N"})));
        }
        Number(words[4], 2, std::numeric_limits<int>::max(), "a count of windows");
    }

    void ReadTurnLine(const std::vector<std::string_view>& words) {
        if (words.size() != 7 || words[2] != record_words::Depth || words[4] != record_words::At ||
            words[6] != record_words::Milliseconds) {
            throw BadRecord(lineNumber_,
                            "a turn line reads " + Quoted(record_words::Spaced(
                                                       {record_words::Turn, "N", record_words::Depth, "D",
                                                        record_words::At, "T", record_words::Milliseconds})));
        }
        const int turn = TurnNumber(words[1]);
        const int depth = DepthNumber(words[3]);
        Number(words[5], 0, std::numeric_limits<std::int64_t>::max(), "a time");
        if (turn != expectedTurn_) {
            throw BadRecord(lineNumber_, "out of order: turn " + std::to_string(turn) + " where turn " +
                                             std::to_string(expectedTurn_) + " comes");
        }
        // The left out turns took the lines of the runs that began and ended
        // among them: the turn after them tells the depth.
        if (!depthKnown_) {
            runs_.resize(static_cast<std::size_t>(depth), Stage::BeforeTurn);
            depthKnown_ = true;
        }
        if (depth != static_cast<int>(runs_.size())) {
            throw BadRecord(lineNumber_, "out of order: a turn of depth " + std::to_string(depth) +
                                             " in a run of depth " + std::to_string(runs_.size()));
        }
        ++expectedTurn_;
        ++turns_;
        runs_.back() = Stage::Turn;
    }

    void ReadLeftOut(const std::vector<std::string_view>& words) {
        const int from = TurnNumber(words[3]);
        const int to = TurnNumber(words[5]);
        if (from != expectedTurn_ || to < from) {
            throw BadRecord(lineNumber_, "out of order: turns left out from " + std::to_string(from) +
                                             " where turn " + std::to_string(expectedTurn_) + " comes");
        }
        expectedTurn_ = to + 1;
        depthKnown_ = false;
    }

    // Where the board was read, for the capture's sample points: within the
    // reach, or one past it up or left, where the middle of a tile of an even
    // width rounds down to.
    void ReadBoardOffset(const std::vector<std::string_view>& words) {
        Advance(Stage::Capture, Stage::Capture, record_words::BoardOffset);
        const auto offset = [&](std::string_view word) {
            return static_cast<int>(
                Number(word, -BoardSearchReach - 1, BoardSearchReach + 1, "a board offset"));
        };
        boardOffset_ = {offset(words[2]), offset(words[3])};
    }

    void ReadBoardLines() {
        Advance(Stage::Capture, Stage::Board, record_words::Board);
        const std::size_t boardLine = lineNumber_;
        BoardColors colors{};
        TBoard recorded{};
        for (std::size_t row = 0; row < static_cast<std::size_t>(BoardSize); ++row) {
            const std::string_view line = TakeLine();
            const std::vector<std::string_view> words = Words(line);
            if (words.size() != static_cast<std::size_t>(BoardSize) + 1 ||
                words.back().size() != static_cast<std::size_t>(BoardSize)) {
                throw BadRecord(lineNumber_, "a board row holds ten colours and ten tile kinds");
            }
            for (std::size_t column = 0; column < static_cast<std::size_t>(BoardSize); ++column) {
                const std::optional<TColor> color = ColorOf(words[column]);
                if (!color) {
                    throw BadRecord(lineNumber_, Quoted(words[column]) + " is not a colour (RRGGBB, hex)");
                }
                colors[row][column] = *color;
                const char kind = words.back()[column];
                // 0 for no tile, 1 to 4 for the four tile kinds.
                if (kind < '0' || kind > '4') {
                    throw BadRecord(lineNumber_, Quoted(words.back()) + " are not tile kinds");
                }
                recorded[row][column] = static_cast<TTileKind>(kind - '0');
            }
            // Colours of six characters each, one space apart, then two.
            constexpr std::size_t KindsAt = BoardSize * 7 + 1;
            if (line.size() != KindsAt + BoardSize || line.substr(KindsAt - 2, 2) != "  ") {
                throw BadRecord(lineNumber_,
                                "a board row has one space between its colours and two before "
                                "its tile kinds");
            }
        }
        TBoard today{};
        ReadBoard(colors, today);
        for (int row = 1; row <= BoardSize; ++row) {
            for (int column = 1; column <= BoardSize; ++column) {
                if (CellAt(today, column, row) != CellAt(recorded, column, row)) {
                    Differ(boardLine, "cell " + std::to_string(column) + ' ' + std::to_string(row) + ", " +
                                          ColorText(colors[static_cast<std::size_t>(row - 1)]
                                                          [static_cast<std::size_t>(column - 1)]) +
                                          ", reads as kind " + std::to_string(CellAt(today, column, row)) +
                                          " today, and the record says " +
                                          std::to_string(CellAt(recorded, column, row)));
                }
            }
        }
        ++boardsRead_;
        boardToday_ = today;
        recordedColors_ = colors;
        recordedBoard_ = recorded;
        recordedBoardTurn_ = expectedTurn_ - 1;
    }

    // The move of four cells from words[first], as the search finds one.
    TRect Rectangle(const std::vector<std::string_view>& words, std::size_t first) const {
        const TRect rect{ColumnOrRow(words[first]), ColumnOrRow(words[first + 1]),
                         ColumnOrRow(words[first + 2]), ColumnOrRow(words[first + 3])};
        if (rect.Left > rect.Right || rect.Top > rect.Bottom) {
            throw BadRecord(lineNumber_,
                            "a move's left column is past its right, or its top row below its bottom");
        }
        return rect;
    }

    void ReadMove(std::string_view line) {
        Advance(Stage::Board, Stage::Move, record_words::Move);
        std::optional<TRect> recorded;
        const std::vector<std::string_view> words = Words(line);
        const std::size_t againWords = Words(record_words::NoneFoundAgain).size() + 1;
        if (words.size() == 5) {
            recorded = Rectangle(words, 1);
        } else if (words.size() == againWords + 4 &&
                   BeginsWith(words,
                              record_words::Spaced({record_words::Move, record_words::NoneFoundAgain}))) {
            // The move before, played again: the search found none, and the
            // move is one it found before.
            Rectangle(words, againWords);
        } else if (line != record_words::Spaced({record_words::Move, record_words::None})) {
            throw BadRecord(lineNumber_,
                            "a move line reads " +
                                Quoted(record_words::Spaced({record_words::Move, "L T R B"})) + " or \"" +
                                record_words::Spaced({record_words::Move, record_words::None}) + "…\"");
        }
        const std::optional<TRect> today = FindRectangle(boardToday_);
        if (today != recorded) {
            Differ(lineNumber_, "the search finds " + MoveText(today) + " today, and the record says " +
                                    MoveText(recorded));
        }
    }

    // "capture W x H, " and then how it went: failed, or captured by one of
    // the ways; or captured alone, as an earlier cornerbot wrote it.
    void ReadCaptureLine(std::string_view line) {
        Advance(Stage::Game, Stage::Capture, record_words::Capture);
        const std::size_t comma = line.find(", ");
        const std::vector<std::string_view> size = Words(line.substr(0, comma));
        if (comma == std::string_view::npos || size.size() != 4 || size[2] != record_words::By) {
            throw BadRecord(
                lineNumber_,
                "a capture line reads " +
                    Quoted(record_words::Spaced({record_words::Capture, "W", record_words::By, "H, HOW"})));
        }
        Number(size[1], 0, MaxCaptureSide, "a capture width");
        Number(size[3], 0, MaxCaptureSide, "a capture height");
        const std::string_view how = line.substr(comma + 2);
        if (how == record_words::CaptureFailed || how == record_words::Captured) {
            return;
        }
        const std::string capturedBy = std::string(record_words::CapturedBy) + ' ';
        if (StartsWith(how, capturedBy)) {
            const std::string_view way = how.substr(capturedBy.size());
            for (const record_words::CaptureWayWord& word : record_words::CaptureWayWords) {
                if (way == word.word) {
                    return;
                }
            }
            throw BadRecord(lineNumber_, Quoted(way) + " is not a way cornerbot captures the game window");
        }
        throw BadRecord(lineNumber_, "a capture line says after the size " + Quoted(record_words::Captured) +
                                         " or " + Quoted(record_words::CaptureFailed) + ", not " +
                                         Quoted(how));
    }

    void ReadCaptureFile(std::string_view line, const std::vector<std::string_view>& words) {
        if ((words.size() == 3 && words[2] == record_words::None) ||
            (words.size() > 3 && words[2] == record_words::NoneBecause)) {
            return;
        }
        if (words.size() < 6 || words[3] != record_words::By) {
            throw BadRecord(lineNumber_, "a capture file line reads " +
                                             Quoted(record_words::Spaced({record_words::CaptureFile, "W",
                                                                          record_words::By, "H NAME"})) +
                                             " or " + Quoted(record_words::None));
        }
        const auto width =
            static_cast<int>(Number(words[2], 1, record_words::CaptureWidth, "a capture width"));
        const auto height =
            static_cast<int>(Number(words[4], 1, record_words::CaptureHeight, "a capture height"));
        // The name is the rest of the line, spaces and all.
        const std::string name(line.substr(static_cast<std::size_t>(words[5].data() - line.data())));
        // cornerbot writes the capture beside the record, and escapes what
        // it writes: a name with a folder in it (on Windows a backslash as
        // well as a slash) would be read from elsewhere.
        if (name.find_first_of("/\\") != std::string::npos) {
            throw BadRecord(lineNumber_, "the capture " + Quoted(name) +
                                             " is named with a folder, where cornerbot writes it beside the "
                                             "record");
        }
        // On Windows a name that begins with a drive ("C:") is read from
        // that drive's current folder.
        if (name.size() >= 2 && name[1] == ':' &&
            ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
            throw BadRecord(lineNumber_, "the capture " + Quoted(name) +
                                             " is named with a drive, where cornerbot writes it beside the "
                                             "record");
        }
        if (record_words::Escaped(name) != name) {
            throw BadRecord(lineNumber_,
                            "the capture " + Quoted(name) +
                                " is named with a control character or a byte that is not UTF-8, which "
                                "cornerbot never writes");
        }
        const std::optional<std::string> bytes = readBeside_(name);
        if (!bytes) {
            throw BadRecord(lineNumber_, "the capture " + Clipped(name) + " is missing beside the record");
        }
        const std::optional<CaptureImage> image = DecodeBitmapFile(*bytes);
        if (!image || image->width != width || image->height != height) {
            throw BadRecord(lineNumber_, "the capture " + Clipped(name) + " is not the BMP the record names");
        }
        if (!recordedColors_) {
            return;
        }
        // The capture is the one the last board was read from.
        for (int row = 1; row <= BoardSize; ++row) {
            for (int column = 1; column <= BoardSize; ++column) {
                const auto [x, y] = SamplePoint(column, row, boardOffset_);
                // The capture kept is the part of the window that holds every
                // board within reach; a point beyond it is not compared.
                if (x < 0 || y < 0 || x >= image->width || y >= image->height) {
                    continue;
                }
                const TColor there =
                    image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                                  static_cast<std::size_t>(x)];
                const TColor recorded = (*recordedColors_)[static_cast<std::size_t>(row - 1)]
                                                          [static_cast<std::size_t>(column - 1)];
                if (there != recorded) {
                    Differ(lineNumber_, "cell " + std::to_string(column) + ' ' + std::to_string(row) +
                                            " is " + ColorText(there) +
                                            " in the capture, and the record says " + ColorText(recorded));
                }
            }
        }
    }

    void Differ(std::size_t line, const std::string& text) {
        ++differenceCount_;
        differences_ += "line " + std::to_string(line) + ", turn " + std::to_string(expectedTurn_ - 1) +
                        ": " + text + '\n';
    }

    const ReadBesideRecord& readBeside_;
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    std::size_t lineNumber_ = 0;
    // How far each run under way, the outermost first, has got in its turn.
    std::vector<Stage> runs_;
    bool depthKnown_ = true;
    bool ended_ = false;
    // The outermost run's end line, once read.
    std::size_t endLineIndex_ = 0;
    int expectedTurn_ = 1;
    int turns_ = 0;
    int boardsRead_ = 0;
    // The last board the record holds: its colours and tile kinds as the
    // record says them, and its colours read into kinds today.
    TBoard boardToday_{};
    TPoint boardOffset_;
    std::optional<BoardColors> recordedColors_;
    std::optional<TBoard> recordedBoard_;
    int recordedBoardTurn_ = 0;
    std::string differences_;
    int differenceCount_ = 0;
};

}  // namespace

ReplayOutcome ReplayRecord(std::string_view record, const ReadBesideRecord& readBeside) {
    return Replayer(readBeside).Run(record);
}

namespace {

// The file's first limit bytes: enough to tell a file too large for what it
// should be, without reading a file of gigabytes whole. A folder, which opens
// as a stream that reads nothing as an empty file would, is no file.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, std::size_t limit) {
    std::error_code notThere;
    if (!std::filesystem::is_regular_file(path, notThere)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    char part[65536];
    while (bytes.size() < limit && file.read(part, sizeof(part)).gcount() > 0) {
        bytes.append(part, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

ReplayOutcome ReplayRecordFile(const std::filesystem::path& record) {
    return ReplayRecord(ReadFileUpTo(record, MaxRecordBytes + 1).value_or(""), [&](std::string_view name) {
        return ReadFileUpTo(
            record.parent_path() / std::filesystem::path(std::u8string(name.begin(), name.end())),
            MaxRecordBytes + 1);
    });
}

}  // namespace cornerbot

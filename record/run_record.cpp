#include "record/run_record.h"

#include <chrono>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

#include "record/bitmap_file.h"
#include "record/record_words.h"
#include "vision/rect_text.h"

namespace cornerbot {

using namespace record_words;

namespace {

std::string PointText(TPoint point) {
    return std::to_string(point.x) + ", " + std::to_string(point.y);
}

std::string WindowText(WindowHandle window, const std::function<std::string(WindowHandle)>& windowClass) {
    if (window == 0) {
        return "no window";
    }
    return "a window of class \"" + Escaped(windowClass(window)) + "\"";
}

std::string AnswerText(TAnswer answer) {
    switch (answer) {
        case TAnswer::Answered:
            return "answered";
        case TAnswer::NoAnswer:
            return "no answer";
        case TAnswer::Gone:
            return "gone";
    }
    return "unknown answer";
}

std::string_view WordOf(CaptureWay way) {
    for (const CaptureWayWord& word : CaptureWayWords) {
        if (word.way == way) {
            return word.word;
        }
    }
    return "unknown way";
}

std::string OffsetText(TPoint offset) {
    return std::to_string(offset.x) + ' ' + std::to_string(offset.y);
}

std::string CellText(Cell cell) {
    return ": cell " + std::to_string(cell.column) + ' ' + std::to_string(cell.row);
}

const char* AwarenessText(TDpiAwareness awareness) {
    switch (awareness) {
        case TDpiAwareness::Unaware:
            return "DPI-unaware";
        case TDpiAwareness::SystemAware:
            return "system DPI aware";
        case TDpiAwareness::PerMonitorAware:
            return "per-monitor DPI aware";
        case TDpiAwareness::Unknown:
            break;
    }
    return "of unknown DPI awareness";
}

// An integrity level by the name Windows gives it, and its number.
std::string IntegrityText(std::optional<std::uint32_t> level) {
    if (!level) {
        return "an unknown integrity level";
    }
    const char* name = *level >= 0x4000U   ? "system"
                       : *level >= 0x3000U ? "high"
                       : *level >= 0x2000U ? "medium"
                       : *level >= 0x1000U ? "low"
                                           : "untrusted";
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 12; shift >= 0; shift -= 4) {
        hex += Digits[(*level >> static_cast<unsigned>(shift)) & 0xFU];
    }
    return std::string("integrity level ") + name + " (0x" + hex + ")";
}

std::string NotMadeText(TPoint click) {
    return ": the click at " + PointText(click) + " was not made";
}

// The details of each kind as its end line says them, after the kind's
// name. A kind that carries details does not compile until it is said here.
class EndDetailsText {
public:
    explicit EndDetailsText(const std::function<std::string(WindowHandle)>& windowClass)
        : windowClass_(windowClass) {}

    template <typename Details>
    requires std::is_empty_v<Details> std::string operator()(const Details&) const { return {}; }
    std::string operator()(const ended::GameClosedBeforeClick& end) const { return NotMadeText(end.click); }
    std::string operator()(const ended::BoardNotFull& end) const {
        std::string text = CellText(end.cell);
        if (end.color != InvalidColor) {
            text += " is " + ColorText(end.color) + ": no tile kind";
        }
        return text;
    }
    std::string operator()(const ended::Covered& end) const {
        std::string text = end.cell ? CellText(*end.cell) : std::string();
        if (end.windowThere == 0) {
            return text + NotMadeText(end.point);
        }
        return text + ": the window at " + PointText(end.point) + " is not the game's, it is " +
               WindowText(end.windowThere, windowClass_);
    }
    std::string operator()(const ended::MouseMoved& end) const {
        std::string text = end.click ? NotMadeText(*end.click) : std::string();
        text += ": the cursor is ";
        text += end.cursor ? "at " + PointText(*end.cursor) : std::string("where the system cannot tell");
        return text + ", cornerbot left it at " + PointText(end.cursorLeftAt);
    }
    std::string operator()(const ended::CursorHeldAway& end) const {
        return NotMadeText(end.click) + ": the cursor moved there is " +
               (end.cursor ? "at " + PointText(*end.cursor) : std::string("where the system cannot tell"));
    }
    std::string operator()(const ended::ScaledOtherwise& end) const {
        return ": the game's window is " + std::string(AwarenessText(end.scaling.game)) + ", cornerbot " +
               AwarenessText(end.scaling.cornerbot) + ", on a monitor at " +
               std::to_string(end.scaling.monitorDpi) + " dpi (" +
               std::to_string(end.scaling.monitorDpi * 100 / 96) + " %)";
    }
    std::string operator()(const ended::HigherRights& end) const {
        const std::string own = "cornerbot runs at " + IntegrityText(end.rights.cornerbot);
        if (end.rights.gameClosed) {
            return ": the game's process cannot be opened to read its rights, " + own;
        }
        return ": the game runs at " + IntegrityText(end.rights.game) + ", " + own;
    }
    std::string operator()(const ended::GameMoved& end) const {
        return NotMadeText(end.click) + ": the game window is at " + LogLineOf(end.windowNow) +
               ", the turn measured it at " + LogLineOf(end.windowMeasured);
    }
    std::string operator()(const ended::GameMovedDuringClick& end) const {
        return ": the click at " + PointText(end.click) +
               " was made and may have landed elsewhere (where the window was at the press is not known): "
               "the game window is at " +
               LogLineOf(end.windowNow) + ", the turn measured it at " + LogLineOf(end.windowMeasured);
    }
    std::string operator()(const ended::PlatformError& end) const {
        return end.error.empty() ? std::string() : ": " + Escaped(end.error);
    }
    std::string operator()(const ended::OffScreen& end) const {
        return (end.cell ? CellText(*end.cell) : std::string(": where the board may lie,")) + " at " +
               PointText(end.point);
    }
    std::string operator()(const ended::NoBoardNear& end) const {
        std::string text = (*this)(ended::BoardNotFull{end.cell, end.color});
        switch (end.search) {
            case ended::NearSearch::NoneHolds:
                break;
            case ended::NearSearch::NotOneBlock:
                text += "; the places that read as a board lie apart";
                break;
            case ended::NearSearch::Elsewhere:
                text +=
                    "; the board at offset " + OffsetText(end.foundAt) + " was not there on the next capture";
                break;
        }
        return text;
    }

private:
    const std::function<std::string(WindowHandle)>& windowClass_;
};

}  // namespace

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ColorText(TColor color) {
    if (color == InvalidColor) {
        return std::string(NoColor);
    }
    constexpr char Digits[] = "0123456789ABCDEF";
    // TColor keeps red in its low byte.
    const std::uint32_t channels[] = {color & 0xFFU, (color >> 8) & 0xFFU, (color >> 16) & 0xFFU};
    std::string text;
    for (const std::uint32_t channel : channels) {
        text += Digits[channel >> 4];
        text += Digits[channel & 0xFU];
    }
    return text;
}

std::string EndText(const RunEnd& end, const std::function<std::string(WindowHandle)>& windowClass) {
    return std::string(end.Facts().name) + std::visit(EndDetailsText{windowClass}, end.details);
}

RunRecord::RunRecord(DesktopFacts& desktop,
                     RecordSink& sink,
                     RecordHeader header,
                     RecordLimits limits,
                     RecordClock clock)
    : desktop_(desktop), sink_(sink), header_(std::move(header)), limits_(limits), clock_(std::move(clock)) {}

// Out of memory while copying the capture or building a line: the record
// turns itself off, as after a sink that failed, and the run goes on.
template <typename Step>
bool RunRecord::Guarded(const Step& step) {
    try {
        step();
        return true;
    } catch (...) {
        state_.failed = true;
        return false;
    }
}

void RunRecord::RunBegan(int depth) {
    Guarded([&] { WriteRunBegan(depth); });
}

void RunRecord::TurnBegan(int depth) {
    Guarded([&] { WriteTurnBegan(depth); });
}

void RunRecord::GameLookedAt(const GameSeen& game) {
    Guarded([&] { WriteGameLookedAt(game); });
}

void RunRecord::BoardPlaced(TPoint boardOffset) {
    Guarded([&] { WriteBoardPlaced(boardOffset); });
}

void RunRecord::BoardRead(const BoardColors& colors, const TBoard& board) {
    Guarded([&] { WriteBoardRead(colors, board); });
}

void RunRecord::MoveChosen(const std::optional<TRect>& found, const std::optional<TRect>& played) {
    Guarded([&] { WriteMoveChosen(found, played); });
}

void RunRecord::ClickChecked(const ClickSeen& click) {
    Guarded([&] { WriteClickChecked(click); });
}

void RunRecord::RunEnded(int depth, const RunEnd& end) {
    // The outermost run's record is whole however its end line went.
    if (!Guarded([&] { WriteRunEnded(depth, end); }) && depth == 1) {
        sink_.Finish();
    }
}

void RunRecord::WriteRunBegan(int depth) {
    if (depth == 1) {
        // A record of its own for each outermost run, the one before replaced.
        state_ = {};
        state_.failed = !sink_.Start();
        state_.startedAt = clock_();
        Line(Spaced({FirstLine, std::to_string(FormatVersion)}));
        const std::string_view says[std::size(HeaderLines)] = {header_.version, header_.system,
                                                               header_.screen, header_.capture};
        for (std::size_t line = 0; line < std::size(says); ++line) {
            Line(Spaced({HeaderLines[line], Escaped(says[line])}));
        }
    }
    Line(Spaced({Run, std::to_string(depth), Began}));
}

void RunRecord::WriteTurnBegan(int depth) {
    ++state_.turn;
    state_.turnDepth = depth;
    KeepTurnsBounded();
    Line(Spaced({Turn, std::to_string(state_.turn), Depth, std::to_string(depth), At,
                 std::to_string(clock_() - state_.startedAt), Milliseconds}));
}

void RunRecord::WriteGameLookedAt(const GameSeen& game) {
    if (game.window == 0) {
        Line(Spaced({Game, None}));
        return;
    }
    std::string text = Spaced({Game, "class \"" + Escaped(ClassOf(game.window)) + "\""});
    if (!game.windowRect) {
        Line(text + ", gone");
        return;
    }
    text += " at " + LogLineOf(*game.windowRect);
    text += game.minimized ? ", minimised" : ", not minimised";
    if (game.answer) {
        text += ", " + AnswerText(*game.answer);
    }
    Line(text);
    if (game.windowsWithTitle > 1) {
        Line(Spaced({WindowsWithTitle, std::to_string(game.windowsWithTitle)}));
    }
    // Where the frame puts the client area, and the board in it, for a
    // reader of a player's record; one run's game window is mostly the same.
    if (state_.turnDepth == 1 && !state_.frameTold) {
        state_.frameTold = true;
        Line(Escaped(desktop_.FrameFactsOf(game.window)));
    }
    if (game.captureWidth > 0 || game.captureHeight > 0) {
        Line(Spaced({Capture, std::to_string(game.captureWidth), By, std::to_string(game.captureHeight)}) +
             ", " +
             (game.capturedBy ? Spaced({CapturedBy, WordOf(*game.capturedBy)}) : std::string(CaptureFailed)));
    }
}

void RunRecord::WriteBoardPlaced(TPoint boardOffset) {
    Line(Spaced({BoardOffset, OffsetText(boardOffset)}));
}

void RunRecord::WriteBoardRead(const BoardColors& colors, const TBoard& board) {
    if (state_.failed) {
        return;
    }
    std::string text = std::string(Board) + std::string(LineEnd);
    for (int row = 0; row < BoardSize; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (std::size_t column = 0; column < static_cast<std::size_t>(BoardSize); ++column) {
            text += ColorText(colors[r][column]);
            text += ' ';
        }
        text += ' ';
        for (std::size_t column = 0; column < static_cast<std::size_t>(BoardSize); ++column) {
            text += std::to_string(board[r][column]);
        }
        text += LineEnd;
    }
    Write(text);
    // The surface is the latest capture, whichever run made it; a copy, as
    // the next capture may free it.
    state_.lastCapture = desktop_.CopyCapture(CaptureWidth, CaptureHeight);
}

void RunRecord::WriteMoveChosen(const std::optional<TRect>& found, const std::optional<TRect>& played) {
    if (found) {
        Line(Spaced({Move, LogLineOf(*found)}));
    } else if (played) {
        Line(Spaced({Move, NoneFoundAgain, LogLineOf(*played)}));
    } else {
        Line(Spaced({Move, None}));
    }
}

void RunRecord::WriteClickChecked(const ClickSeen& click) {
    if (state_.failed) {
        return;
    }
    std::string text = Spaced({Click, PointText(click.point)}) + ": ";
    if (click.made && click.gameMovedDuring) {
        text += "the game's window, which moved during it, ";
    } else if (click.made) {
        text += "the game's window, ";
    } else if (click.windowThere != 0) {
        text += WindowText(click.windowThere, [this](WindowHandle window) { return ClassOf(window); }) + ", ";
    }
    // A click refused before the window there was asked for: the end line
    // says why.
    text += click.made ? "made" : "not made";
    Line(text);
}

void RunRecord::WriteRunEnded(int depth, const RunEnd& end) {
    if (state_.failed) {
        if (depth == 1) {
            sink_.Finish();
        }
        return;
    }
    if (depth == 1) {
        // A picture of no pixels (a window of zero width) is no picture: a
        // bitmap file cannot hold it.
        const bool picture =
            state_.lastCapture && state_.lastCapture->width > 0 && state_.lastCapture->height > 0;
        if (picture && sink_.WriteCapture(EncodeBitmapFile(*state_.lastCapture))) {
            // The name last: it may hold spaces.
            Line(Spaced({CaptureFile, std::to_string(state_.lastCapture->width), By,
                         std::to_string(state_.lastCapture->height), Escaped(sink_.CaptureName())}));
        } else {
            const std::string whyNot = picture ? sink_.WhyNoCapture() : std::string();
            Line(whyNot.empty() ? Spaced({CaptureFile, None})
                                : Spaced({CaptureFile, NoneBecause, Escaped(whyNot)}));
        }
    }
    const std::string ended = Spaced({Run, std::to_string(depth), Ended,
                                      EndText(end, [this](WindowHandle window) { return ClassOf(window); })});
    if (end.Kind() == RunEndKind::StoppedByOtherRun && !state_.stoppedBy.empty()) {
        Line(ended + " (" + state_.stoppedBy + ")");
    } else {
        if (end.Facts().stopsPlay && state_.stoppedBy.empty()) {
            state_.stoppedBy = ended;
        }
        Line(ended);
    }
    if (depth == 1) {
        sink_.Finish();
    }
}

void RunRecord::Line(std::string_view text) {
    if (state_.failed) {
        return;
    }
    std::string line(text);
    line += LineEnd;
    Write(line);
}

void RunRecord::Write(const std::string& text) {
    if (state_.failed) {
        return;
    }
    if (!sink_.Append(text)) {
        state_.failed = true;
        return;
    }
    state_.size += text.size();
    if (!state_.inHead) {
        state_.current += text;
    }
}

// At the start of a turn: once the head is full, the turns go to the tail.
// When the tail's latest part is full, the part before it is left out: the
// record is cut back to its head, says which turns it left out, and writes
// the latest part again, which becomes the part before.
void RunRecord::KeepTurnsBounded() {
    if (state_.failed) {
        return;
    }
    if (state_.inHead) {
        if (state_.size >= limits_.headBytes) {
            state_.inHead = false;
            state_.headEnd = state_.size;
            state_.currentFirstTurn = state_.turn;
        }
        return;
    }
    if (state_.current.size() < limits_.tailBytes) {
        return;
    }
    if (!state_.previous.empty()) {
        if (state_.leftOutFrom == 0) {
            state_.leftOutFrom = state_.previousFirstTurn;
        }
        state_.leftOutTo = state_.currentFirstTurn - 1;
        const std::string leftOut =
            Spaced({LeftOutTurns, std::to_string(state_.leftOutFrom), To, std::to_string(state_.leftOutTo)}) +
            std::string(LineEnd);
        if (!sink_.CutTo(state_.headEnd) || !sink_.Append(leftOut) || !sink_.Append(state_.current)) {
            state_.failed = true;
            return;
        }
        state_.size = state_.headEnd + leftOut.size() + state_.current.size();
    }
    state_.previous = std::move(state_.current);
    state_.current.clear();
    state_.previousFirstTurn = state_.currentFirstTurn;
    state_.currentFirstTurn = state_.turn;
}

std::string RunRecord::ClassOf(WindowHandle window) {
    return desktop_.WindowClassOf(window);
}

}  // namespace cornerbot

// What the play-loop tests share: the boards, the game window's places, the
// texts, the clicks of a move and how a failing case says where they differ,
// and the fixture that presses "Go".
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "memory_sink.h"
#include "play/play_loop.h"
#include "record/run_record.h"
#include "record_lines.h"
#include "scripted_platform.h"
#include "search/rect_search.h"
#include "tests/support/expected.h"
#include "tests/support/named_case.h"

namespace cornerbot {

// Failing cases name an end by its words, not by its number, and say its
// details as the record does.
inline void PrintTo(RunEndKind kind, std::ostream* os) {
    *os << FactsOf(kind).name;
}
inline void PrintTo(const RunEnd& end, std::ostream* os) {
    *os << EndText(end, [](WindowHandle window) { return "handle " + std::to_string(window); });
}

namespace test {

using Lines = std::vector<std::string>;
using Ends = std::vector<RunEndKind>;

inline constexpr TPoint CursorAtStart{960, 540};

using expected::CursorHeldAwayText;
using expected::GameCoveredText;
using expected::GameMissingText;
using expected::GameMovedText;
using expected::HigherRightsText;
using expected::MouseMovedText;
using expected::NoAnswerText;
using expected::NoMoveText;
using expected::NotCapturedText;
using expected::OffScreenText;
using expected::ScaledOtherwiseText;
using expected::UnchangedText;

// Each kind of a run's end as the user and a reader of the record see it:
// its name in the record, whether it stops every run, and the message it
// shows, empty for a quiet end.
struct RunEndSeen {
    RunEndKind kind;
    std::string_view name;
    bool stops;
    std::string_view message;
};
inline constexpr RunEndSeen RunEndsSeen[] = {
    {RunEndKind::GameMissing, "game missing", false, GameMissingText},
    {RunEndKind::CaptureFailed, "capture failed", false, NotCapturedText},
    {RunEndKind::GameClosedBeforeClick, "game closed before a click", true, GameMissingText},
    {RunEndKind::Minimized, "minimised", false, ""},
    {RunEndKind::NotAnswering, "not answering", true, NoAnswerText},
    {RunEndKind::BoardNotFull, "board not full", false, ""},
    {RunEndKind::Covered, "covered", true, GameCoveredText},
    {RunEndKind::NoMove, "no move", false, ""},
    {RunEndKind::MouseMoved, "mouse moved", true, MouseMovedText},
    {RunEndKind::GameMoved, "game moved", true, GameMovedText},
    {RunEndKind::StoppedByOtherRun, "stopped by another run", false, ""},
    {RunEndKind::PlatformError, "platform error", false, ""},
    {RunEndKind::BoardUnchanged, "board unchanged", true, UnchangedText},
    {RunEndKind::OffScreen, "off the screen", true, OffScreenText},
    {RunEndKind::NoBoardNear, "no board near the usual place", false, ""},
    {RunEndKind::CursorHeldAway, "cursor held away", true, CursorHeldAwayText},
    {RunEndKind::ScaledOtherwise, "game scaled otherwise", true, ScaledOtherwiseText},
    {RunEndKind::HigherRights, "game has higher rights", true, HigherRightsText},
    {RunEndKind::GameMovedDuringClick, "game moved during a click", true, GameMovedText},
};
// A kind of end added to the program is added here, or the tests do not build.
static_assert(std::size(RunEndsSeen) == std::variant_size_v<RunEndDetails>);

// The message the user sees at a run's end of this kind; empty for a quiet
// end.
inline std::string_view ShownText(RunEndKind kind) {
    for (const RunEndSeen& end : RunEndsSeen) {
        if (end.kind == kind) {
            return end.message;
        }
    }
    ADD_FAILURE() << "a kind of end the tests do not know: " << static_cast<int>(kind);
    return {};
}
inline constexpr TColor Grey = MakeColor(128, 128, 128);

inline std::string Message(std::string_view text) {
    return "message: " + std::string(text);
}
inline std::string Error(std::string_view text) {
    return "error: " + std::string(text);
}

// The screen point of cell (column, row) of a game window whose outer
// rectangle is window.
inline TPoint SamplePoint(int column, int row, const TRect& window) {
    return {window.Left + expected::FirstSampleX + expected::CellPitchPx * (column - 1),
            window.Top + expected::FirstSampleY + expected::CellPitchPx * (row - 1)};
}

// The move 4 6 5 7 of a window at Home and at Away.
inline constexpr std::array<TPoint, 4> Corners46AtHome = {{{215, 269}, {243, 269}, {215, 297}, {243, 297}}};
inline constexpr std::array<TPoint, 4> Corners46Away = {{{615, 519}, {643, 519}, {615, 547}, {643, 547}}};
inline constexpr std::array<TPoint, 4> WholeBoardAtHome = {{{131, 129}, {383, 129}, {131, 381}, {383, 381}}};

// The clicks of a move at its four corners, in the order given, with the
// pauses that follow them; count cuts it short where play stopped.
inline std::vector<Click> MoveAt(const std::array<TPoint, 4>& corners, int count = 4) {
    const std::uint32_t pauses[] = {expected::CornerPauseMs, expected::CornerPauseMs, expected::CornerPauseMs,
                                    expected::MovePauseMs};
    std::vector<Click> clicks;
    const auto moveClicks = static_cast<std::size_t>(count);
    clicks.reserve(moveClicks);
    for (std::size_t i = 0; i < moveClicks; ++i) {
        clicks.push_back({corners[i], pauses[i]});
    }
    return clicks;
}

// The clicks of count corners of Block46 at Home, move after move.
inline std::vector<Click> MovesAtHome(int count) {
    const std::vector<Click> move = MoveAt(Corners46AtHome);
    std::vector<Click> clicks;
    clicks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        clicks.push_back(move[static_cast<std::size_t>(i % 4)]);
    }
    return clicks;
}

inline std::vector<Click> Concat(std::initializer_list<std::vector<Click>> parts) {
    std::vector<Click> all;
    for (const std::vector<Click>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

inline std::string Describe(const Click& click) {
    std::ostringstream text;
    text << "(" << click.point.x << ", " << click.point.y << ") with " << click.pauseAfter << " ms after it";
    return text.str();
}

// The clicks the game received against those expected, and where they first
// differ: "click 3 at (215, 297) with 200 ms after it, expected (243, 297)
// with 200 ms after it".
inline ::testing::AssertionResult SameClicks(const std::vector<Click>& actual,
                                             const std::vector<Click>& expected) {
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure() << "click " << i + 1 << " at " << Describe(actual[i])
                                                 << ", expected " << Describe(expected[i]);
        }
    }
    if (actual.size() > expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " clicks, expected " << expected.size()
               << "; the first one too many: " << Describe(actual[expected.size()]);
    }
    if (actual.size() < expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " clicks, expected " << expected.size()
               << "; the first one missing: " << Describe(expected[actual.size()]);
    }
    return ::testing::AssertionSuccess();
}

inline Lines LogLines(const std::string& line, int count) {
    return Lines(static_cast<std::size_t>(count), line);
}

class PlayLoopTest : public ::testing::Test {
protected:
    PlayLoopTest() {
        platform.pressGo = [this] { Go(); };
    }

    void ShowGame(const TRect& rect, const Kinds& board) { platform.game = GameWindow{Handle, rect, board}; }
    // The game window closes at the occurrence-th message point of the program.
    void CloseGameAt(int occurrence) {
        platform.At(Moment::MessagePoint, occurrence, [this] { platform.game.reset(); });
    }
    // A press of "Go": a run, or nothing while play is stopping or too many
    // runs are under way. Each run's end is kept, in the order the runs end.
    std::optional<RunEnd> Go() {
        std::optional<RunEnd> end = loop.Play();
        if (end) {
            ends.push_back(*end);
        }
        return end;
    }
    // From now on the runs are recorded, for BoardsRead.
    void RecordRuns() { loop.Watch(&record); }
    // The boards the recorded runs read, in the order they read them, as
    // their record shows them.
    std::vector<Kinds> BoardsRead() const { return RecordedBoards(sink.record); }
    Ends EndKinds() const {
        Ends kinds;
        for (const RunEnd& end : ends) {
            kinds.push_back(end.Kind());
        }
        return kinds;
    }

    ScriptedPlatform platform;
    PlayLoop loop{platform, platform};
    std::vector<RunEnd> ends;
    MemorySink sink;
    RunRecord record{platform, sink, {}};
};

}  // namespace test
}  // namespace cornerbot

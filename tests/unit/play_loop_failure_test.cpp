// Runs of the play loop that fail: the platform throws, the system refuses
// the mouse, the first capture is too small, the search or the game fails
// before a move.

#include <gtest/gtest.h>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;
using test::operator<<;

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    std::string shown;
};

class PlayLoopFailureTest : public PlayLoopTest, public ::testing::WithParamInterface<FailureCase> {};

// The run ends at the failing call and the program is idle again: the next
// "Go" starts a run of its own.
TEST_P(PlayLoopFailureTest, PlatformFailureEndsRunAndIsShownInErrorBox) {
    ShowGame(Home, Block46);
    platform.At(Moment::Capture, 1, GetParam().fail);
    Go();
    EXPECT_FALSE(loop.Running());
    platform.game.reset();
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error(GetParam().shown), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
    EXPECT_EQ(ends[0], (RunEnd{ended::PlatformError{GetParam().shown}}));
}

INSTANTIATE_TEST_SUITE_P(
    Failures,
    PlayLoopFailureTest,
    ::testing::Values(FailureCase{"RuntimeError", [] { throw std::runtime_error("Out of system resources"); },
                                  "Out of system resources"},
                      FailureCase{"BadAlloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
                      FailureCase{"NotAStdException", [] { throw 42; }, "Unknown exception"}),
    CaseName);

TEST_F(PlayLoopTest, FailureAfterCloseRequestShowsNoErrorBox) {
    ShowGame(Home, Block46);
    platform.At(Moment::Capture, 1, [this] {
        platform.closeRequested = true;
        throw std::runtime_error("Out of system resources");
    });
    Go();
    EXPECT_FALSE(loop.Running());
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::PlatformError});
}

// The nested run's capture fails before it touched the surface: the outer
// run reads its own capture and plays on.
TEST_F(PlayLoopTest, FailureInNestedRunEndsOnlyThatRun) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { Go(); });
    platform.At(Moment::Capture, 2, [] { throw std::runtime_error("Out of memory"); });
    CloseGameAt(2);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error("Out of memory"), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
    EXPECT_FALSE(loop.Running());
}

// The system refuses a cursor move or a button press (input blocked, a
// locked desktop): the platform throws, and the run ends at that call with
// the error box, clicking nothing more and pausing no more.
struct RefusedInputCase {
    const char* name;
    Moment refused;
    int occurrence;  // counted from the move's first click
    int clicksMade;  // before the refusal
};

class PlayLoopRefusedInputTest : public PlayLoopTest,
                                 public ::testing::WithParamInterface<RefusedInputCase> {};

TEST_P(PlayLoopRefusedInputTest, EndsTheRunInTheErrorBox) {
    const RefusedInputCase& c = GetParam();
    const std::system_error refusal(5, std::system_category(), "cannot press the left mouse button");
    ShowGame(Home, Block46);
    platform.At(c.refused, c.occurrence, [&refusal] { throw refusal; });
    Go();
    EXPECT_FALSE(loop.Running());
    platform.game.reset();
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome, c.clicksMade)));
    EXPECT_EQ(platform.messages, (Lines{Error(refusal.what()), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
}

INSTANTIATE_TEST_SUITE_P(RefusedInput,
                         PlayLoopRefusedInputTest,
                         ::testing::Values(RefusedInputCase{"MoveToFirstCorner", Moment::CursorMove, 1, 0},
                                           RefusedInputCase{"PressAtSecondCorner", Moment::Press, 2, 1},
                                           RefusedInputCase{"PressAtLastCorner", Moment::Press, 4, 3}),
                         CaseName);

struct SmallWindowCase {
    const char* name;
    TRect rect;
    bool minimized;
    RunEndKind end;
    std::optional<TRect> picture;  // after the first run
};

class PlayLoopSmallFirstCaptureTest : public PlayLoopTest,
                                      public ::testing::WithParamInterface<SmallWindowCase> {};

// The capture surface takes the game window's size at every turn. A
// first run at a minimised or too small window ends quietly, but the next
// run, of the window at its full size, captures all of it and plays. A
// minimised window is not even captured.
TEST_P(PlayLoopSmallFirstCaptureTest, SurfaceFollowsGameWindowSize) {
    ShowGame(GetParam().rect, Block46);
    platform.game->minimized = GetParam().minimized;
    Go();
    EXPECT_EQ(platform.picture, GetParam().picture);
    ShowGame(Home, Block46);
    platform.At(Moment::Click, 4, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(EndKinds(), (Ends{GetParam().end, RunEndKind::GameMissing}));
    EXPECT_EQ(platform.SurfaceWidth(), 300);
    EXPECT_EQ(platform.SurfaceHeight(), 400);
}

INSTANTIATE_TEST_SUITE_P(FirstCaptures,
                         PlayLoopSmallFirstCaptureTest,
                         ::testing::Values(SmallWindowCase{"Minimised",
                                                           {-32000, -32000, -31840, -31972},
                                                           true,
                                                           RunEndKind::Minimized,
                                                           std::nullopt},
                                           SmallWindowCase{"TooSmallForBoard",
                                                           {100, 50, 350, 350},
                                                           false,
                                                           RunEndKind::NoBoardNear,
                                                           TRect{0, 0, 250, 300}}),
                         CaseName);

// With no earlier move in the run there is nothing to play after
// "找不到！". A move of an earlier run is not this run's.
TEST_F(PlayLoopTest, SearchFailingBeforeAnySuccessEndsRunWithoutMove) {
    ShowGame(Home, Block46);
    CloseGameAt(2);
    Go();
    ShowGame(Home, NoRectangle);
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(platform.logLines, Lines{"4 6 5 7"});
    EXPECT_EQ(platform.messages, (Lines{Message(GameMissingText), Message(NoMoveText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::NoMove}));
    EXPECT_FALSE(loop.Running());
}

// A game window that closes right after its lookup found it ends
// the run with the lookup's message, before the picture is touched.
TEST_F(PlayLoopTest, GameWindowGoneBeforeMeasureEndsRunWithMessage) {
    ShowGame(Home, Block46);
    platform.At(Moment::Lookup, 2, [this] {
        platform.game.reset();
        platform.picture.reset();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(platform.picture, std::nullopt);
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    EXPECT_FALSE(loop.Running());
}

}  // namespace
}  // namespace cornerbot

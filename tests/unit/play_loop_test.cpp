// Runs of the play loop: the clicks of a move, a window moved between turns,
// runs nested at a message point, a close asked for during a run.

#include <gtest/gtest.h>

#include <set>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;
using test::operator<<;

TEST(CellToScreenTest, MovesBoardGeometryByWindowCornerAndBoardOffset) {
    struct Case {
        int column;
        int row;
        TRect windowRect;
        TPoint boardOffset;
        TPoint expected;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 300, 400}, {}, {31, 79}},
        {1, 1, Home, {}, {131, 129}},
        {10, 1, Home, {}, {383, 129}},
        {1, 10, Home, {}, {131, 381}},
        {10, 10, Home, {}, {383, 381}},
        {4, 6, Home, {}, {215, 269}},
        {5, 7, {-8, -30, 292, 370}, {}, {135, 217}},
        {4, 6, Home, {0, 20}, {215, 289}},
        {1, 1, Home, {-6, -9}, {125, 120}},
        {10, 10, {-8, -30, 292, 370}, {27, 27}, {302, 328}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellToScreen(c.column, c.row, c.windowRect, c.boardOffset), c.expected)
            << c.column << ", " << c.row << " of a board moved by " << c.boardOffset.x << ", "
            << c.boardOffset.y;
    }
}

// A program may confine the cursor (ClipCursor): the move then leaves it at
// the rectangle's edge, and the press is made only when that lies within 8
// pixels of the click point in both directions.
TEST(ClickAtTest, PressesOnlyWhereTheCursorWentTo) {
    struct Case {
        const char* name;
        TRect clip;
        bool cursorReadable;
        std::vector<Click> clicks;
        std::optional<ended::CursorHeldAway> heldAway;
    };
    const Case cases[] = {
        {"free", Screen, true, {{{215, 269}, 0}}, std::nullopt},
        {"held 8 px left", {0, 0, 208, 1080}, true, {{{207, 269}, 0}}, std::nullopt},
        {"held 8 px up", {0, 0, 1920, 262}, true, {{{215, 261}, 0}}, std::nullopt},
        {"held 9 px left", {0, 0, 207, 1080}, true, {}, ended::CursorHeldAway{{215, 269}, TPoint{206, 269}}},
        {"held 9 px down",
         {0, 279, 1920, 1080},
         true,
         {},
         ended::CursorHeldAway{{215, 269}, TPoint{215, 279}}},
        {"held far on both",
         {600, 600, 700, 700},
         true,
         {},
         ended::CursorHeldAway{{215, 269}, TPoint{600, 600}}},
        {"unreadable", Screen, false, {}, ended::CursorHeldAway{{215, 269}, std::nullopt}},
    };
    for (const Case& c : cases) {
        ScriptedPlatform platform;
        platform.cursorClip = c.clip;
        if (!c.cursorReadable) {
            platform.cursorUnreadable = true;
        }
        EXPECT_EQ(ClickAt(platform, {215, 269}), c.heldAway) << c.name;
        // A pause between the move and the press would show as one after it.
        EXPECT_TRUE(SameClicks(platform.clicks, c.clicks)) << c.name;
    }
}

// Each kind's name as the record says it, its message and whether it stops
// play, as the user and the reader of a record see them.
TEST(RunEndTest, EachKindHasItsNameMessageAndStop) {
    std::set<RunEndKind> kinds;
    for (const RunEndSeen& c : RunEndsSeen) {
        EXPECT_TRUE(kinds.insert(c.kind).second) << c.name << " twice in the table";
        const RunEndFacts& facts = FactsOf(c.kind);
        EXPECT_EQ(facts.name, c.name) << c.name;
        EXPECT_EQ(facts.stopsPlay, c.stops) << c.name;
        EXPECT_EQ(facts.message, c.message) << c.name;
    }
}

TEST_F(PlayLoopTest, NoGameWindowShowsMessageAndTouchesNothingElse) {
    RecordRuns();
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(platform.picture, std::nullopt);
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.cursor, CursorAtStart);
    EXPECT_EQ(BoardsRead(), std::vector<Kinds>{});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    EXPECT_FALSE(loop.Running());
}

TEST_F(PlayLoopTest, KindZeroCellAtFirstTurnEndsSilentlyAfterShowingCapture) {
    ShowGame(Home, EmptyLastCell);
    RecordRuns();
    Go();
    EXPECT_EQ(platform.picture, (TRect{0, 0, 300, 400}));
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(BoardsRead(), std::vector<Kinds>{EmptyLastCell});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::NoBoardNear});
    EXPECT_EQ(ends[0], (RunEnd{ended::NoBoardNear{{10, 10}, Grey}}));
}

struct MoveCase {
    const char* name;
    Kinds board;
    std::string logLine;
    std::array<TPoint, 4> corners;
};

class PlayLoopMoveTest : public PlayLoopTest, public ::testing::WithParamInterface<MoveCase> {};

// One move, then the game window closes during the run: the next turn's
// lookup ends it.
TEST_P(PlayLoopMoveTest, ClicksCornersWithPausesThenEndsWhenGameWindowCloses) {
    ShowGame(Home, GetParam().board);
    CloseGameAt(2);
    Go();
    EXPECT_EQ(platform.logLines, Lines{GetParam().logLine});
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(GetParam().corners)));
    EXPECT_EQ(platform.cursor, GetParam().corners[3]);
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopMoveTest,
                         ::testing::Values(MoveCase{"Block46", Block46, "4 6 5 7", Corners46AtHome},
                                           MoveCase{"WholeBoard", OneKind, "1 1 10 10", WholeBoardAtHome}),
                         CaseName);

// The user closes "找不到！" with the mouse, then the run plays its last move
// again: the move played again does not compare the cursor with where the
// first one left it, and play goes on.
TEST_F(PlayLoopTest, SearchFailingAfterSuccessPlaysLastMoveAgain) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    platform.AtMessage(NoMoveText, 1, [this] { platform.cursor = TPoint{700, 800}; });
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(NoMoveText), Message(GameMissingText)}));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

struct WindowMoveCase {
    const char* name;
    Moment moment;
    int occurrence;
};

class PlayLoopWindowMoveTest : public PlayLoopTest, public ::testing::WithParamInterface<WindowMoveCase> {};

// A window moved before a turn has measured it gets that turn's clicks at its
// new place.
TEST_P(PlayLoopWindowMoveTest, TurnClicksWhereItMeasuredWindow) {
    ShowGame(Home, Block46);
    platform.At(GetParam().moment, GetParam().occurrence, [this] { platform.game->rect = Away; });
    CloseGameAt(4);
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, Concat({MoveAt(Corners46AtHome), MoveAt(Corners46Away)})));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopWindowMoveTest,
                         ::testing::Values(WindowMoveCase{"BetweenTurns", Moment::MessagePoint, 2},
                                           WindowMoveCase{"DuringTheLongPause", Moment::Pause, 4}),
                         CaseName);

// The outer run reads the board from the capture the nested one made, and
// would click by the window's place it measured before the nested run began.
// The window has moved since: it stops instead, and the nested run's clicks
// are the only ones at the window's new place.
TEST_F(PlayLoopTest, OuterRunAfterNestedOneStopsWhereWindowMoved) {
    ShowGame(Home, OneKind);
    bool runningAfterInnerRun = false;
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->rect = {600, 100, 900, 550};
        platform.game->board = Block46;
        Go();
    });
    // The window hides for a moment: the nested run's next lookup ends it.
    platform.At(Moment::MessagePoint, 3, [this] { platform.game->hidden = true; });
    platform.AtMessage(GameMissingText, 1, [&] {
        platform.game->hidden = false;
        runningAfterInnerRun = loop.Running();
    });
    RecordRuns();
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt({{{715, 319}, {743, 319}, {715, 347}, {743, 347}}})));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_EQ(platform.messages, (Lines{Message(GameMissingText), Message(GameMovedText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::GameMoved}));
    EXPECT_TRUE(runningAfterInnerRun);
    EXPECT_FALSE(loop.Running());
    ASSERT_FALSE(BoardsRead().empty());
    EXPECT_EQ(BoardsRead().back(), Block46);
}

// The nested run at the outer run's first message point finds the window
// grown, makes the capture surface anew for it (the outer run's pixels are
// freed) and its capture fails. The outer run reads nothing of what was
// freed: the game has gone, and it ends as a lookup would.
TEST_F(PlayLoopTest, NestedCaptureThatFailsAtANewSizeLeavesOuterRunNothingToRead) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->rect.Bottom += 50;
        Go();
    });
    platform.At(Moment::Capture, 2, [this] { platform.game.reset(); });
    RecordRuns();
    Go();
    EXPECT_EQ(platform.SurfaceHeight(), 450);
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_EQ(platform.messages, (Lines{Message(GameMissingText), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::GameMissing}));
    EXPECT_EQ(BoardsRead(), std::vector<Kinds>{});
}

// The same, but the system has no room for the new surface once the old one
// has gone: the nested run ends in the error box, and the outer run, with
// nothing to read and the game still there, begins its next turn, which
// captures the window at its new size and plays.
TEST_F(PlayLoopTest, NestedSurfaceThatCannotBeMadeLeavesOuterRunToCaptureAgain) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] {
        platform.game->rect.Bottom += 50;
        platform.resizeFails = "Out of system resources";
        Go();
    });
    platform.AtMessage("Out of system resources", 1, [this] { platform.resizeFails.reset(); });
    CloseGameAt(3);
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error("Out of system resources"), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
    EXPECT_EQ(platform.picture, (TRect{0, 0, 300, 450}));
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
}

TEST_F(PlayLoopTest, ClosingDuringRunSkipsMessageBoxesAndPlayGoesOn) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { platform.closeRequested = true; });
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    EXPECT_FALSE(loop.Running());
}

}  // namespace
}  // namespace cornerbot

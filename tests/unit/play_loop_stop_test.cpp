// Stops of the play loop: a moved, gone or covered game, a moved mouse, and
// what they do to nested runs and waiting presses.

#include <gtest/gtest.h>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;
using test::operator<<;

// What makes a stop, and where: the action runs at the occurrence-th such
// moment. The run plays Block46 at Home: clicks 1 to 4 of the first move,
// then those of the second, which compares the cursor from its first click
// on.
struct StopCase {
    const char* name;
    Moment moment;
    int occurrence;
    std::function<void(ScriptedPlatform&)> action;
    RunEndKind end;
    int clicksMade;  // of the run, before the stop
    int logLines;
    // What the stop found, for the message and the record of the run, where
    // the case says it.
    std::optional<RunEnd> found = std::nullopt;
    // The stop came right after the last click made, before its pause.
    bool beforeItsPause = false;
};

// The clicks of the case's run, the last one's pause cut off when the stop
// came before it.
std::vector<Click> ClicksOf(const StopCase& c) {
    std::vector<Click> clicks = MovesAtHome(c.clicksMade);
    if (c.beforeItsPause) {
        clicks.back().pauseAfter = 0;
    }
    return clicks;
}

void MoveCursorFar(ScriptedPlatform& platform) {
    platform.cursor = TPoint{platform.cursor->x + 40, platform.cursor->y};
}

const StopCase StopCases[] = {
    // The first click of a run has no cursor to compare; the second move's
    // first click has, and the cursor moves after its log line.
    {"MouseMovedAtFirstCorner", Moment::LogLine, 2, MoveCursorFar, RunEndKind::MouseMoved, 4, 2},
    {"MouseMovedAtMiddleCorner", Moment::Pause, 1, MoveCursorFar, RunEndKind::MouseMoved, 1, 1,
     RunEnd{ended::MouseMoved{TPoint{243, 269}, TPoint{255, 269}, {215, 269}}}},
    {"MouseMovedAtLastCorner", Moment::Pause, 3, MoveCursorFar, RunEndKind::MouseMoved, 3, 1},
    {"MouseMovedDuringLongPause", Moment::Pause, 4, MoveCursorFar, RunEndKind::MouseMoved, 4, 1},
    {"CursorUnreadable", Moment::Pause, 2, [](ScriptedPlatform& p) { p.cursor.reset(); },
     RunEndKind::MouseMoved, 2, 1},
    {"GoneAtFirstCorner", Moment::LogLine, 1, [](ScriptedPlatform& p) { p.game.reset(); },
     RunEndKind::GameClosedBeforeClick, 0, 1},
    {"GoneAtMiddleCorner", Moment::Pause, 2, [](ScriptedPlatform& p) { p.game.reset(); },
     RunEndKind::GameClosedBeforeClick, 2, 1, RunEnd{ended::GameClosedBeforeClick{{215, 297}}}},
    {"GoneAtLastCorner", Moment::Pause, 3, [](ScriptedPlatform& p) { p.game.reset(); },
     RunEndKind::GameClosedBeforeClick, 3, 1},
    {"MovedAtFirstCorner", Moment::LogLine, 1, [](ScriptedPlatform& p) { p.game->rect = Away; },
     RunEndKind::GameMoved, 0, 1},
    {"MovedAtMiddleCorner", Moment::Pause, 1, [](ScriptedPlatform& p) { p.game->rect = Away; },
     RunEndKind::GameMoved, 1, 1, RunEnd{ended::GameMoved{{243, 269}, Away, Home}}},
    {"ResizedAtLastCorner", Moment::Pause, 3, [](ScriptedPlatform& p) { p.game->rect.Bottom += 1; },
     RunEndKind::GameMoved, 3, 1},
    // Between the measuring before a click and its press: the click went
    // where the game was, and the game is measured again right after it.
    {"MovedDuringFirstClick", Moment::Press, 1, [](ScriptedPlatform& p) { p.game->rect = Away; },
     RunEndKind::GameMovedDuringClick, 1, 1, RunEnd{ended::GameMovedDuringClick{{215, 269}, Away, Home}},
     true},
    {"MovedDuringMiddleClick", Moment::Press, 2, [](ScriptedPlatform& p) { p.game->rect = Away; },
     RunEndKind::GameMovedDuringClick, 2, 1, RunEnd{ended::GameMovedDuringClick{{243, 269}, Away, Home}},
     true},
    {"MovedDuringLastClick", Moment::Press, 4, [](ScriptedPlatform& p) { p.game->rect.Left += 1; },
     RunEndKind::GameMovedDuringClick, 4, 1,
     RunEnd{ended::GameMovedDuringClick{{243, 297}, {101, 50, 400, 450}, Home}}, true},
    {"CoveredAtFirstCorner", Moment::LogLine, 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({210, 260, 220, 275});
     },
     RunEndKind::Covered, 0, 1},
    {"CoveredAtMiddleCorner", Moment::Pause, 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({240, 260, 250, 275});
     },
     RunEndKind::Covered, 1, 1, RunEnd{ended::Covered{{243, 269}, CoverHandle, std::nullopt}}},
    // A program confines the cursor (ClipCursor): the move leaves it at the
    // rectangle's edge, and no press is made there.
    {"CursorHeldAwayAtFirstCorner", Moment::LogLine, 1,
     [](ScriptedPlatform& p) {
         p.cursorClip = {0, 0, 200, 1080};
     },
     RunEndKind::CursorHeldAway, 0, 1, RunEnd{ended::CursorHeldAway{{215, 269}, TPoint{199, 269}}}},
    {"CursorHeldAwayAtMiddleCorner", Moment::Pause, 1,
     [](ScriptedPlatform& p) {
         p.cursorClip = {0, 0, 234, 1080};
     },
     RunEndKind::CursorHeldAway, 1, 1, RunEnd{ended::CursorHeldAway{{243, 269}, TPoint{233, 269}}}},
    {"CursorUnreadableAfterItsMove", Moment::CursorMove, 3,
     [](ScriptedPlatform& p) { p.cursorUnreadable = true; }, RunEndKind::CursorHeldAway, 2, 1,
     RunEnd{ended::CursorHeldAway{{215, 297}, std::nullopt}}},
    // A pop-up over the last corner only: the first three clicks land.
    {"CoveredAtLastCorner", Moment::Pause, 1,
     [](ScriptedPlatform& p) {
         p.covers.push_back({240, 290, 250, 300});
     },
     RunEndKind::Covered, 3, 1},
};

class PlayLoopStopTest : public PlayLoopTest, public ::testing::WithParamInterface<StopCase> {
protected:
    void SetUp() override {
        ShowGame(Home, Block46);
        platform.At(GetParam().moment, GetParam().occurrence, [this] { GetParam().action(platform); });
        // Presses of "Go" the user makes while the message is open wait in
        // the queue.
        platform.AtMessage(ShownText(GetParam().end), 1, [this] { platform.waitingPresses = 3; });
    }
};

// No click from the stop on, one message, and the presses that waited are
// dropped; the program is idle again, and the next "Go" starts a run.
TEST_P(PlayLoopStopTest, StopEndsRunWithOneMessageAndDropsWaitingPresses) {
    Go();
    EXPECT_FALSE(loop.Running());
    EXPECT_TRUE(SameClicks(platform.clicks, ClicksOf(GetParam())));
    EXPECT_EQ(platform.messages, Lines{Message(ShownText(GetParam().end))});
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", GetParam().logLines));
    EXPECT_EQ(EndKinds(), Ends{GetParam().end});
    if (GetParam().found) {
        EXPECT_EQ(ends[0], *GetParam().found);
    }

    platform.game.reset();
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(ShownText(GetParam().end)), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{GetParam().end, RunEndKind::GameMissing}));
}

// The same stop noticed by a run nested at the outer run's first message
// point: the outer run reads, logs and clicks nothing more.
TEST_P(PlayLoopStopTest, StopInNestedRunEndsOuterRunToo) {
    platform.At(Moment::MessagePoint, 1, [this] { Go(); });
    Go();
    EXPECT_FALSE(loop.Running());
    EXPECT_TRUE(SameClicks(platform.clicks, ClicksOf(GetParam())));
    EXPECT_EQ(platform.messages, Lines{Message(ShownText(GetParam().end))});
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", GetParam().logLines));
    EXPECT_EQ(EndKinds(), (Ends{GetParam().end, RunEndKind::StoppedByOtherRun}));
}

INSTANTIATE_TEST_SUITE_P(Stops, PlayLoopStopTest, ::testing::ValuesIn(StopCases), CaseName);

// A press of "Go" that arrives while the stop's message is open is dropped
// too; the one after it starts a run.
TEST_F(PlayLoopTest, PressWhileStopMessageIsOpenIsDropped) {
    ShowGame(Home, Block46);
    platform.At(Moment::Pause, 1, [this] { MoveCursorFar(platform); });
    std::optional<RunEnd> pressedDuringMessage = RunEnd{};
    platform.AtMessage(MouseMovedText, 1, [&] { pressedDuringMessage = Go(); });
    Go();
    EXPECT_EQ(pressedDuringMessage, std::nullopt);
    EXPECT_EQ(platform.Seen(Moment::Lookup), 1);
    platform.game.reset();
    Go();
    EXPECT_EQ(platform.messages, (Lines{Message(MouseMovedText), Message(GameMissingText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::MouseMoved, RunEndKind::GameMissing}));
}

// A press of "Go" dispatched by the message box's own loop nests a run
// there; when that run stops play, the outer one does not play its last move
// again once "找不到！" has been closed.
TEST_F(PlayLoopTest, StopInRunNestedInNoMoveMessageEndsOuterRun) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    platform.AtMessage(NoMoveText, 1, [this] {
        platform.game->answer = TAnswer::NoAnswer;
        Go();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, (Lines{Message(NoMoveText), Message(NoAnswerText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::NotAnswering, RunEndKind::StoppedByOtherRun}));
    EXPECT_FALSE(loop.Running());
}

// A run nested at the second message point of a move stops play: the outer
// run ends there and asks the game nothing more.
TEST_F(PlayLoopTest, StopInRunNestedAfterAMoveEndsOuterRunThere) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] {
        platform.game->answer = TAnswer::NoAnswer;
        Go();
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, Lines{Message(NoAnswerText)});
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::NotAnswering, RunEndKind::StoppedByOtherRun}));
}

TEST_F(PlayLoopTest, StopAfterCloseRequestShowsNothing) {
    ShowGame(Home, Block46);
    platform.At(Moment::Pause, 1, [this] {
        platform.closeRequested = true;
        platform.game->rect = Away;
        platform.waitingPresses = 2;
    });
    Go();
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(1)));
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMoved});
}

// What the system says at a run's first turn of the game's scaling and its
// rights, and whether play goes on: the game ends after two moves.
struct FirstTurnCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> world;
    std::optional<RunEnd> stop;  // none: the run plays
};

const FirstTurnCase FirstTurnCases[] = {
    {"AliveAtHundredPercent", [](ScriptedPlatform&) {}, std::nullopt},
    // At 100 % nothing is scaled, however each is made.
    {"AwareGameAtHundredPercent",
     [](ScriptedPlatform& p) {
         p.scaling = {TDpiAwareness::Unaware, TDpiAwareness::PerMonitorAware, 96};
     },
     std::nullopt},
    {"AwareGameAt150Percent",
     [](ScriptedPlatform& p) {
         p.scaling = {TDpiAwareness::Unaware, TDpiAwareness::PerMonitorAware, 144};
     },
     RunEnd{ended::ScaledOtherwise{{TDpiAwareness::Unaware, TDpiAwareness::PerMonitorAware, 144}}}},
    {"SystemAwareCornerbotAt125Percent",
     [](ScriptedPlatform& p) {
         p.scaling = {TDpiAwareness::SystemAware, TDpiAwareness::Unaware, 120};
     },
     RunEnd{ended::ScaledOtherwise{{TDpiAwareness::SystemAware, TDpiAwareness::Unaware, 120}}}},
    {"BothUnawareAt150Percent",
     [](ScriptedPlatform& p) {
         p.scaling = {TDpiAwareness::Unaware, TDpiAwareness::Unaware, 144};
     },
     std::nullopt},
    // A system that does not say (Windows before 10) stops nothing.
    {"AwarenessUnknownAt150Percent",
     [](ScriptedPlatform& p) {
         p.scaling = {TDpiAwareness::Unknown, TDpiAwareness::Unaware, 144};
     },
     std::nullopt},
    {"MonitorUnknown",
     [](ScriptedPlatform& p) {
         p.scaling = {TDpiAwareness::Unaware, TDpiAwareness::SystemAware, 0};
     },
     std::nullopt},
    {"GameOfHighIntegrity",
     [](ScriptedPlatform& p) {
         p.rights = {0x2000, 0x3000, false};
     },
     RunEnd{ended::HigherRights{{0x2000, 0x3000, false}}}},
    {"GameThatCannotBeOpened",
     [](ScriptedPlatform& p) {
         p.rights = {0x2000, std::nullopt, true};
     },
     RunEnd{ended::HigherRights{{0x2000, std::nullopt, true}}}},
    {"GameOfLowerIntegrity",
     [](ScriptedPlatform& p) {
         p.rights = {0x3000, 0x2000, false};
     },
     std::nullopt},
    {"LevelsUnknown",
     [](ScriptedPlatform& p) {
         p.rights = {std::nullopt, std::nullopt, false};
     },
     std::nullopt},
    // Both at once: the rights are told first, since no click gets through.
    {"HigherAndScaledOtherwise",
     [](ScriptedPlatform& p) {
         p.rights = {0x2000, 0x3000, false};
         p.scaling = {TDpiAwareness::Unaware, TDpiAwareness::PerMonitorAware, 144};
     },
     RunEnd{ended::HigherRights{{0x2000, 0x3000, false}}}},
};

class PlayLoopFirstTurnTest : public PlayLoopTest, public ::testing::WithParamInterface<FirstTurnCase> {};

// A stop at the first turn makes no click and logs no move.
TEST_P(PlayLoopFirstTurnTest, StopsAtTheFirstTurnOrPlays) {
    ShowGame(Home, Block46);
    GetParam().world(platform);
    platform.At(Moment::MessagePoint, 4, [this] { platform.game->board = EmptyLastCell; });
    Go();
    if (const std::optional<RunEnd>& stop = GetParam().stop) {
        EXPECT_EQ(platform.messages, Lines{Message(ShownText(stop->Kind()))});
        EXPECT_TRUE(SameClicks(platform.clicks, {}));
        EXPECT_EQ(platform.logLines, Lines{});
        ASSERT_EQ(ends.size(), 1U);
        EXPECT_EQ(ends[0], *stop);
    } else {
        EXPECT_EQ(platform.messages, Lines{});
        EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
        EXPECT_EQ(EndKinds(), Ends{RunEndKind::BoardNotFull});
    }
}

INSTANTIATE_TEST_SUITE_P(FirstTurn, PlayLoopFirstTurnTest, ::testing::ValuesIn(FirstTurnCases), CaseName);

// Asked at each run's first turn only: rights that change in the middle of
// a run are the clicks' to meet; a run nested later asks again.
TEST_F(PlayLoopTest, RightsAreAskedAtEachRunsFirstTurn) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { platform.rights.game = 0x3000; });
    platform.At(Moment::MessagePoint, 4, [this] { platform.game->board = EmptyLastCell; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::BoardNotFull});

    platform.game->board = Block46;
    platform.rights.game = 0x2000;
    platform.At(Moment::MessagePoint, 6, [this] {
        platform.rights.game = 0x3000;
        Go();
    });
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(HigherRightsText)});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(),
              (Ends{RunEndKind::BoardNotFull, RunEndKind::HigherRights, RunEndKind::StoppedByOtherRun}));
}

struct CursorCase {
    const char* name;
    Moment moment;
    int occurrence;
    TPoint shift;
    bool stops;
    int clicks;
};

class PlayLoopCursorTest : public PlayLoopTest, public ::testing::WithParamInterface<CursorCase> {};

// The cursor moved by the user, in a short pause or the long one: up to 8
// pixels either way is a hand resting on the mouse, beyond that the user has
// taken it. The game ends after two moves when the user leaves it alone.
TEST_P(PlayLoopCursorTest, MovedCursorStopsPlayBeyondItsSlack) {
    ShowGame(Home, Block46);
    platform.At(GetParam().moment, GetParam().occurrence, [this] {
        const TPoint shift = GetParam().shift;
        platform.cursor = TPoint{platform.cursor->x + shift.x, platform.cursor->y + shift.y};
    });
    platform.At(Moment::MessagePoint, 4, [this] { platform.game->board = EmptyLastCell; });
    Go();
    EXPECT_EQ(platform.messages, GetParam().stops ? Lines{Message(MouseMovedText)} : Lines{});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(GetParam().clicks)));
    EXPECT_EQ(EndKinds(), Ends{GetParam().stops ? RunEndKind::MouseMoved : RunEndKind::BoardNotFull});
}

INSTANTIATE_TEST_SUITE_P(
    Cursor,
    PlayLoopCursorTest,
    ::testing::Values(CursorCase{"RightBy8InShortPause", Moment::Pause, 5, {8, 0}, false, 8},
                      CursorCase{"UpBy8InLongPause", Moment::Pause, 4, {0, -8}, false, 8},
                      CursorCase{"DiagonalBy8InLongPause", Moment::Pause, 4, {-8, 8}, false, 8},
                      // 11.3 pixels away, but no more than 8 in either direction.
                      CursorCase{"UpLeftBy8InLongPause", Moment::Pause, 4, {-8, -8}, false, 8},
                      CursorCase{"RightBy9InShortPause", Moment::Pause, 5, {9, 0}, true, 5},
                      CursorCase{"DownBy9InLongPause", Moment::Pause, 4, {0, 9}, true, 4},
                      CursorCase{"LeftBy9InLongPause", Moment::Pause, 4, {-9, 0}, true, 4}),
    CaseName);

// The user closes a nested run's error box with the mouse: when the outer
// run goes on, the cursor is not where the nested run's clicks left it, and
// play goes on.
TEST_F(PlayLoopTest, CursorMovedWhileNestedRunsErrorBoxIsOpenDoesNotStopPlay) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 1, [this] { Go(); });
    // The nested run plays a move; its next capture fails.
    platform.At(Moment::Capture, 3, [] { throw std::runtime_error("Out of memory"); });
    platform.AtMessage("Out of memory", 1, [this] { platform.cursor = TPoint{700, 800}; });
    platform.At(Moment::Click, 8, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.messages, (Lines{Error("Out of memory"), Message(GameMissingText)}));
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::PlatformError, RunEndKind::GameMissing}));
}

// A new press of "Go" forgets where an earlier run left the cursor: the user
// may have pressed it with the mouse.
TEST_F(PlayLoopTest, NewRunDoesNotCompareCursorWithEarlierRun) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = EmptyLastCell; });
    Go();
    platform.cursor = TPoint{700, 800};
    ShowGame(Home, Block46);
    platform.At(Moment::Click, 8, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::BoardNotFull, RunEndKind::GameMissing}));
}

// The system may put the cursor a little elsewhere than asked (a program
// has confined it): within 8 pixels the click is made where the cursor is,
// and the mouse check compares with that point, not the one asked for.
TEST_F(PlayLoopTest, CursorHeldWithinItsSlackClicksWhereItIs) {
    ShowGame(Home, Block46);
    platform.cursorClip = {0, 0, 237, 291};
    CloseGameAt(4);
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    const std::vector<Click> clamped = MoveAt({{{215, 269}, {236, 269}, {215, 290}, {236, 290}}});
    EXPECT_TRUE(SameClicks(platform.clicks, Concat({clamped, clamped})));
}

}  // namespace
}  // namespace cornerbot

// cornerbot's own main window over the game: pressing "Go" with the mouse
// brings it to the front. Before a move's first click it goes behind the
// game, once a turn, and the turn starts again; any other window, or its own
// window in front again, still stops play as covered.

#include <gtest/gtest.h>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;
using test::operator<<;

// Over cell (1, 1), whose sample point is (131, 129), and no corner of the
// move 4 6 5 7.
constexpr TRect OverFirstCell{0, 0, 150, 140};
// Over the move's first corner (215, 269).
constexpr TRect OverFirstCorner{200, 250, 230, 280};
// Over the move's second corner (243, 269).
constexpr TRect OverSecondCorner{235, 260, 250, 275};
// Over the move's bottom corners, (215, 297) and (243, 297), one each.
constexpr TRect OverThirdCorner{205, 290, 225, 305};
constexpr TRect OverFourthCorner{235, 290, 250, 305};

// The run plays Block46 at Home, whose every move is 4 6 5 7, until the game
// closes after the fourth click of movesUntilClosed.
struct MainWindowCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> setUp;
    int movesUntilClosed;
    int clicksMade;
    int logLines;
    Lines messages;
    Ends ends;
};

const MainWindowCase MainWindowCases[] = {
    {"OverASamplePointGoesBehindAndPlays", [](ScriptedPlatform& p) { p.mainWindow = OverFirstCell; }, 1, 4, 1,
     Lines{Message(GameMissingText)}, Ends{RunEndKind::GameMissing}},
    // In front again after the first move, and so once more in the next turn.
    {"GoesBehindOnceEveryTurn",
     [](ScriptedPlatform& p) {
         p.mainWindow = OverFirstCell;
         p.At(Moment::Pause, 4, [&p] { p.mainWindowInFront = true; });
     },
     2, 8, 2, Lines{Message(GameMissingText)}, Ends{RunEndKind::GameMissing}},
    // It comes to the front after the capture: the board reads whole, and the
    // window lies at the move's first click point.
    {"OverAClickPointGoesBehindAndPlays",
     [](ScriptedPlatform& p) { p.At(Moment::MessagePoint, 1, [&p] { p.mainWindow = OverFirstCorner; }); }, 1,
     4, 1, Lines{Message(GameMissingText)}, Ends{RunEndKind::GameMissing}},
    {"OverTheThirdClickPointGoesBehindAndPlays",
     [](ScriptedPlatform& p) { p.At(Moment::MessagePoint, 1, [&p] { p.mainWindow = OverThirdCorner; }); }, 1,
     4, 1, Lines{Message(GameMissingText)}, Ends{RunEndKind::GameMissing}},
    {"OverTheFourthClickPointGoesBehindAndPlays",
     [](ScriptedPlatform& p) { p.At(Moment::MessagePoint, 1, [&p] { p.mainWindow = OverFourthCorner; }); }, 1,
     4, 1, Lines{Message(GameMissingText)}, Ends{RunEndKind::GameMissing}},
    // A game that no longer repaints, and cornerbot's window over a click
    // point at the second turn, after its capture: the turn started again
    // reads the board the first move was played on once, not twice, and
    // play stops at the third turn, after two moves.
    {"TurnStartedAgainCountsTheUnchangedBoardOnce",
     [](ScriptedPlatform& p) {
         p.game->frozen = true;
         p.At(Moment::MessagePoint, 3, [&p] { p.mainWindow = OverFirstCorner; });
     },
     3, 8, 2, Lines{Message(UnchangedText)}, Ends{RunEndKind::BoardUnchanged}},
    {"StaysInFrontStops",
     [](ScriptedPlatform& p) {
         p.mainWindow = OverFirstCell;
         p.mainWindowStaysInFront = true;
     },
     1, 0, 0, Lines{Message(GameCoveredText)}, Ends{RunEndKind::Covered}},
    // In front again at the message point of the turn started again.
    {"InFrontAgainInTheSameTurnStops",
     [](ScriptedPlatform& p) {
         p.mainWindow = OverFirstCorner;
         p.At(Moment::MessagePoint, 2, [&p] { p.mainWindowInFront = true; });
     },
     1, 0, 0, Lines{Message(GameCoveredText)}, Ends{RunEndKind::Covered}},
    {"InFrontAfterTheFirstClickStops",
     [](ScriptedPlatform& p) {
         p.mainWindow = OverSecondCorner;
         p.mainWindowInFront = false;
         p.At(Moment::Pause, 1, [&p] { p.mainWindowInFront = true; });
     },
     1, 1, 1, Lines{Message(GameCoveredText)}, Ends{RunEndKind::Covered}},
    // Behind the game in the Z order, and still on the screen over it: the
    // capture shows cornerbot's own picture there, and a click would land on
    // it.
    {"ShownOverTheGameWhenBehindStops",
     [](ScriptedPlatform& p) {
         p.mainWindow = OverFirstCell;
         p.mainWindowShownOnTop = true;
     },
     1, 0, 0, Lines{Message(GameCoveredText)}, Ends{RunEndKind::Covered}},
    // Another program's window over the move's first corner stops play once
    // cornerbot's own has gone behind.
    {"AnotherWindowStillStops",
     [](ScriptedPlatform& p) {
         p.mainWindow = OverFirstCell;
         p.covers.push_back({210, 260, 220, 275});
     },
     1, 0, 0, Lines{Message(GameCoveredText)}, Ends{RunEndKind::Covered}},
};

class PlayLoopMainWindowTest : public PlayLoopTest, public ::testing::WithParamInterface<MainWindowCase> {};

TEST_P(PlayLoopMainWindowTest, PlaysOnOnlyWhenItsOwnWindowGoesBehind) {
    const MainWindowCase& c = GetParam();
    ShowGame(Home, Block46);
    c.setUp(platform);
    platform.At(Moment::Click, 4 * c.movesUntilClosed, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(c.clicksMade)));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", c.logLines));
    EXPECT_EQ(platform.messages, c.messages);
    EXPECT_EQ(EndKinds(), c.ends);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PlayLoopMainWindowTest, ::testing::ValuesIn(MainWindowCases), CaseName);

}  // namespace
}  // namespace cornerbot

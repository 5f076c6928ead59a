// A game window whose frame puts the board away from its usual place: the
// first look of a press of "Go" finds it near there, looks again a moment
// later, and the run reads and clicks it where it lies.

#include <gtest/gtest.h>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;
using test::operator<<;

// The scripted game's tiles fill the squares round their centres: a board
// 20 pixels lower reads as a board from 9 to 30 pixels lower and from 11
// left to 10 right, whose middle is 1 left and 19 lower. The move 4 6 5 7 of
// a window at Home is clicked there.
constexpr TPoint Lower20{0, 20};
inline constexpr std::array<TPoint, 4> Corners46Lower = {{{214, 288}, {242, 288}, {214, 316}, {242, 316}}};

class PlayLoopOffsetTest : public PlayLoopTest {
protected:
    void ShowShiftedGame(TPoint shift) {
        ShowGame(Home, Block46);
        platform.game->boardShift = shift;
    }
};

TEST_F(PlayLoopOffsetTest, BoardAwayFromTheUsualPlaceIsLookedAtTwiceThenPlayedWhereItLies) {
    ShowShiftedGame(Lower20);
    // The look, the second look and its move, and the move's message point.
    CloseGameAt(3);
    Go();
    EXPECT_EQ(platform.pausesWithoutClick, (std::vector<std::uint32_t>{200}));
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46Lower)));
    EXPECT_EQ(platform.logLines, Lines{"4 6 5 7"});
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(platform.marks.corners, (std::vector<TPoint>{{114, 238}, {142, 238}, {114, 266}, {142, 266}}));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});

    // A new press of "Go" looks anew: the game's board back at its place.
    ShowGame(Home, Block46);
    platform.clicks.clear();
    platform.At(Moment::Click, 8, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(platform.pausesWithoutClick, (std::vector<std::uint32_t>{200}));
}

// Play goes on at the offset; the end of the game is a board not full there.
TEST_F(PlayLoopOffsetTest, LaterTurnsReadAtTheOffsetWithoutLookingAgain) {
    ShowShiftedGame(Lower20);
    platform.At(Moment::Pause, 9, [this] { platform.game->board = EmptyLastCell; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, Concat({MoveAt(Corners46Lower), MoveAt(Corners46Lower)})));
    EXPECT_EQ(platform.pausesWithoutClick, (std::vector<std::uint32_t>{200}));
    EXPECT_EQ(platform.messages, Lines{});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::BoardNotFull});
    EXPECT_EQ(ends[0], (RunEnd{ended::BoardNotFull{{10, 10}, Grey}}));
    EXPECT_EQ(platform.marks.end, (TPoint{282, 350}));
    // Each capture judges whether it drew anything where the board is read:
    // at the usual place for the two looks, then where the board lies.
    EXPECT_EQ(platform.captureOffsets, (std::vector<TPoint>{{0, 0}, {0, 0}, {-1, 19}, {-1, 19}}));
}

// A run nested in the outer one's move reads where the outer run found the
// board; at the usual place it would find no full board.
TEST_F(PlayLoopOffsetTest, NestedRunKeepsTheOuterRunsOffset) {
    ShowShiftedGame(Lower20);
    platform.At(Moment::MessagePoint, 3, [this] { platform.waitingPresses = 1; });
    platform.At(Moment::Click, 8, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, Concat({MoveAt(Corners46Lower), MoveAt(Corners46Lower)})));
    EXPECT_EQ(platform.pausesWithoutClick, (std::vector<std::uint32_t>{200}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::GameMissing, RunEndKind::GameMissing}));
}

// cornerbot's window over the game at "Go": it goes behind, and the turn
// started again looks for the board in a capture that no longer shows it.
TEST_F(PlayLoopOffsetTest, TurnStartedAgainAfterGoingBehindLooksAgain) {
    ShowShiftedGame(Lower20);
    platform.mainWindow = TRect{0, 0, 150, 160};
    platform.At(Moment::Click, 4, [this] { platform.game.reset(); });
    Go();
    EXPECT_FALSE(platform.mainWindowInFront);
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46Lower)));
    EXPECT_EQ(platform.pausesWithoutClick, (std::vector<std::uint32_t>{200}));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

// How a first look that finds no board ends: quietly, with no click, the
// cell that read as no tile at the usual place marked.
struct NoBoardCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> setUp;
    ended::NoBoardNear end;
    std::vector<std::uint32_t> pauses;  // that follow no click
};

const NoBoardCase NoBoardCases[] = {
    {"PastTheReach",
     [](ScriptedPlatform& p) {
         p.game->boardShift = {0, 60};
     },
     ended::NoBoardNear{{1, 1}, Grey},
     {}},
    // The client area ends above the board's last row.
    {"OutsideTheClientArea",
     [](ScriptedPlatform& p) {
         p.game->boardShift = Lower20;
         p.game->client = TRect{104, 73, 396, 388};
     },
     ended::NoBoardNear{{1, 1}, Grey},
     {}},
    // Still sliding: lower again by the second look.
    {"ElsewhereOnTheSecondLook",
     [](ScriptedPlatform& p) {
         p.game->boardShift = Lower20;
         p.At(Moment::Pause, 1, [&p] { p.game->boardShift = {0, 40}; });
     },
     ended::NoBoardNear{{1, 1}, Grey, ended::NearSearch::Elsewhere, {-1, 19}},
     {200}},
    {"GoneOnTheSecondLook",
     [](ScriptedPlatform& p) {
         p.game->boardShift = Lower20;
         p.At(Moment::Pause, 1, [&p] { p.game->boardShift = {0, 60}; });
     },
     ended::NoBoardNear{{1, 1}, Grey, ended::NearSearch::Elsewhere, {-1, 19}},
     {200}},
};

class PlayLoopNoBoardTest : public PlayLoopOffsetTest, public ::testing::WithParamInterface<NoBoardCase> {};

TEST_P(PlayLoopNoBoardTest, EndsQuietlyWithNoClick) {
    ShowShiftedGame({});
    GetParam().setUp(platform);
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(platform.logLines, Lines{});
    EXPECT_EQ(platform.pausesWithoutClick, GetParam().pauses);
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends[0], RunEnd{GetParam().end});
    EXPECT_EQ(platform.marks.end, (TPoint{31, 79}));
}

INSTANTIATE_TEST_SUITE_P(FirstLooks, PlayLoopNoBoardTest, ::testing::ValuesIn(NoBoardCases), CaseName);

// A window over the board found, or over where it may lie, as at the usual
// place: cornerbot's own goes behind the game and the turn starts again,
// another stops play with a message. Under Wine the capture shows a window
// over the game black, and no board is found under it; on Windows it draws
// the game whole, and the window is found over a point of the board.
struct WindowOverCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> setUp;
    std::vector<Click> clicks;
    Lines messages;
    RunEndKind end;
    WindowHandle windowThere;  // for a covered end
};

constexpr TRect OverTheBoardsLastRow{370, 390, 390, 410};
constexpr TRect MainWindowOverTheBoardsLowerRight{300, 300, 700, 600};

const WindowOverCase WindowOverCases[] = {
    {"OwnWindowOverWhereTheBoardLies",
     [](ScriptedPlatform& p) { p.mainWindow = MainWindowOverTheBoardsLowerRight; }, MoveAt(Corners46Lower),
     Lines{Message(GameMissingText)}, RunEndKind::GameMissing, 0},
    {"OwnWindowOverTheBoardFound",
     [](ScriptedPlatform& p) {
         p.mainWindowInFront = false;
         p.At(Moment::Repaint, 1, [&p] {
             p.mainWindow = MainWindowOverTheBoardsLowerRight;
             p.mainWindowInFront = true;
         });
     },
     MoveAt(Corners46Lower), Lines{Message(GameMissingText)}, RunEndKind::GameMissing, 0},
    {"AnotherWindowOverWhereTheBoardLies",
     [](ScriptedPlatform& p) { p.covers.push_back(OverTheBoardsLastRow); },
     {},
     Lines{Message(GameCoveredText)},
     RunEndKind::Covered,
     CoverHandle},
    {"AnotherWindowOverTheBoardFound",
     [](ScriptedPlatform& p) {
         p.At(Moment::Repaint, 1, [&p] { p.covers.push_back(OverTheBoardsLastRow); });
     },
     {},
     Lines{Message(GameCoveredText)},
     RunEndKind::Covered,
     CoverHandle},
};

class PlayLoopWindowOverTest : public PlayLoopOffsetTest,
                               public ::testing::WithParamInterface<WindowOverCase> {};

TEST_P(PlayLoopWindowOverTest, OwnWindowGoesBehindAnotherStops) {
    ShowShiftedGame(Lower20);
    GetParam().setUp(platform);
    platform.At(Moment::Click, 4, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, GetParam().clicks));
    EXPECT_EQ(platform.messages, GetParam().messages);
    ASSERT_EQ(EndKinds(), Ends{GetParam().end});
    if (const auto* covered = ends[0].As<ended::Covered>()) {
        EXPECT_EQ(covered->windowThere, GetParam().windowThere);
    }
}

INSTANTIATE_TEST_SUITE_P(FirstLooks, PlayLoopWindowOverTest, ::testing::ValuesIn(WindowOverCases), CaseName);

// Over a point of the board found, the cell under the window is marked
// where it was read, and the record says where the window lies.
TEST_F(PlayLoopOffsetTest, WindowOverTheBoardFoundIsMarkedWhereTheBoardLies) {
    ShowShiftedGame(Lower20);
    platform.At(Moment::Repaint, 1, [this] { platform.covers.push_back(OverTheBoardsLastRow); });
    Go();
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends[0], (RunEnd{ended::Covered{{382, 400}, CoverHandle, std::nullopt}}));
    EXPECT_EQ(platform.marks.end, (TPoint{282, 350}));
}

// Under Wine what lies off the screen copies black, and no board is found
// there: when the board may lie past the screen's edge, the player is told
// to bring the game onto the screen.
TEST_F(PlayLoopOffsetTest, BoardThatMayLiePastTheScreensEdgeStopsAsOffTheScreen) {
    ShowShiftedGame(Lower20);
    platform.captureCopiesTheScreen = true;
    platform.monitors = {{0, 0, 1920, 392}};
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.messages, Lines{Message(OffScreenText)});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::OffScreen});
    const auto off = std::get<ended::OffScreen>(ends[0].details);
    EXPECT_EQ(off.cell, std::nullopt);
    EXPECT_GE(off.point.y, 392) << "a point past the screen's edge";
    EXPECT_LT(off.point.y, 450) << "a point below the game window";
}

// A board cut by the screen's edge reads as a board away from where it lies:
// the player is told to bring the game onto the screen, and nothing is
// clicked.
TEST_F(PlayLoopOffsetTest, BoardCutByTheScreensEdgeStopsAsOffTheScreen) {
    ShowShiftedGame(Lower20);
    platform.captureCopiesTheScreen = true;
    platform.monitors = {{0, 0, 1920, 396}};
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.messages, Lines{Message(OffScreenText)});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::OffScreen});
    EXPECT_EQ(std::get<ended::OffScreen>(ends[0].details).cell, std::nullopt);
}

// The game closed or moved just after the capture: what lies at its points
// then (the desktop) is no window over it. Closed, the run ends as at a
// missing game; moved, the next turn captures it where it is.
struct ChangedCase {
    const char* name;
    TPoint shift;
    Kinds board;
    std::function<void(ScriptedPlatform&)> change;
    std::vector<Click> clicks;
    Lines messages;
    Ends ends;
};

const ChangedCase ChangedCases[] = {
    {"ClosedAtTheFirstLook",
     Lower20,
     Block46,
     [](ScriptedPlatform& p) { p.game.reset(); },
     {},
     Lines{Message(GameMissingText)},
     Ends{RunEndKind::GameMissing}},
    {"ClosedWithTheGameOverAtTheUsualPlace",
     {},
     EmptyLastCell,
     [](ScriptedPlatform& p) { p.game.reset(); },
     {},
     Lines{Message(GameMissingText)},
     Ends{RunEndKind::GameMissing}},
    // A window that closes is hidden before it goes.
    {"HiddenAtTheFirstLook",
     Lower20,
     Block46,
     [](ScriptedPlatform& p) { p.game->hidden = true; },
     {},
     Lines{Message(GameMissingText)},
     Ends{RunEndKind::GameMissing}},
    {"MovedAtTheFirstLook", Lower20, Block46, [](ScriptedPlatform& p) { p.game->rect = Away; },
     MoveAt({{{614, 538}, {642, 538}, {614, 566}, {642, 566}}}), Lines{Message(GameMissingText)},
     Ends{RunEndKind::GameMissing}},
};

class PlayLoopChangedTest : public PlayLoopOffsetTest, public ::testing::WithParamInterface<ChangedCase> {};

TEST_P(PlayLoopChangedTest, GameChangedAfterTheCaptureIsNoCover) {
    const ChangedCase& c = GetParam();
    ShowShiftedGame(c.shift);
    platform.game->board = c.board;
    platform.At(Moment::Repaint, 1, [this, &c] { c.change(platform); });
    platform.At(Moment::Click, 4, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, c.clicks));
    EXPECT_EQ(platform.messages, c.messages);
    EXPECT_EQ(EndKinds(), c.ends);
}

INSTANTIATE_TEST_SUITE_P(FirstLooks, PlayLoopChangedTest, ::testing::ValuesIn(ChangedCases), CaseName);

// The usual place reads the board when the second look comes: it is read
// there, as always.
TEST_F(PlayLoopOffsetTest, BoardAtTheUsualPlaceBySecondLookIsPlayedThere) {
    ShowShiftedGame(Lower20);
    platform.At(Moment::Pause, 1, [this] { platform.game->boardShift = {}; });
    platform.At(Moment::Click, 4, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(Corners46AtHome)));
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

}  // namespace
}  // namespace cornerbot

// Captures that end play: covered, off the screen, unchanged after a move, a
// game that does not answer, many nested runs, windows past the largest
// capture.

#include <gtest/gtest.h>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;
using test::operator<<;

struct CoveredCase {
    const char* name;
    TRect gameRect;
    Kinds board;
    std::vector<TRect> covers;
    RunEndKind end;
    std::optional<Cell> cell;
};

class PlayLoopCoveredCaptureTest : public PlayLoopTest, public ::testing::WithParamInterface<CoveredCase> {};

// A window over the game copies as black and the board does not read as
// full: where a cell that reads as no tile lies under another window, the
// player learns why play ends. A window over the game's caption and menu bar
// lies over no board, however far from the usual place; a point beyond the
// game window's own edge (its right edge is already outside) is no other
// window's.
TEST_P(PlayLoopCoveredCaptureTest, EmptyCellUnderAnotherWindowStopsWithMessage) {
    ShowGame(GetParam().gameRect, GetParam().board);
    platform.covers = GetParam().covers;
    Go();
    const bool stops = GetParam().end == RunEndKind::Covered;
    EXPECT_TRUE(SameClicks(platform.clicks, {}));
    EXPECT_EQ(platform.messages, stops ? Lines{Message(GameCoveredText)} : Lines{});
    ASSERT_EQ(EndKinds(), Ends{GetParam().end});
    EXPECT_EQ(ends[0].CellOfEnd(), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Captures,
                         PlayLoopCoveredCaptureTest,
                         ::testing::Values(CoveredCase{"CoverOverLastCell",
                                                       Home,
                                                       OneKind,
                                                       {{370, 370, 420, 420}},
                                                       RunEndKind::Covered,
                                                       Cell{10, 10}},
                                           CoveredCase{"CoverOverFirstCellOnly",
                                                       Home,
                                                       OneKind,
                                                       {{120, 120, 140, 140}},
                                                       RunEndKind::Covered,
                                                       Cell{1, 1}},
                                           CoveredCase{"CoverBesideTheBoard",
                                                       Home,
                                                       EmptyLastCell,
                                                       {{100, 50, 400, 92}},
                                                       RunEndKind::NoBoardNear,
                                                       Cell{10, 10}},
                                           CoveredCase{"WindowTooSmallForBoard",
                                                       {100, 50, 300, 300},
                                                       OneKind,
                                                       {},
                                                       RunEndKind::NoBoardNear,
                                                       Cell{8, 1}},
                                           CoveredCase{"LastColumnOnWindowsRightEdge",
                                                       {100, 50, 383, 450},
                                                       EmptyLastCell,
                                                       {},
                                                       RunEndKind::NoBoardNear,
                                                       Cell{10, 1}}),
                         CaseName);

struct OverlayCase {
    const char* name;
    bool captureCopiesTheScreen;
    std::vector<TRect> overlays;
    Kinds board;
    std::vector<Click> clicks;
    // How the run ends, the message the player sees and the window the end
    // names (0: none).
    RunEnd end;
    Lines messages;
};

class PlayLoopOverlayTest : public PlayLoopTest, public ::testing::WithParamInterface<OverlayCase> {};

// A click-through overlay (a layered window that lets clicks through to the
// game) is passed over by the window asked for at a point, but a copy from
// the screen shows it black over the tiles: the player learns that it covers
// the game. A capture the game draws itself shows no overlay, which changes
// nothing there. A cell that reads no tile with no window over it is the
// game's own doing, and ends quietly.
TEST_P(PlayLoopOverlayTest, OverlayTheCaptureShowsIsACover) {
    ShowGame(Home, GetParam().board);
    platform.captureCopiesTheScreen = GetParam().captureCopiesTheScreen;
    platform.clickThroughOverlays = GetParam().overlays;
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = EmptyLastCell; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, GetParam().clicks));
    EXPECT_EQ(platform.messages, GetParam().messages);
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends[0], GetParam().end);
}

const Kinds EmptyCell44 = {
    "1111111111", "1111111111", "1111111111", "1110111111", "1111111111",
    "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
};

INSTANTIATE_TEST_SUITE_P(
    Overlays,
    PlayLoopOverlayTest,
    ::testing::Values(OverlayCase{"OverCell44InAScreenCopy",
                                  true,
                                  {{205, 203, 225, 223}},
                                  Block46,
                                  {},
                                  RunEnd{ended::Covered{{215, 213}, OverlayHandle, Cell{4, 4}}},
                                  Lines{Message(GameCoveredText)}},
                      OverlayCase{"OverTheWholeScreenInAScreenCopy",
                                  true,
                                  {{0, 0, 1920, 1080}},
                                  Block46,
                                  {},
                                  RunEnd{ended::Covered{{131, 129}, OverlayHandle, Cell{1, 1}}},
                                  Lines{Message(GameCoveredText)}},
                      OverlayCase{"OverTheWholeScreenInACaptureTheGameDraws",
                                  false,
                                  {{0, 0, 1920, 1080}},
                                  Block46,
                                  MoveAt(Corners46AtHome),
                                  RunEnd{ended::BoardNotFull{Cell{10, 10}, Grey}},
                                  Lines{}},
                      OverlayCase{"BesideTheBoardInAScreenCopy",
                                  true,
                                  {{100, 50, 400, 92}},
                                  Block46,
                                  MoveAt(Corners46AtHome),
                                  RunEnd{ended::BoardNotFull{Cell{10, 10}, Grey}},
                                  Lines{}},
                      OverlayCase{
                          "NoneOverAnEmptyCellInAScreenCopy",
                          true,
                          {},
                          EmptyCell44,
                          {},
                          RunEnd{ended::NoBoardNear{Cell{4, 4}, Grey, ended::NearSearch::NoneHolds, {}}},
                          Lines{}}),
    CaseName);

// On Windows the capture draws a covered game whole: the board reads as full,
// and the cover that lies over a corner is found before that click.
TEST_F(PlayLoopTest, CoverThatTheCaptureDoesNotShowStopsBeforeItsCorner) {
    ShowGame(Home, Block46);
    platform.At(Moment::Repaint, 1, [this] { platform.covers.push_back({210, 290, 220, 300}); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(2)));
    EXPECT_EQ(platform.messages, Lines{Message(GameCoveredText)});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::Covered});
    EXPECT_EQ(ends[0], (RunEnd{ended::Covered{{215, 297}, test::CoverHandle, std::nullopt}}));
}

struct SecondCaptureCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> change;  // at the second capture
    Lines messages;
    RunEnd end;
    // The last board the run read, where the case says it.
    std::optional<Kinds> board = std::nullopt;
};

class PlayLoopSecondCaptureTest : public PlayLoopTest,
                                  public ::testing::WithParamInterface<SecondCaptureCase> {};

// A capture that fails ends the run and says whether the game has
// gone or is there but could not be captured; one that draws nothing reads
// as no board: the last board is never played again.
TEST_P(PlayLoopSecondCaptureTest, EndsTheRunWithoutPlayingTheLastBoardAgain) {
    ShowGame(Home, Block46);
    platform.At(Moment::Capture, 2, [this] { GetParam().change(platform); });
    RecordRuns();
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, GetParam().messages);
    EXPECT_EQ(ends, std::vector<RunEnd>{GetParam().end});
    if (GetParam().board) {
        ASSERT_FALSE(BoardsRead().empty());
        EXPECT_EQ(BoardsRead().back(), *GetParam().board);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captures,
    PlayLoopSecondCaptureTest,
    ::testing::Values(SecondCaptureCase{"GameGoneDuringTheCapture",
                                        [](ScriptedPlatform& p) { p.game.reset(); },
                                        Lines{Message(GameMissingText)}, RunEnd{ended::GameMissing{}}},
                      SecondCaptureCase{"GameThereButNotCaptured",
                                        [](ScriptedPlatform& p) { p.game->captureFails = true; },
                                        Lines{Message(NotCapturedText)}, RunEnd{ended::CaptureFailed{}}},
                      SecondCaptureCase{"DrawsNothingAfterAGoodOne",
                                        [](ScriptedPlatform& p) { p.game->drawsNothing = true; }, Lines{},
                                        RunEnd{ended::BoardNotFull{{1, 1}, Grey}}, Kinds(10, "0000000000")}),
    CaseName);

struct OffScreenCase {
    const char* name;
    TRect rect;
    std::optional<Cell> firstCellOff;  // none: every cell is on the screen, and the game plays
};

class PlayLoopOffScreenTest : public PlayLoopTest, public ::testing::WithParamInterface<OffScreenCase> {};

// A sample point on no monitor stops play before the capture, whatever the
// capture would show there; a window off the screen only where no cell lies
// plays.
TEST_P(PlayLoopOffScreenTest, SamplePointOffTheScreenStopsBeforeTheCapture) {
    const OffScreenCase& c = GetParam();
    ShowGame(c.rect, Block46);
    CloseGameAt(2);
    Go();
    if (c.firstCellOff) {
        EXPECT_EQ(platform.Seen(Moment::Capture), 0);
        EXPECT_TRUE(SameClicks(platform.clicks, {}));
        EXPECT_EQ(platform.messages, Lines{Message(OffScreenText)});
        ASSERT_EQ(EndKinds(), Ends{RunEndKind::OffScreen});
        EXPECT_EQ(ends[0],
                  (RunEnd{ended::OffScreen{
                      *c.firstCellOff, SamplePoint(c.firstCellOff->column, c.firstCellOff->row, c.rect)}}));
    } else {
        EXPECT_TRUE(
            SameClicks(platform.clicks, MoveAt({{SamplePoint(4, 6, c.rect), SamplePoint(5, 6, c.rect),
                                                 SamplePoint(4, 7, c.rect), SamplePoint(5, 7, c.rect)}})));
        EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows,
    PlayLoopOffScreenTest,
    ::testing::Values(OffScreenCase{"PastTheLeftEdge", {-40, 50, 260, 450}, Cell{1, 1}},
                      OffScreenCase{"PastTheTopEdge", {100, -100, 400, 300}, Cell{1, 1}},
                      OffScreenCase{"PastTheRightEdge", {1700, 50, 2000, 450}, Cell{8, 1}},
                      OffScreenCase{"PastTheBottomEdge", {100, 800, 400, 1200}, Cell{1, 9}},
                      OffScreenCase{"OnlyTheLastRowOff", {100, 760, 400, 1160}, Cell{1, 10}},
                      OffScreenCase{"OnlyTheLastColumnOff", {1650, 50, 1950, 450}, Cell{10, 1}},
                      OffScreenCase{"WhollyOff", {3000, 50, 3300, 450}, Cell{1, 1}},
                      OffScreenCase{"OnlyItsFrameOff", {-20, -10, 280, 390}, std::nullopt}),
    CaseName);

// A point in the gap between two monitors of different sizes lies on
// neither, though inside the rectangle that bounds them.
TEST_F(PlayLoopTest, SamplePointBetweenMonitorsIsOffTheScreen) {
    platform.monitors = {{0, 0, 1920, 1080}, {1920, 0, 2944, 600}};
    ShowGame({1800, 300, 2100, 700}, Block46);
    Go();
    EXPECT_EQ(platform.messages, Lines{Message(OffScreenText)});
    ASSERT_EQ(EndKinds(), Ends{RunEndKind::OffScreen});
    EXPECT_EQ(ends[0].CellOfEnd(), (Cell{5, 9}));
}

// A game that shows the same board after a move, twice in a row: the moves
// had no effect, and play stops rather than click for ever.
TEST_F(PlayLoopTest, FrozenGameStopsAfterTwoMovesWithoutEffect) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(8)));
    EXPECT_EQ(platform.logLines, LogLines("4 6 5 7", 2));
    EXPECT_EQ(platform.messages, Lines{Message(UnchangedText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::BoardUnchanged});
}

// One move without effect is a click the game missed: play goes on.
TEST_F(PlayLoopTest, OneMoveWithoutEffectIsAllowed) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::Click, 4, [this] { platform.game->frozen = false; });
    platform.At(Moment::Click, 12, [this] { platform.game.reset(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::GameMissing});
}

// A move that missed, one that worked, and one that missed again: the moves
// without effect are counted anew after the one that had one.
TEST_F(PlayLoopTest, MoveWithEffectStartsTheCountAgain) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::Click, 5, [this] { platform.game->frozen = false; });
    platform.At(Moment::Click, 9, [this] { platform.game->frozen = true; });
    platform.At(Moment::Click, 13, [this] { platform.game->board = EmptyLastCell; });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(16)));
    EXPECT_EQ(platform.messages, Lines{});
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::BoardNotFull});
}

// A turn that read nothing (a run nested at its message point failed to
// capture, and the game is still there) played no move: the turns before and
// after it are not two in a row.
TEST_F(PlayLoopTest, TurnThatReadNothingBreaksTheMovesWithoutEffect) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::MessagePoint, 3, [this] {
        platform.game->captureFails = true;
        Go();
        platform.game->captureFails = false;
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, (Lines{Message(NotCapturedText), Message(UnchangedText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::CaptureFailed, RunEndKind::BoardUnchanged}));
}

struct PlayedAgainCase {
    const char* name;
    bool closing;
    Lines messages;
};

class PlayLoopPlayedAgainTest : public PlayLoopTest, public ::testing::WithParamInterface<PlayedAgainCase> {};

// A board with no move after a move that worked: "找不到！" and the last move
// again, which changes nothing; at the second such turn play stops, in place
// of its "找不到！". With a close asked for, no box shows and the run ends
// all the same.
TEST_P(PlayLoopPlayedAgainTest, LastMovePlayedAgainWithoutEffectStopsPlay) {
    ShowGame(Home, Block46);
    platform.closeRequested = GetParam().closing;
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    Go();
    EXPECT_EQ(EndKinds(), Ends{RunEndKind::BoardUnchanged});
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, GetParam().messages);
    EXPECT_FALSE(loop.Running());
}

INSTANTIATE_TEST_SUITE_P(Moves,
                         PlayLoopPlayedAgainTest,
                         ::testing::Values(PlayedAgainCase{"BoxesShown", false,
                                                           Lines{Message(NoMoveText), Message(NoMoveText),
                                                                 Message(UnchangedText)}},
                                           PlayedAgainCase{"CloseAskedFor", true, Lines{}}),
                         CaseName);

// A nested run starts with nothing to compare: its first turn does not count
// the board the outer run's move was played on.
TEST_F(PlayLoopTest, NestedRunComparesOnlyWithItsOwnTurns) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::MessagePoint, 2, [this] { Go(); });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, Lines{Message(UnchangedText)});
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::BoardUnchanged, RunEndKind::StoppedByOtherRun}));
}

// A run nested in "找不到！" reads a board of its own: the outer run plays
// its last move again on the board it read itself, and counts the next turns
// against that one. Two more turns reading it again stop play.
TEST_F(PlayLoopTest, RunNestedInNoMoveMessageLeavesTheOuterRunsBoardAlone) {
    ShowGame(Home, Block46);
    platform.game->frozen = true;
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->board = NoRectangle; });
    platform.AtMessage(NoMoveText, 1, [this] {
        platform.game->board = EmptyLastCell;
        Go();
        platform.game->board = NoRectangle;
    });
    Go();
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(12)));
    EXPECT_EQ(platform.messages, (Lines{Message(NoMoveText), Message(NoMoveText), Message(UnchangedText)}));
    EXPECT_EQ(EndKinds(), (Ends{RunEndKind::BoardNotFull, RunEndKind::BoardUnchanged}));
}

struct AnswerCase {
    const char* name;
    TAnswer answer;
    RunEndKind end;
};

class PlayLoopAnswerTest : public PlayLoopTest, public ::testing::WithParamInterface<AnswerCase> {};

// A game that does not answer is not captured (the capture would wait for
// it) and stops play; one that went while it was asked is missing.
TEST_P(PlayLoopAnswerTest, GameThatDoesNotAnswerIsNeitherCapturedNorClicked) {
    ShowGame(Home, Block46);
    platform.At(Moment::MessagePoint, 2, [this] { platform.game->answer = GetParam().answer; });
    Go();
    EXPECT_EQ(platform.Seen(Moment::Capture), 1);
    EXPECT_TRUE(SameClicks(platform.clicks, MovesAtHome(4)));
    EXPECT_EQ(platform.messages, Lines{Message(ShownText(GetParam().end))});
    EXPECT_EQ(EndKinds(), Ends{GetParam().end});
}

INSTANTIATE_TEST_SUITE_P(Answers,
                         PlayLoopAnswerTest,
                         ::testing::Values(AnswerCase{"NoAnswer", TAnswer::NoAnswer,
                                                      RunEndKind::NotAnswering},
                                           AnswerCase{"Gone", TAnswer::Gone, RunEndKind::GameMissing}),
                         CaseName);

// Queued presses of "Go" nest runs all at once: from 16 runs under way a
// further press is ignored. The deepest run plays on, and when the game goes
// every run ends with it.
TEST_F(PlayLoopTest, NestedRunsAreCappedAtSixteen) {
    ShowGame(Home, OneKind);
    platform.At(Moment::MessagePoint, 1, [this] { platform.waitingPresses = 40; });
    platform.At(Moment::LogLine, 2, [this] { platform.game.reset(); });
    Go();
    EXPECT_EQ(platform.waitingPresses, 0);
    EXPECT_EQ(ends.size(), static_cast<std::size_t>(expected::MaxRuns));
    // The deepest run played one move; the game went as it logged its second.
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt(WholeBoardAtHome)));
    EXPECT_EQ(platform.messages, Lines{Message(GameMissingText)});
    EXPECT_FALSE(loop.Running());
}

struct LargeWindowCase {
    const char* name;
    TRect rect;
    TRect picture;
};

class PlayLoopLargeWindowTest : public PlayLoopTest, public ::testing::WithParamInterface<LargeWindowCase> {};

// A window larger than the largest capture is captured, and shown, in its
// top-left part, which holds the board.
TEST_P(PlayLoopLargeWindowTest, CaptureIsCutToLargestSurface) {
    ShowGame(GetParam().rect, Block46);
    CloseGameAt(2);
    Go();
    const TRect& rect = GetParam().rect;
    EXPECT_EQ(platform.picture, GetParam().picture);
    EXPECT_TRUE(SameClicks(platform.clicks, MoveAt({{{rect.Left + 115, rect.Top + 219},
                                                     {rect.Left + 143, rect.Top + 219},
                                                     {rect.Left + 115, rect.Top + 247},
                                                     {rect.Left + 143, rect.Top + 247}}})));
}

INSTANTIATE_TEST_SUITE_P(
    Windows,
    PlayLoopLargeWindowTest,
    ::testing::Values(LargeWindowCase{"Wide", {100, 50, 9100, 450}, {0, 0, 8192, 400}},
                      LargeWindowCase{"Tall", {100, 50, 400, 30050}, {0, 0, 300, 8192}},
                      LargeWindowCase{"AtTheCap", {100, 50, 8292, 450}, {0, 0, 8192, 400}}),
    CaseName);

}  // namespace
}  // namespace cornerbot

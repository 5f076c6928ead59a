#include "tools/practice_game/game_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/practice_game/test_boards.h"

namespace cornerbot::practice {
namespace {

using Lines = std::vector<std::string>;

// The client area's top-left corner on the screen: the outer one at 100, 50,
// as in cornerbot's example turn, inside Wine's default frame.
constexpr int ClientLeft = 104;
constexpr int ClientTop = 92;

// A click at the centre of the cell, where cornerbot clicks: 27 + 28 (c - 1),
// 37 + 28 (r - 1) in the client area.
Lines ClickCell(Game& game, int column, int row) {
    const int x = 27 + 28 * (column - 1);
    const int y = 37 + 28 * (row - 1);
    return PlayClick(game, ClientLeft + x, ClientTop + y, x, y, 1500);
}

TEST(GameLog, LinesHaveTheirDocumentedForm) {
    EXPECT_EQ(ClickLine(215, 269, TCell{4, 6}, 0), "click 215 269 4 6 at 0 ms");
    EXPECT_EQ(ClickLine(-3, 7, std::nullopt, 4294967295U), "click -3 7 off at 4294967295 ms");
    EXPECT_EQ(RightClickLine(215, 269, 12), "right click 215 269 at 12 ms");
    EXPECT_EQ(MoveLine({4, 6, 5, 7}, 4), "move 4 6 5 7 score 4");
    EXPECT_EQ(MoveLine({2, 3, 9, 10}, 1234), "move 2 3 9 10 score 1234");
    EXPECT_EQ(OverLine(56), "over score 56");
}

TEST(GameLog, AMoveLogsItsFourClicksThenTheMove) {
    Game game(1, UniformKinds(2), std::nullopt);
    EXPECT_EQ(ClickCell(game, 4, 6), (Lines{"click 215 269 4 6 at 1500 ms"}));
    EXPECT_EQ(ClickCell(game, 5, 6), (Lines{"click 243 269 5 6 at 1500 ms"}));
    EXPECT_EQ(ClickCell(game, 4, 7), (Lines{"click 215 297 4 7 at 1500 ms"}));
    EXPECT_EQ(ClickCell(game, 5, 7), (Lines{"click 243 297 5 7 at 1500 ms", "move 4 6 5 7 score 4"}));
}

TEST(GameLog, ClicksOffTheBoardLogOffAndDropTheSelection) {
    Game game(1, UniformKinds(2), std::nullopt);
    ClickCell(game, 4, 6);
    // The client area's corner, and the gap below the last row.
    EXPECT_EQ(PlayClick(game, 105, 93, 1, 1, 7), (Lines{"click 105 93 off at 7 ms"}));
    EXPECT_TRUE(game.Selection().empty());
    EXPECT_EQ(PlayClick(game, 131, 396, 27, 304, 8), (Lines{"click 131 396 off at 8 ms"}));
}

TEST(GameLog, ABetweenTilesClickCountsForTheNearerCell) {
    Game game(1, UniformKinds(2), std::nullopt);
    // 13 pixels right of and below the centre of (1, 1): off its tile,
    // inside its square.
    EXPECT_EQ(PlayClick(game, 144, 142, 40, 50, 9), (Lines{"click 144 142 1 1 at 9 ms"}));
    EXPECT_TRUE(game.IsSelected({1, 1}));
}

TEST(GameLog, TheLastMoveEndsTheGameAndLaterClicksHitNoCell) {
    Game game(1, UniformKinds(3), 1);
    ClickCell(game, 1, 1);
    ClickCell(game, 10, 1);
    ClickCell(game, 1, 10);
    EXPECT_EQ(ClickCell(game, 10, 10),
              (Lines{"click 383 381 10 10 at 1500 ms", "move 1 1 10 10 score 100", "over score 100"}));
    EXPECT_EQ(ClickCell(game, 4, 6), (Lines{"click 215 269 off at 1500 ms"}));
}

TEST(GameLog, AMismatchedFourLogsOnlyTheClicks) {
    TKinds kinds = UniformKinds(1);
    KindAt(kinds, {5, 7}) = 4;
    Game game(1, kinds, std::nullopt);
    ClickCell(game, 4, 6);
    ClickCell(game, 5, 6);
    ClickCell(game, 4, 7);
    EXPECT_EQ(ClickCell(game, 5, 7), (Lines{"click 243 297 5 7 at 1500 ms"}));
}

}  // namespace
}  // namespace cornerbot::practice

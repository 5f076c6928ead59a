#include "tools/practice_game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "tests/practice_game/test_boards.h"

namespace cornerbot::practice {
namespace {

constexpr std::uint64_t Seed = 5;

using TTiles = std::array<std::array<TTile, BoardSide>, BoardSide>;

TTiles TilesOf(const Game& game) {
    TTiles tiles{};
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            tiles[IndexOf(row)][IndexOf(column)] = game.TileAt({column, row});
        }
    }
    return tiles;
}

bool Inside(const TRect& rect, int column, int row) {
    return column >= rect.Left && column <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

// Clicks the corners of the first rectangle of one kind on the board.
void PlayAnyMove(Game& game) {
    const std::optional<std::array<TCell, 4>> corners = FindAnyMove(game);
    ASSERT_TRUE(corners) << "no rectangle of one kind on the board";
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(game.Click((*corners)[i]).Outcome, ClickOutcome::Selected);
    }
    ASSERT_EQ(game.Click((*corners)[3]).Outcome, ClickOutcome::Moved);
}

TEST(Game, ADealtBoardHasTilesOfTheFourKinds) {
    const Game game(Seed, std::nullopt, std::nullopt);
    std::array<int, 5> counts{};
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            ++counts.at(game.TileAt({column, row}).Kind);
        }
    }
    EXPECT_EQ(counts[0], 0);
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        EXPECT_GT(counts[kind], 0) << "kind " << kind;
    }
}

TEST(Game, AFixedBoardHasItsKinds) {
    const TKinds kinds = DiagonalKinds();
    const Game game(Seed, kinds, std::nullopt);
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            EXPECT_EQ(game.TileAt({column, row}).Kind, KindAt(kinds, {column, row}));
        }
    }
}

TEST(Game, AClickSelectsATileAndASecondDeselectsIt) {
    Game game(Seed, DiagonalKinds(), std::nullopt);
    EXPECT_EQ(game.Click(TCell{4, 5}).Outcome, ClickOutcome::Selected);
    EXPECT_EQ(game.Click(TCell{1, 1}).Outcome, ClickOutcome::Selected);
    EXPECT_TRUE(game.IsSelected({4, 5}));
    EXPECT_EQ(game.Selection(), (std::vector<TCell>{{4, 5}, {1, 1}}));

    EXPECT_EQ(game.Click(TCell{4, 5}).Outcome, ClickOutcome::Deselected);
    EXPECT_FALSE(game.IsSelected({4, 5}));
    EXPECT_EQ(game.Selection(), (std::vector<TCell>{{1, 1}}));
}

TEST(Game, AClickOffTheBoardDropsTheSelection) {
    Game game(Seed, DiagonalKinds(), std::nullopt);
    game.Click(TCell{2, 3});
    game.Click(TCell{6, 3});
    game.Click(TCell{2, 7});
    EXPECT_EQ(game.Click(std::nullopt).Outcome, ClickOutcome::Dropped);
    EXPECT_TRUE(game.Selection().empty());
    // The fourth corner alone is no move now.
    EXPECT_EQ(game.Click(TCell{6, 7}).Outcome, ClickOutcome::Selected);
}

TEST(Game, FourCornersOfOneKindInAnyOrderClearTheirRectangle) {
    std::array<std::size_t, 4> order{0, 1, 2, 3};
    do {
        Game game(Seed, DiagonalKinds(), std::nullopt);
        const TTiles before = TilesOf(game);
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(game.Click(DiagonalMoveCorners[order[i]]).Outcome, ClickOutcome::Selected);
        }
        const TClickResult result = game.Click(DiagonalMoveCorners[order[3]]);
        ASSERT_EQ(result.Outcome, ClickOutcome::Moved);
        EXPECT_EQ(result.Move, DiagonalMove);
        EXPECT_EQ(game.Score(), 25);
        EXPECT_EQ(game.Moves(), 1);
        EXPECT_TRUE(game.Selection().empty());

        // The first 100 tiles of the sequence made the board; the next 25
        // fill the rectangle row by row. Nothing outside it changes.
        TileGenerator generator(Seed);
        for (int i = 0; i < BoardSide * BoardSide; ++i) {
            generator.Next();
        }
        const TTiles after = TilesOf(game);
        for (int row = 1; row <= BoardSide; ++row) {
            for (int column = 1; column <= BoardSide; ++column) {
                const TTile expected = Inside(DiagonalMove, column, row)
                                           ? generator.Next()
                                           : before[IndexOf(row)][IndexOf(column)];
                EXPECT_EQ(after[IndexOf(row)][IndexOf(column)], expected) << "cell " << column << ", " << row;
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Game, AMoveScoresTheCellsItCovers) {
    struct TCase {
        TRect move;
        int area;
    };
    for (const TCase& c : {TCase{{1, 1, 10, 10}, 100}, TCase{{4, 6, 5, 7}, 4}, TCase{{1, 9, 10, 10}, 20},
                           TCase{{3, 2, 4, 8}, 14}}) {
        Game game(Seed, UniformKinds(2), std::nullopt);
        game.Click(TCell{c.move.Left, c.move.Top});
        game.Click(TCell{c.move.Right, c.move.Top});
        game.Click(TCell{c.move.Left, c.move.Bottom});
        const TClickResult result = game.Click(TCell{c.move.Right, c.move.Bottom});
        EXPECT_EQ(result.Outcome, ClickOutcome::Moved);
        EXPECT_EQ(result.Move, c.move);
        EXPECT_EQ(AreaOf(c.move), c.area);
        EXPECT_EQ(game.Score(), c.area);
    }
}

TEST(Game, ScoresAddUp) {
    Game game(Seed, UniformKinds(4), std::nullopt);
    for (const TCell cell : {TCell{1, 1}, TCell{2, 1}, TCell{1, 2}, TCell{2, 2}}) {
        game.Click(cell);
    }
    ASSERT_EQ(game.Score(), 4);
    // Refilled cells have dealt kinds; the cells of this move were not refilled.
    for (const TCell cell : {TCell{5, 5}, TCell{7, 5}, TCell{5, 10}, TCell{7, 10}}) {
        game.Click(cell);
    }
    EXPECT_EQ(game.Score(), 4 + 18);
    EXPECT_EQ(game.Moves(), 2);
}

TEST(Game, FourTilesThatMakeNoRectangleOfOneKindOnlyDropTheSelection) {
    struct TCase {
        const char* what;
        std::array<TCell, 4> cells;
    };
    const TCase cases[] = {
        {"corners of a rectangle, one of another kind", {TCell{2, 3}, TCell{5, 3}, TCell{2, 7}, TCell{5, 7}}},
        {"one kind, no rectangle", {TCell{2, 3}, TCell{6, 3}, TCell{2, 7}, TCell{3, 6}}},
        {"one kind, three in a row", {TCell{1, 3}, TCell{5, 3}, TCell{9, 3}, TCell{9, 7}}},
    };
    for (const TCase& c : cases) {
        Game game(Seed, DiagonalKinds(), std::nullopt);
        const TTiles before = TilesOf(game);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(game.Click(c.cells[i]).Outcome, ClickOutcome::Selected) << c.what;
        }
        EXPECT_EQ(game.Click(c.cells[3]).Outcome, ClickOutcome::Mismatched) << c.what;
        EXPECT_TRUE(game.Selection().empty()) << c.what;
        EXPECT_EQ(TilesOf(game), before) << c.what;
        EXPECT_EQ(game.Score(), 0) << c.what;
        EXPECT_EQ(game.Moves(), 0) << c.what;
        // The next four clicks start afresh.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(game.Click(DiagonalMoveCorners[i]).Outcome, ClickOutcome::Selected) << c.what;
        }
        EXPECT_EQ(game.Click(DiagonalMoveCorners[3]).Outcome, ClickOutcome::Moved) << c.what;
    }
}

TEST(Game, ADeselectedTileDoesNotCountTowardsTheFour) {
    Game game(Seed, DiagonalKinds(), std::nullopt);
    game.Click(DiagonalMoveCorners[0]);
    game.Click(TCell{9, 9});
    game.Click(TCell{9, 9});
    game.Click(DiagonalMoveCorners[1]);
    game.Click(DiagonalMoveCorners[2]);
    EXPECT_EQ(game.Click(DiagonalMoveCorners[3]).Outcome, ClickOutcome::Moved);
}

TEST(Game, EndsAfterItsMoveLimit) {
    Game game(Seed, DiagonalKinds(), 2);
    PlayAnyMove(game);
    ASSERT_EQ(game.Moves(), 1);
    EXPECT_FALSE(game.IsOver());
    PlayAnyMove(game);
    ASSERT_EQ(game.Moves(), 2);
    EXPECT_TRUE(game.IsOver());

    const int score = game.Score();
    for (const TCell corner : DiagonalMoveCorners) {
        EXPECT_EQ(game.Click(corner).Outcome, ClickOutcome::Ignored);
    }
    EXPECT_EQ(game.Click(std::nullopt).Outcome, ClickOutcome::Ignored);
    EXPECT_EQ(game.Score(), score);
    EXPECT_EQ(game.Moves(), 2);
    EXPECT_TRUE(game.Selection().empty());
}

TEST(Game, WithoutAMoveLimitGoesOn) {
    Game game(Seed, std::nullopt, std::nullopt);
    for (int move = 1; move <= 50; ++move) {
        PlayAnyMove(game);
        ASSERT_EQ(game.Moves(), move);
        EXPECT_FALSE(game.IsOver());
    }
}

TEST(Game, WithAMoveLimitOfZeroIsOverFromTheStart) {
    Game game(Seed, DiagonalKinds(), 0);
    EXPECT_TRUE(game.IsOver());
    EXPECT_EQ(game.Click(DiagonalMoveCorners[0]).Outcome, ClickOutcome::Ignored);
    EXPECT_TRUE(game.Selection().empty());
}

TEST(RectangleOfCorners, NeedsFourDistinctCornersOfOneRectangle) {
    struct TCase {
        std::array<TCell, 4> cells;
        std::optional<TRect> rect;
    };
    const TCase cases[] = {
        {{TCell{2, 3}, TCell{6, 3}, TCell{2, 7}, TCell{6, 7}}, TRect{2, 3, 6, 7}},
        {{TCell{6, 7}, TCell{2, 3}, TCell{2, 7}, TCell{6, 3}}, TRect{2, 3, 6, 7}},
        {{TCell{1, 1}, TCell{10, 1}, TCell{1, 10}, TCell{10, 10}}, TRect{1, 1, 10, 10}},
        {{TCell{2, 3}, TCell{6, 3}, TCell{2, 7}, TCell{2, 7}}, std::nullopt},
        {{TCell{2, 3}, TCell{6, 3}, TCell{2, 7}, TCell{6, 8}}, std::nullopt},
        {{TCell{2, 3}, TCell{3, 3}, TCell{4, 3}, TCell{5, 3}}, std::nullopt},
        {{TCell{2, 3}, TCell{2, 4}, TCell{2, 5}, TCell{2, 6}}, std::nullopt},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(RectangleOfCorners(c.cells), c.rect) << c.cells[0].Column << "," << c.cells[0].Row << " "
                                                       << c.cells[3].Column << "," << c.cells[3].Row;
    }
}

}  // namespace
}  // namespace cornerbot::practice

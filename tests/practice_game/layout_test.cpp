#include "tools/practice_game/layout.h"

#include <gtest/gtest.h>

namespace cornerbot::practice {
namespace {

bool Contains(const TRect& rect, int x, int y) {
    return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

// The centre of cell (c, r) in the client area: 27 + 28 (c - 1), 37 + 28 (r - 1).
int CentreX(int column) {
    return 27 + 28 * (column - 1);
}
int CentreY(int row) {
    return 37 + 28 * (row - 1);
}

TEST(Layout, EveryCellsCentreLiesOnItsCellAndAtTheCentreOfItsTile) {
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 10; ++column) {
            const int x = CentreX(column);
            const int y = CentreY(row);
            EXPECT_EQ(CellAtClientPoint(x, y), (TCell{column, row}));
            EXPECT_EQ(TileRectOf({column, row}), (TRect{x - 12, y - 12, x + 12, y + 12}));
        }
    }
}

TEST(Layout, CellSquaresMeetHalfWayBetweenCentres) {
    struct TCase {
        int x;
        int y;
        std::optional<TCell> cell;
    };
    const TCase cases[] = {
        {13, 23, TCell{1, 1}},      // the board's top-left pixel
        {12, 37, std::nullopt},     // just left of it
        {27, 22, std::nullopt},     // just above it
        {40, 50, TCell{1, 1}},      // the last pixel of cell (1, 1)
        {41, 51, TCell{2, 2}},      // the first of cell (2, 2)
        {292, 302, TCell{10, 10}},  // the board's bottom-right pixel
        {293, 289, std::nullopt},   // just right of it
        {279, 303, std::nullopt},   // just below it
        {1, 1, std::nullopt},       // the client area's corner
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CellAtClientPoint(c.x, c.y), c.cell) << c.x << ", " << c.y;
    }
}

TEST(Layout, TilesLeaveGroundBetweenThem) {
    // Half-way between neighbouring centres, and one pixel nearer to
    // either, lies no tile.
    for (int i = 1; i < 10; ++i) {
        for (int offset = 13; offset <= 14; ++offset) {
            const int x = CentreX(i) + offset;
            const int y = CentreY(i) + offset;
            for (int row = 1; row <= 10; ++row) {
                for (int column = 1; column <= 10; ++column) {
                    EXPECT_FALSE(Contains(TileRectOf({column, row}), x, CentreY(1))) << x;
                    EXPECT_FALSE(Contains(TileRectOf({column, row}), CentreX(1), y)) << y;
                }
            }
        }
    }
}

TEST(Layout, TheBoardAndScoreLineFitTheClientArea) {
    EXPECT_EQ(BoardRect, (TRect{15, 25, 291, 301}));
    EXPECT_EQ(ScoreLineRect, (TRect{13, 311, 293, 331}));
    EXPECT_LE(BoardRect.Right, ClientWidth - 8);
    EXPECT_LE(ScoreLineRect.Bottom, ClientHeight - 8);
    EXPECT_GE(ScoreLineRect.Top, BoardRect.Bottom);
    EXPECT_FALSE(CellAtClientPoint(ScoreLineRect.Left, ScoreLineRect.Top));
}

}  // namespace
}  // namespace cornerbot::practice

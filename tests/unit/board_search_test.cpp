// Finding the board near its usual place in made captures of a game window:
// 24-pixel tiles at a 28-pixel pitch on a grey ground, the board moved as a
// window frame other than the usual one moves it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/named_case.h"
#include "vision/board.h"
#include "vision/board_search.h"

namespace cornerbot {
namespace {

using test::CaseName;
using test::operator<<;

constexpr int CaptureWidth = 400;
constexpr int CaptureHeight = 450;
// The whole capture counts as the client area unless a case says otherwise.
constexpr TRect WholeCapture{0, 0, CaptureWidth, CaptureHeight};

const TColor Ground = MakeColor(128, 128, 128);
const TColor TileColors[] = {MakeColor(255, 170, 0), MakeColor(40, 210, 40), MakeColor(230, 30, 60),
                             MakeColor(30, 110, 240)};

// A capture of a game window, grey, with tiles drawn on it.
class MadeCapture {
public:
    MadeCapture() { image_.pixels.assign(std::size_t{CaptureWidth} * CaptureHeight, Ground); }

    void Fill(int left, int top, int width, int height, TColor color) {
        for (int y = std::max(top, 0); y < std::min(top + height, CaptureHeight); ++y) {
            for (int x = std::max(left, 0); x < std::min(left + width, CaptureWidth); ++x) {
                image_.pixels[std::size_t(y) * CaptureWidth + std::size_t(x)] = color;
            }
        }
    }

    // The tile of cell (column, row), 0 and 11 being a cell beyond the
    // board, of a board whose cell (1, 1) has its centre at (31, 79) moved by
    // shift.
    void Tile(int column, int row, TPoint shift) {
        const int centreX = 31 + shift.x + 28 * (column - 1);
        const int centreY = 79 + shift.y + 28 * (row - 1);
        Fill(centreX - 12, centreY - 12, 24, 24, TileColors[std::size_t((column * 3 + row) % 4 + 4) % 4]);
    }

    void Board(TPoint shift) {
        for (int row = 1; row <= 10; ++row) {
            for (int column = 1; column <= 10; ++column) {
                Tile(column, row, shift);
            }
        }
    }

    const CaptureImage& Image() const { return image_; }

    // The image as a surface, as the capture surface shows it.
    TSurfaceView View() {
        bytes_.clear();
        for (const TColor color : image_.pixels) {
            bytes_.push_back(static_cast<std::uint8_t>(color >> 16));
            bytes_.push_back(static_cast<std::uint8_t>(color >> 8));
            bytes_.push_back(static_cast<std::uint8_t>(color));
            bytes_.push_back(0);
        }
        return {CaptureWidth, CaptureHeight, std::ptrdiff_t{CaptureWidth} * 4, bytes_.data()};
    }

private:
    CaptureImage image_{CaptureWidth, CaptureHeight, {}};
    std::vector<std::uint8_t> bytes_;
};

bool ReadsFullAtUsualPlace(MadeCapture& capture) {
    TBoard board{};
    ReadBoard(SampleBoard(capture.View(), {}), board);
    return !BoardHasEmptyCell(board);
}

// A board a few pixels off still has its usual sample points on its tiles:
// cornerbot reads it where it always has.
TEST(BoardSearchTest, BoardSlightlyOffReadsAtTheUsualPlace) {
    for (const TPoint shift : {TPoint{4, 1}, TPoint{-6, -9}, TPoint{0, 0}}) {
        MadeCapture capture;
        capture.Board(shift);
        EXPECT_TRUE(ReadsFullAtUsualPlace(capture)) << "a board moved by " << shift.x << ", " << shift.y;
    }
}

struct ShiftCase {
    const char* name;
    TPoint shift;
};

class BoardSearchShiftTest : public ::testing::TestWithParam<ShiftCase> {};

// Farther off, the usual points miss the tiles, and the board is found where
// it lies, to within a pixel, up to the edge of the reach.
TEST_P(BoardSearchShiftTest, BoardFoundWhereItLies) {
    MadeCapture capture;
    capture.Board(GetParam().shift);
    ASSERT_FALSE(ReadsFullAtUsualPlace(capture));
    const BoardSearchResult found = FindBoardNear(capture.Image(), WholeCapture);
    ASSERT_EQ(found.outcome, BoardSearchOutcome::Found);
    EXPECT_LE(std::abs(found.offset.x - GetParam().shift.x), 1) << "found at x " << found.offset.x;
    EXPECT_LE(std::abs(found.offset.y - GetParam().shift.y), 1) << "found at y " << found.offset.y;
    // Every cell then reads as its own tile.
    TBoard board{};
    ReadBoard(SampleBoard(capture.View(), found.offset), board);
    EXPECT_FALSE(BoardHasEmptyCell(board));
}

INSTANTIATE_TEST_SUITE_P(Shifts,
                         BoardSearchShiftTest,
                         ::testing::Values(ShiftCase{"Down20", {0, 20}},
                                           ShiftCase{"Left20", {-20, 0}},
                                           ShiftCase{"Up27", {0, -27}},
                                           ShiftCase{"Right20Up14", {20, -14}},
                                           ShiftCase{"Right27Down27", {27, 27}},
                                           ShiftCase{"Right14Down34", {14, 34}},
                                           ShiftCase{"Up39", {0, -39}},
                                           ShiftCase{"Down48AtTheEdgeOfTheReach", {0, 48}},
                                           ShiftCase{"Right48Up48AtTheEdgeOfTheReach", {48, -48}}),
                         CaseName);

struct NoBoardCase {
    const char* name;
    void (*draw)(MadeCapture&);
    TRect clientArea;
    BoardSearchOutcome outcome;
};

class BoardSearchNoBoardTest : public ::testing::TestWithParam<NoBoardCase> {};

TEST_P(BoardSearchNoBoardTest, NoBoardNearTheUsualPlace) {
    MadeCapture capture;
    GetParam().draw(capture);
    EXPECT_EQ(FindBoardNear(capture.Image(), GetParam().clientArea),
              (BoardSearchResult{GetParam().outcome, {}}));
}

INSTANTIATE_TEST_SUITE_P(Captures,
                         BoardSearchNoBoardTest,
                         ::testing::Values(NoBoardCase{"NoBoardAtAll", [](MadeCapture&) {}, WholeCapture,
                                                       BoardSearchOutcome::NoneHolds},
                                           NoBoardCase{"OneRowNoTiles",
                                                       [](MadeCapture& c) {
                                                           c.Board({0, 20});
                                                           c.Fill(0, 79 + 20 + 28 * 4 - 14, CaptureWidth, 28,
                                                                  Ground);
                                                       },
                                                       WholeCapture, BoardSearchOutcome::NoneHolds},
                                           // One cell beyond each edge reads as a tile: the board could be
                                           // any 10 × 10 of the 12 × 12, so it is none of them.
                                           NoBoardCase{"TileColouredBorder",
                                                       [](MadeCapture& c) {
                                                           for (int row = 0; row <= 11; ++row) {
                                                               for (int column = 0; column <= 11; ++column) {
                                                                   c.Tile(column, row, {0, 20});
                                                               }
                                                           }
                                                       },
                                                       WholeCapture, BoardSearchOutcome::NoneHolds},
                                           NoBoardCase{"JustPastTheReach",
                                                       [](MadeCapture& c) {
                                                           c.Board({50, 0});
                                                       },
                                                       WholeCapture, BoardSearchOutcome::NoneHolds},
                                           NoBoardCase{"PastTheReach",
                                                       [](MadeCapture& c) {
                                                           c.Board({0, 60});
                                                       },
                                                       WholeCapture, BoardSearchOutcome::NoneHolds},
                                           // The board's last row lies under the client area's bottom edge.
                                           NoBoardCase{"OutsideTheClientArea",
                                                       [](MadeCapture& c) {
                                                           c.Board({0, 20});
                                                       },
                                                       TRect{0, 0, CaptureWidth, 79 + 20 + 28 * 9 - 12},
                                                       BoardSearchOutcome::NoneHolds},
                                           // A bar of another colour down the middle of every tile: the
                                           // places that read as the board lie either side of it, apart.
                                           NoBoardCase{"TilesSplitDownTheMiddle",
                                                       [](MadeCapture& c) {
                                                           c.Board({0, 20});
                                                           for (int column = 1; column <= 10; ++column) {
                                                               c.Fill(31 + 28 * (column - 1) - 1, 0, 3,
                                                                      CaptureHeight, Ground);
                                                           }
                                                       },
                                                       WholeCapture, BoardSearchOutcome::NotOneBlock}),
                         CaseName);

}  // namespace
}  // namespace cornerbot

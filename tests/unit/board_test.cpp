#include "vision/board.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace cornerbot {
namespace {

constexpr TColor Grey = MakeColor(128, 128, 128);
// One colour of each kind, by kind.
constexpr std::array KindColors = {Grey, MakeColor(255, 170, 0), MakeColor(0, 255, 0), MakeColor(255, 0, 12),
                                   MakeColor(0, 140, 255)};

// A capture surface laid out as a top-down 32-bit DIB, with rows padded past
// their pixels so that a reader that ignores the stride goes wrong.
class Surface {
public:
    Surface(int width, int height, TColor fill = Grey)
        : width_(width), height_(height), stride_(width * 4 + 12), bytes_(ByteCount(stride_, height)) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Set(x, y, fill);
            }
        }
    }
    void Set(int x, int y, TColor color) {
        std::uint8_t* pixel = bytes_.data() + y * stride_ + std::ptrdiff_t{x} * 4;
        pixel[0] = static_cast<std::uint8_t>(color >> 16);
        pixel[1] = static_cast<std::uint8_t>(color >> 8);
        pixel[2] = static_cast<std::uint8_t>(color);
        pixel[3] = 0xA5;
    }
    void SetCell(int column, int row, TColor color) {
        Set(31 + 28 * (column - 1), 79 + 28 * (row - 1), color);
    }
    [[nodiscard]] TSurfaceView View() const { return {width_, height_, stride_, bytes_.data()}; }

private:
    static std::size_t ByteCount(std::ptrdiff_t stride, int height) {
        if (stride < 0 || height < 0) {
            throw std::invalid_argument("a surface of negative size");
        }
        return static_cast<std::size_t>(stride * height);
    }

    int width_;
    int height_;
    std::ptrdiff_t stride_;
    std::vector<std::uint8_t> bytes_;
};

TTileKind PatternKind(int column, int row) {
    return static_cast<TTileKind>((column * 3 + row) % 4 + 1);
}

TEST(PixelAtTest, ReadsBlueGreenRedBytes) {
    Surface surface(4, 3);
    surface.Set(3, 2, MakeColor(10, 20, 30));
    EXPECT_EQ(PixelAt(surface.View(), 3, 2), MakeColor(10, 20, 30));
    EXPECT_EQ(PixelAt(surface.View(), 2, 2), Grey);
}

TEST(PixelAtTest, OutsideIsInvalid) {
    Surface surface(4, 3);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-100000, 100000}}) {
        EXPECT_EQ(PixelAt(surface.View(), x, y), InvalidColor) << x << ", " << y;
    }
    EXPECT_EQ(PixelAt(TSurfaceView{}, 0, 0), InvalidColor);
}

TEST(ReadBoardTest, ReadsEachCellAtItsSamplePoint) {
    // Every pixel but the 100 sample points is of another kind, so a reading
    // one pixel off, or of a neighbour, shows.
    Surface surface(320, 380, KindColors[2]);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            surface.SetCell(column, row, KindColors[PatternKind(column, row)]);
        }
    }
    TBoard board{};
    ReadBoard(surface.View(), board);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            EXPECT_EQ(CellAt(board, column, row), PatternKind(column, row)) << column << ", " << row;
        }
    }
}

TEST(ReadBoardTest, ManyColoursSomeOfThemTwice) {
    // More colours than ReadBoard remembers a capture, so that some share
    // where it keeps them, and then the first 20 again, after others may
    // have taken their place. Their hues walk round the circle in 80 steps,
    // so every kind shows, with colours either side of each range's edges.
    auto colorAt = [](int cell) {
        const int step = (cell - 1) % 80;
        const int sector = step / 16;
        const int rise = (step % 16) * 16;
        const int fall = 255 - rise;
        switch (sector) {
            case 0:
                return MakeColor(255, rise, 0);
            case 1:
                return MakeColor(fall, 255, rise / 2);
            case 2:
                return MakeColor(rise / 2, fall, 255);
            case 3:
                return MakeColor(rise, 0, 255 - rise / 4);
            default:
                return MakeColor(255, rise / 8, fall);
        }
    };
    Surface surface(320, 380);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            surface.SetCell(column, row, colorAt((row - 1) * BoardSize + column));
        }
    }
    TBoard board{};
    ReadBoard(surface.View(), board);
    std::array<int, 5> tiles{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TColor color = colorAt((row - 1) * BoardSize + column);
            EXPECT_EQ(CellAt(board, column, row), TileKindOf(color))
                << column << ", " << row << ": colour 0x" << std::hex << color;
            ++tiles[TileKindOf(color)];
        }
    }
    for (std::size_t kind = 0; kind <= 4; ++kind) {
        EXPECT_GT(tiles[kind], 0) << "no cell of kind " << kind;
    }
}

struct SamplePointCase {
    int column, row, x, y;
};

// ctest names each case by how GoogleTest prints it: without a PrintTo, as
// its bytes, padding and all.
void PrintTo(const SamplePointCase& c, std::ostream* os) {
    *os << "cell " << c.column << ", " << c.row << " at " << c.x << ", " << c.y;
}

class SamplePointTest : public testing::TestWithParam<SamplePointCase> {};

TEST_P(SamplePointTest, OnePixelMakesOneCell) {
    const SamplePointCase& c = GetParam();
    Surface surface(320, 380);
    surface.Set(c.x, c.y, KindColors[4]);
    TBoard board{};
    ReadBoard(surface.View(), board);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TTileKind expected = column == c.column && row == c.row ? 4 : 0;
            EXPECT_EQ(CellAt(board, column, row), expected) << column << ", " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corners,
                         SamplePointTest,
                         testing::Values(SamplePointCase{1, 1, 31, 79},
                                         SamplePointCase{10, 1, 283, 79},
                                         SamplePointCase{1, 10, 31, 331},
                                         SamplePointCase{10, 10, 283, 331},
                                         SamplePointCase{4, 6, 115, 219}));

struct SmallSurfaceCase {
    int width, height;
    int fullColumns, fullRows;  // how many columns and rows still read a tile
};

void PrintTo(const SmallSurfaceCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class SmallSurfaceTest : public testing::TestWithParam<SmallSurfaceCase> {};

TEST_P(SmallSurfaceTest, CellsOutsideReadAsKindZero) {
    const SmallSurfaceCase& c = GetParam();
    Surface surface(c.width, c.height, KindColors[1]);
    TBoard board{};
    ReadBoard(surface.View(), board);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TTileKind expected = column <= c.fullColumns && row <= c.fullRows ? 1 : 0;
            EXPECT_EQ(CellAt(board, column, row), expected) << column << ", " << row;
        }
    }
    EXPECT_EQ(BoardHasEmptyCell(board), c.fullColumns < BoardSize || c.fullRows < BoardSize);
}

INSTANTIATE_TEST_SUITE_P(Sizes,
                         SmallSurfaceTest,
                         testing::Values(SmallSurfaceCase{284, 332, 10, 10},
                                         SmallSurfaceCase{283, 332, 9, 10},
                                         SmallSurfaceCase{284, 331, 10, 9},
                                         SmallSurfaceCase{160, 28, 0, 0},
                                         SmallSurfaceCase{100, 200, 3, 5},
                                         SmallSurfaceCase{0, 0, 0, 0}));

TEST(ReadBoardTest, OverwritesAnEarlierReading) {
    TBoard board{};
    ReadBoard(Surface(320, 380, KindColors[3]).View(), board);
    ASSERT_FALSE(BoardHasEmptyCell(board));
    Surface mixed(320, 380, KindColors[2]);
    mixed.SetCell(7, 9, Grey);
    ReadBoard(mixed.View(), board);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            EXPECT_EQ(CellAt(board, column, row), column == 7 && row == 9 ? 0 : 2) << column << ", " << row;
        }
    }
}

TEST(BoardHasEmptyCellTest, AnyCellOfKindZero) {
    TBoard full;
    for (auto& row : full) {
        row.fill(3);
    }
    EXPECT_FALSE(BoardHasEmptyCell(full));
    for (const auto& [column, row] : {std::pair{1, 1}, {10, 1}, {1, 10}, {10, 10}, {5, 6}}) {
        TBoard board = full;
        CellAt(board, column, row) = 0;
        EXPECT_TRUE(BoardHasEmptyCell(board)) << column << ", " << row;
    }
    EXPECT_TRUE(BoardHasEmptyCell(TBoard{}));
}

}  // namespace
}  // namespace cornerbot

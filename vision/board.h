// The board of tile kinds, and reading it from a capture of the game window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "vision/hue.h"
#include "vision/rect.h"

namespace cornerbot {

inline constexpr int BoardSize = 10;

// Board geometry, counted from the game window's outer top-left corner: the
// point at which cell (1, 1) is sampled and clicked, and the distance between
// neighbouring cells. The game draws its board at a fixed place of its client
// area, so a frame other than the one this was measured on moves the board by
// an offset of its own; SamplePoint is the one place that works a cell's
// point out.
inline constexpr int FirstCellX = 31;
inline constexpr int FirstCellY = 79;
inline constexpr int CellPitch = 28;

// Where cell (column, row) is read and clicked, counted from the game
// window's outer top-left corner, with the board moved by boardOffset from
// its usual place. Columns and rows one off the board (0 and 11) are the
// points just beyond its edges.
constexpr TPoint SamplePoint(int column, int row, TPoint boardOffset) {
    return {boardOffset.x + FirstCellX + CellPitch * (column - 1),
            boardOffset.y + FirstCellY + CellPitch * (row - 1)};
}

// 10 rows of 10 cells, row 1 first. Index as board[row - 1][column - 1], or
// through CellAt with the 1-based column and row.
using TBoard = std::array<std::array<TTileKind, BoardSize>, BoardSize>;

// The array index of a 1-based column or row. Columns and rows are ints, as
// the screen arithmetic they take part in; one off the board is a fault of the
// caller, and stops a constant evaluation or the program here rather than
// wrapping round to an index far past the end.
constexpr std::size_t CellIndex(int columnOrRow) {
    if (columnOrRow < 1 || columnOrRow > BoardSize) {
        std::abort();
    }
    return static_cast<std::size_t>(columnOrRow - 1);
}

constexpr TTileKind& CellAt(TBoard& board, int column, int row) {
    return board[CellIndex(row)][CellIndex(column)];
}
constexpr TTileKind CellAt(const TBoard& board, int column, int row) {
    return board[CellIndex(row)][CellIndex(column)];
}

// A view of the capture surface laid out as a top-down 32-bit DIB: each pixel
// is four bytes, blue, green, red and one unused. The view owns nothing.
struct TSurfaceView {
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // bytes from the start of one row to the next
    const std::uint8_t* pixels = nullptr;
};

// The pixel at (x, y) as a TColor, or InvalidColor outside the surface.
TColor PixelAt(const TSurfaceView& surface, int x, int y);

// The colour of each cell's one sample pixel, laid out as TBoard: a copy, so
// that it outlives the surface it was read from.
using BoardColors = std::array<std::array<TColor, BoardSize>, BoardSize>;

constexpr TColor& ColorAt(BoardColors& colors, int column, int row) {
    return colors[CellIndex(row)][CellIndex(column)];
}
constexpr TColor ColorAt(const BoardColors& colors, int column, int row) {
    return colors[CellIndex(row)][CellIndex(column)];
}

// The colours at the sample points of a board moved by boardOffset.
BoardColors SampleBoard(const TSurfaceView& surface, TPoint boardOffset);

// Sets every cell of board to the tile kind of its colour.
void ReadBoard(const BoardColors& colors, TBoard& board);

// Sets every cell of board to the tile kind of its one sample pixel, the
// board lying at its usual place.
void ReadBoard(const TSurfaceView& surface, TBoard& board);

bool BoardHasEmptyCell(const TBoard& board);

}  // namespace cornerbot

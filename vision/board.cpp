// Reading the board: one pixel per cell, straight from the capture surface.

#include "vision/board.h"

#include "vision/kind_cache.h"

namespace cornerbot {

TColor PixelAt(const TSurfaceView& surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height || surface.pixels == nullptr) {
        return InvalidColor;
    }
    const std::uint8_t* pixel = surface.pixels + y * surface.stride + std::ptrdiff_t{x} * 4;
    // A DIB pixel is blue, green, red; a TColor holds red in its low byte.
    return MakeColor(pixel[2], pixel[1], pixel[0]);
}

BoardColors SampleBoard(const TSurfaceView& surface, TPoint boardOffset) {
    BoardColors colors{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TPoint point = SamplePoint(column, row, boardOffset);
            ColorAt(colors, column, row) = PixelAt(surface, point.x, point.y);
        }
    }
    return colors;
}

void ReadBoard(const BoardColors& colors, TBoard& board) {
    TileKindCache kinds;
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            CellAt(board, column, row) = kinds.KindOf(ColorAt(colors, column, row));
        }
    }
}

void ReadBoard(const TSurfaceView& surface, TBoard& board) {
    ReadBoard(SampleBoard(surface, TPoint{}), board);
}

bool BoardHasEmptyCell(const TBoard& board) {
    for (const auto& row : board) {
        for (const TTileKind kind : row) {
            if (kind == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace cornerbot

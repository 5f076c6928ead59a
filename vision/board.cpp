// Reading the board: one pixel per cell, straight from the capture surface.

#include "vision/board.h"

#include <array>

namespace cornerbot {

TColor PixelAt(const TSurfaceView& surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height || surface.pixels == nullptr) {
        return InvalidColor;
    }
    const std::uint8_t* pixel = surface.pixels + y * surface.stride + std::ptrdiff_t{x} * 4;
    // A DIB pixel is blue, green, red; a TColor holds red in its low byte.
    return MakeColor(pixel[2], pixel[1], pixel[0]);
}

BoardColors SampleBoard(const TSurfaceView& surface) {
    BoardColors colors{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            ColorAt(colors, column, row) =
                PixelAt(surface, FirstCellX + CellPitch * (column - 1), FirstCellY + CellPitch * (row - 1));
        }
    }
    return colors;
}

// A capture of the game shows a handful of colours, each in many cells, and
// a colour on a hue half-way point at the edge of a kind takes TileKindOf a
// few hundred ns: each colour is classified once a capture and remembered in
// a small table indexed by a hash of the colour. Every slot always holds a
// colour with its kind (at first the invalid colour), so a slot whose colour
// matches needs no other check, and two colours that share a slot only cost
// a classification more.
void ReadBoard(const BoardColors& colors, TBoard& board) {
    struct Classified {
        TColor color;
        TTileKind kind;
    };
    constexpr int SlotBits = 6;
    std::array<Classified, 1 << SlotBits> classified;
    classified.fill({InvalidColor, TileKindOf(InvalidColor)});
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TColor color = ColorAt(colors, column, row);
            // Fibonacci hashing: the top bits of the product mix all of the colour's.
            Classified& slot = classified[(color * 0x9E3779B1u) >> (32 - SlotBits)];
            if (slot.color != color) {
                slot = {color, TileKindOf(color)};
            }
            CellAt(board, column, row) = slot.kind;
        }
    }
}

void ReadBoard(const TSurfaceView& surface, TBoard& board) {
    ReadBoard(SampleBoard(surface), board);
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

// The cells of the practice game's board, and a board of tile kinds: the
// game's own, whatever shape cornerbot gives its boards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>

#include "vision/hue.h"

namespace cornerbot::practice {

// The board is this many cells wide and high.
inline constexpr int BoardSide = 10;

// A cell of the board, column and row from 1 to 10.
struct TCell {
    int Column = 0;
    int Row = 0;

    friend bool operator==(const TCell&, const TCell&) = default;
};

// The array index of a column or row of the board. One off the board is a
// fault of the caller, which stops the program here rather than reading past
// the end.
constexpr std::size_t IndexOf(int columnOrRow) {
    if (columnOrRow < 1 || columnOrRow > BoardSide) {
        std::abort();
    }
    return static_cast<std::size_t>(columnOrRow - 1);
}

// The tile kind (1 to 4) of each cell, row 1 first, each row column 1 first;
// 0 where no tile lies.
using TKinds = std::array<std::array<TTileKind, BoardSide>, BoardSide>;

constexpr TTileKind& KindAt(TKinds& kinds, TCell cell) {
    return kinds[IndexOf(cell.Row)][IndexOf(cell.Column)];
}
constexpr TTileKind KindAt(const TKinds& kinds, TCell cell) {
    return kinds[IndexOf(cell.Row)][IndexOf(cell.Column)];
}

}  // namespace cornerbot::practice

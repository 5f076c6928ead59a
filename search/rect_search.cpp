// The rectangle search: 17 near-square sizes, largest first.
//
// A size is a pair of spans (A, B), A ≥ B, starting at (9, 9); after each
// size, whichever span lowers the area less is reduced, which keeps A equal
// to B or B + 1. The first orientation puts A across and B down, the second
// (tried only when A ≠ B) B across and A down.
//
// Each orientation is tried at every placement where it fits on the board:
// the first at left columns 1 to 10 − A and top rows 1 to 10 − B, the second
// at left columns 1 to 10 − B and top rows 1 to 10 − A. (Walking the second
// orientation over the first one's columns would never try a B-across
// rectangle whose right corners lie in column 10, and the search would report
// nothing on a board that has one.) Ties go to the earlier size, then the
// smaller top row, then the smaller left column, then the first orientation.
//
// The search ends at the first match and reports a miss to its caller
// instead of telling the user itself, so it stays computation on the board.
//
// The search reads a packed copy of the board rather than the board itself.
// A search that fails tries all 765 placements, and walking them one by one
// spends nearly all its time on placements whose corners differ at the first
// comparison. Packed, the board is, for each distance d between two rows, the
// set of cells whose kind the cell d rows below shares, one bit a cell in two
// machine words. A size's placements whose left corners share a kind down the
// rectangle and whose right corners do too are then a few shifts and ands of
// one such set, for all placements at once; only the few placements left
// compare a top corner with the other. A cell's bit is 10 × (row − 1) +
// (column − 1), so the lowest bit left is the placement the walk reaches
// first. The set of a distance is packed when the first size that spans it
// comes up, so a search that finds a large rectangle packs little.

#include "search/rect_search.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cornerbot {

namespace {

constexpr int CellCount = BoardSize * BoardSize;

// A set of the board's cells, cell (c, r) as bit 10 × (r − 1) + (c − 1).
struct CellSet {
    std::uint64_t low = 0;   // bits 0 to 63
    std::uint64_t high = 0;  // bits 64 to 99
};

constexpr CellSet operator&(CellSet x, CellSet y) {
    return {x.low & y.low, x.high & y.high};
}
constexpr CellSet operator|(CellSet x, CellSet y) {
    return {x.low | y.low, x.high | y.high};
}
// The set moved n cells towards cell 0, 0 < n < 64: cell i of the result is
// cell i + n of x.
constexpr CellSet operator>>(CellSet x, int n) {
    return {x.low >> n | x.high << (64 - n), x.high >> n};
}
constexpr bool IsEmpty(CellSet x) {
    return (x.low | x.high) == 0;
}
constexpr int Lowest(CellSet x) {
    return x.low != 0 ? std::countr_zero(x.low) : 64 + std::countr_zero(x.high);
}
// The lowest cell of x alone.
constexpr CellSet LowestAlone(CellSet x) {
    return x.low != 0 ? CellSet{x.low & (~x.low + 1), 0} : CellSet{0, x.high & (~x.high + 1)};
}
constexpr CellSet WithoutLowest(CellSet x) {
    return x.low != 0 ? CellSet{x.low & (x.low - 1), x.high} : CellSet{0, x.high & (x.high - 1)};
}
constexpr CellSet WithCell(CellSet x, int cell) {
    return cell < 64 ? CellSet{x.low | std::uint64_t{1} << cell, x.high}
                     : CellSet{x.low, x.high | std::uint64_t{1} << (cell - 64)};
}

// Cells 0 to n − 1, 0 ≤ n < 128.
constexpr CellSet FirstCells(int n) {
    constexpr std::uint64_t All = ~std::uint64_t{0};
    return n < 64 ? CellSet{(std::uint64_t{1} << n) - 1, 0}
                  : CellSet{All, (std::uint64_t{1} << (n - 64)) - 1};
}

// For each span s, the cells of every row whose column lies s or more
// columns left of column 10: where a rectangle s across can have its left
// corners.
constexpr std::array<CellSet, BoardSize> LeftOfSpan = [] {
    std::array<CellSet, BoardSize> cells{};
    for (std::size_t span = 1; span < BoardSize; ++span) {
        for (int cell = 0; cell < CellCount; ++cell) {
            if (cell % BoardSize + static_cast<int>(span) < BoardSize) {
                cells[span] = WithCell(cells[span], cell);
            }
        }
    }
    return cells;
}();

// The spans of a size, a ≥ b.
struct Size {
    int a;
    int b;
};

// The 17 sizes in the order they are tried.
constexpr std::array<Size, 17> Sizes = [] {
    std::array<Size, 17> sizes{};
    int a = BoardSize - 1;
    int b = BoardSize - 1;
    for (Size& size : sizes) {
        size = {a, b};
        if ((a - 1) * b > (b - 1) * a) {
            --a;
        } else {
            --b;
        }
    }
    return sizes;
}();

// The board's cells in the order of their bits, and room behind them for the
// last read of eight.
using PackedCells = std::array<TTileKind, CellCount + 8>;

TTileKind KindAt(const PackedCells& cells, int cell) {
    return cells[static_cast<std::size_t>(cell)];
}

std::uint64_t EightCells(const PackedCells& cells, int first) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, &cells[static_cast<std::size_t>(first)], sizeof eight);
    return eight;
}

// Bit i set where byte i of x is 0. The sum sets the high bit of each byte
// whose low seven bits are not all 0, and carries into no other byte; the
// multiplication gathers the eight high bits into the top byte.
std::uint64_t ZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t highBits = ~(((x & Low7) + Low7) | x | Low7);
    return ((highBits >> 7) * 0x0102040810204080) >> 56;
}

// The cells whose kind the cell `down` rows below shares; none in the last
// `down` rows.
CellSet SameKindBelow(const PackedCells& cells, int down) {
    const int pairs = CellCount - BoardSize * down;
    CellSet same;
    for (int first = 0; first < pairs; first += 8) {
        const std::uint64_t equal =
            ZeroBytes(EightCells(cells, first) ^ EightCells(cells, first + BoardSize * down));
        if (first < 64) {
            same.low |= equal << first;
        } else {
            same.high |= equal << (first - 64);
        }
    }
    return same & FirstCells(pairs);
}

// The top-left corners of the rectangles `across` wide whose left corners
// share a kind and whose right corners share a kind, given the cells that
// share their kind with the cell the rectangle's height below.
CellSet SidesMatch(CellSet sameBelow, int across) {
    return sameBelow & (sameBelow >> across) & LeftOfSpan[static_cast<std::size_t>(across)];
}

// The top-left corners among `corners` whose kind the cell `across` columns
// right shares.
CellSet TopsMatch(const PackedCells& cells, CellSet corners, int across) {
    CellSet match;
    for (; !IsEmpty(corners); corners = WithoutLowest(corners)) {
        const int cell = Lowest(corners);
        if (KindAt(cells, cell + across) == KindAt(cells, cell)) {
            match = match | LowestAlone(corners);
        }
    }
    return match;
}

TRect RectangleAt(int cell, int across, int down) {
    const int column = cell % BoardSize + 1;
    const int row = cell / BoardSize + 1;
    return TRect{column, row, column + across, row + down};
}

}  // namespace

std::optional<TRect> FindRectangle(const TBoard& board) {
    PackedCells cells{};
    static_assert(sizeof board == CellCount, "a board is its cells, row 1 first");
    std::memcpy(cells.data(), &board, sizeof board);
    // sameBelow[d] is made for the first size whose smaller span is d; its
    // larger span is d too or the smaller span of the size before.
    std::array<CellSet, BoardSize> sameBelow{};
    int smallestMade = BoardSize;
    for (const auto [a, b] : Sizes) {
        if (b < smallestMade) {
            sameBelow[static_cast<std::size_t>(b)] = SameKindBelow(cells, b);
            smallestMade = b;
        }
        const CellSet first = TopsMatch(cells, SidesMatch(sameBelow[static_cast<std::size_t>(b)], a), a);
        const CellSet second =
            a == b ? CellSet{} : TopsMatch(cells, SidesMatch(sameBelow[static_cast<std::size_t>(a)], b), b);
        const CellSet both = first | second;
        if (!IsEmpty(both)) {
            const int cell = Lowest(both);
            const bool firstOrientation = !IsEmpty(LowestAlone(both) & first);
            return firstOrientation ? RectangleAt(cell, a, b) : RectangleAt(cell, b, a);
        }
    }
    return std::nullopt;
}

}  // namespace cornerbot

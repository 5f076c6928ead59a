// The boards the tests play and search, as the game draws them, shared by
// the play loop's tests, the record's and the benchmark of the search.
#pragma once

#include <string>
#include <vector>

#include "vision/board.h"

namespace cornerbot::test {

// A board as the game draws it: 10 strings of 10 digits, row 1 first; each
// digit is the tile kind of a cell, 0 for a cell the game shows in no tile
// colour.
using Kinds = std::vector<std::string>;

// No four cells of one kind at the corners of any rectangle the search tries.
inline const Kinds NoRectangle = {
    "2212131344", "1333421333", "1112443342", "3134112321", "4344411234",
    "4334214132", "3241323123", "2214431324", "3411141324", "1441312414",
};
// The same with one block of 2 × 2 cells of kind 2 at (4, 6): its corners are
// the board's only equal ones, so the move is 4 6 5 7.
inline const Kinds Block46 = {
    "2212131344", "1333421333", "1112443342", "3134112321", "4344411234",
    "4332214132", "3242223123", "2214431324", "3411141324", "1441312414",
};
inline const Kinds OneKind(10, "1111111111");
// A full board but for cell (10, 10), which shows in no tile colour.
inline const Kinds EmptyLastCell = {
    "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
    "1111111111", "1111111111", "1111111111", "1111111111", "1111111110",
};

// The kind digit of cell (column, row), both from 1.
inline char KindAt(const Kinds& kinds, int column, int row) {
    return kinds[CellIndex(row)][CellIndex(column)];
}

// The board the search reads where the game draws kinds.
inline TBoard BoardOf(const Kinds& kinds) {
    TBoard board{};
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            CellAt(board, column, row) = static_cast<TTileKind>(KindAt(kinds, column, row) - '0');
        }
    }
    return board;
}

}  // namespace cornerbot::test

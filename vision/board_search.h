// Looking for the board near its usual place in a capture of the game
// window. The game draws its board at a fixed place of its client area, and
// how far that lies from the window's outer corner depends on the frame the
// system draws: invisible resize borders, a taller caption, a larger caption
// font, a classic theme.
#pragma once

#include "vision/board.h"
#include "vision/capture_image.h"
#include "vision/rect.h"

namespace cornerbot {

// How far from its usual place, in x and in y, the board is looked for. A
// frame of Windows 10 or 11 (7 or 8 pixels of resize border a side, a 31-pixel
// caption) moves it by less than 10, a caption font at 150 % or a menu bar
// wrapped onto two lines by about 20, a padded border by up to 15: 48 holds
// any two of them together, and keeps the search within the part of the
// capture the record keeps (400 × 450).
inline constexpr int BoardSearchReach = 48;

// The offsets are tried half a cell farther, so that the places that read as
// a board within reach are seen whole: a tile is no wider than a cell, and
// the middle of a block cut at the reach would lie nearer the usual place
// than the board.
inline constexpr int BoardSearchScan = BoardSearchReach + CellPitch / 2;

// A sample point must read the same kind this far from it in x and in y: it
// lies inside a tile, not on its edge or in the gap between two tiles.
inline constexpr int TileInsideMargin = 3;

// The capture's top-left part that the search reads: every point of a board
// within reach, and the points one cell beyond its edges.
inline constexpr int BoardSearchWidth = SamplePoint(BoardSize + 1, 1, {BoardSearchScan, 0}).x + 1;
inline constexpr int BoardSearchHeight = SamplePoint(1, BoardSize + 1, {0, BoardSearchScan}).y + 1;

enum class BoardSearchOutcome {
    Found,
    NoneHolds,    // no offset within reach reads as the board, or the block's middle lies past it
    NotOneBlock,  // the offsets that do lie apart: no one board
};

struct BoardSearchResult {
    BoardSearchOutcome outcome = BoardSearchOutcome::NoneHolds;
    // Found: the middle of the offsets that read as the board.
    TPoint offset;
    friend bool operator==(const BoardSearchResult&, const BoardSearchResult&) = default;
};

// The offset of the board from its usual place, within BoardSearchReach each
// way. An offset reads as the board when all 100 sample points read as tiles,
// each the same kind TileInsideMargin pixels away in x and in y; the points
// one cell beyond each edge that lie in the capture read as no tile (so a
// board moved by a whole cell is not taken); and all 100 points lie inside
// clientArea, the game window's client area counted from the capture's
// top-left pixel. The offsets that hold form one block, each reached from
// the others through neighbours that hold; the middle of its ranges of dx and
// of dy (rounded down) is the board's, and lies within BoardSearchReach.
BoardSearchResult FindBoardNear(const CaptureImage& capture, const TRect& clientArea);

}  // namespace cornerbot

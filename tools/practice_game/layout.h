// Where things lie in the practice game's window. The board keeps one place
// in the client area, as a Flash movie does inside the player's window, so
// its place on the screen moves with the frame and menu bar the system draws
// around it. Every coordinate here is counted from the client area's top-left
// corner.
#pragma once

#include <optional>

#include "tools/practice_game/cells.h"
#include "vision/rect.h"

namespace cornerbot::practice {

// The client area: the board and a score line under it, with a margin.
inline constexpr int ClientWidth = 312;
inline constexpr int ClientHeight = 346;

// The window's outer size under the frame Wine draws by default: a sizeable
// frame of 4 pixels, the caption down to 23 pixels from the top and a menu
// bar of 19, so that the client area starts 4, 42 from the outer top-left
// corner. There the centre of cell (c, r) lies at 31 + 28 (c - 1),
// 79 + 28 (r - 1) from the outer top-left corner, where cornerbot reads and
// clicks the board at its usual place.
inline constexpr int WindowWidth = 320;
inline constexpr int WindowHeight = 392;

// The centre of cell (1, 1), and the distance between neighbouring cells.
inline constexpr int FirstCentreX = 27;
inline constexpr int FirstCentreY = 37;
inline constexpr int CellPitch = 28;

// Tiles are smaller than the pitch, so a point off its tile reads the grey
// ground between them.
inline constexpr int TileSize = 24;

// The cell whose square of CellPitch × CellPitch pixels, centred on the
// cell's centre, holds the client point (x, y); nullopt off the board. The
// squares tile the board without gaps, so a click between two tiles still
// counts for the nearer one.
std::optional<TCell> CellAtClientPoint(int x, int y);

// The square of the cell's tile, Right and Bottom exclusive as in Win32's
// RECT. The cell's centre lies at (TileSize / 2, TileSize / 2) inside it.
TRect TileRectOf(TCell cell);

// From the top-left corner of the first tile to the bottom-right one of the
// last: where "Game over" shows.
inline constexpr TRect BoardRect{FirstCentreX - TileSize / 2, FirstCentreY - TileSize / 2,
                                 FirstCentreX + CellPitch*(BoardSide - 1) + TileSize / 2,
                                 FirstCentreY + CellPitch*(BoardSide - 1) + TileSize / 2};

// The line under the board that shows the score, clear of every cell's
// centre.
inline constexpr TRect ScoreLineRect{FirstCentreX - CellPitch / 2, FirstCentreY + CellPitch* BoardSide - 6,
                                     FirstCentreX + CellPitch* BoardSide - CellPitch / 2,
                                     FirstCentreY + CellPitch* BoardSide + 14};

}  // namespace cornerbot::practice

// Test helper: where the practice game shows its board, written as measured
// on its window, never read from the game's own layout.
#pragma once

#include <windows.h>

namespace cornerbot::practice::shown {

// The client area's size, whatever frame the system draws around it.
inline constexpr int ClientWidth = 312;
inline constexpr int ClientHeight = 346;

// The centre of cell (column, row), counted from the client area's top-left
// corner.
constexpr int CentreX(int column) {
    return 27 + 28 * (column - 1);
}
constexpr int CentreY(int row) {
    return 37 + 28 * (row - 1);
}

// A tile's pixels run from 12 before its centre to 11 after it, in x and in
// y; the ground shows between tiles.
inline constexpr int TileBefore = 12;
inline constexpr int TileAfter = 11;

// The client area's top-left corner counted from the outer one, under the
// frame Wine draws by default: a sizeable frame of 4 pixels, the caption
// down to 23 pixels from the top and a menu bar of 19.
inline constexpr POINT WineClientOrigin{4, 42};

}  // namespace cornerbot::practice::shown

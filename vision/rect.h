// The board's and the screen's geometry: a cell of the board by its 1-based
// column and row; a point, and a rectangle given by its four edges, as
// Win32's POINT and RECT: a window's outer rectangle in screen pixels, or a
// cell rectangle whose Left and Right are the columns and Top and Bottom the
// rows of its four corner cells.
#pragma once

#include <cstdint>

namespace cornerbot {

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

// Whether point lies in rect, its right and bottom edges outside, as Win32's
// PtInRect.
constexpr bool Contains(const TRect& rect, TPoint point) {
    return point.x >= rect.Left && point.x < rect.Right && point.y >= rect.Top && point.y < rect.Bottom;
}

}  // namespace cornerbot

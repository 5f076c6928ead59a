// Test helper: a 32-bit top-down DIB to capture a window into and read its
// board from.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "tests/practice_game/shown.h"
#include "tools/practice_game/cells.h"
#include "vision/hue.h"
#include "win32/handles_win.h"

namespace cornerbot::practice {

class Capture {
public:
    Capture(int width, int height)
        : width_(width),
          height_(height),
          dc_(CreateCompatibleDC(nullptr)),
          bitmap_(TopDownDib(dc_.Get(), width, height, &bits_)),
          selection_(dc_.Get(), bitmap_.Get()) {}
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    HDC Dc() const { return dc_.Get(); }

    // What cornerbot does under Wine, where PrintWindow draws nothing across
    // processes: copies the window, frame included, from the screen.
    void CopyFromScreen(HWND window) {
        const WindowDc windowDc(window, WindowDc::Area::Window);
        BitBlt(dc_.Get(), 0, 0, width_, height_, windowDc.Get(), 0, 0, SRCCOPY);
        GdiFlush();
    }

    // The tile kind at each cell's centre, the client area's top-left corner
    // lying at clientOrigin in the capture: the kinds the board shows.
    TKinds KindsAt(POINT clientOrigin) const {
        TKinds kinds{};
        for (int row = 1; row <= BoardSide; ++row) {
            for (int column = 1; column <= BoardSide; ++column) {
                KindAt(kinds, {column, row}) = TileKindOf(
                    PixelAt(clientOrigin.x + shown::CentreX(column), clientOrigin.y + shown::CentreY(row)));
            }
        }
        return kinds;
    }

    // The colour at (x, y), or InvalidColor outside the capture.
    TColor PixelAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return InvalidColor;
        }
        GdiFlush();
        const auto* const pixel =
            static_cast<const std::uint8_t*>(bits_) + (std::ptrdiff_t{y} * width_ + x) * 4;
        // A DIB keeps blue, green and red in that order.
        return MakeColor(pixel[2], pixel[1], pixel[0]);
    }

private:
    static HBITMAP TopDownDib(HDC dc, int width, int height, void** bits) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    }

    int width_;
    int height_;
    // TopDownDib sets bits_ as bitmap_ is made. The members end in reverse
    // order: the bitmap is taken out of the DC, deleted, and then the DC.
    void* bits_ = nullptr;
    UniqueMemoryDc dc_;
    UniqueBitmap bitmap_;
    SelectionGuard selection_;
};

}  // namespace cornerbot::practice

// The capture surface: the bitmap that receives each capture of the game
// window, that the main window shows as Image1's picture and that board
// reading samples directly.
#pragma once

#include <windows.h>

#include "vision/board.h"
#include "win32/handles_win.h"

namespace cornerbot {

// A 32-bit top-down DIB section selected into a memory device context, so
// that GDI draws into it and its pixels can be read in place. Empty (0 × 0,
// no bitmap) until the first Resize.
class CaptureSurface {
public:
    CaptureSurface() = default;
    CaptureSurface(const CaptureSurface&) = delete;
    CaptureSurface& operator=(const CaptureSurface&) = delete;
    ~CaptureSurface();

    // Makes the surface width × height pixels, anew (its pixels black) when
    // its size differs; a width or height of 0 or less leaves it empty.
    // Throws Win32Error when the system has no room for the bitmap.
    void Resize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The device context the bitmap is selected into; nullptr while empty.
    HDC Dc() const { return bitmap_ ? dc_.Get() : nullptr; }
    // Valid until the next Resize. Call GdiFlush after drawing before reading.
    TSurfaceView View() const;
    // Paints every pixel the grey that reads as no tile.
    void FillGrey();

private:
    void Release();

    UniqueMemoryDc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ stockBitmap_ = nullptr;  // the DC's own bitmap, put back before the DIB goes
    void* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace cornerbot

// What the Win32 tests share beside the desktop driver: a window of known
// colours that records the clicks it gets, reading pixels of windows, and
// counting GDI and USER objects.
#pragma once

#include <windows.h>

#include "tests/support/desktop_driver_win.h"
#include "win32/handles_win.h"
#include "win32/window_win.h"

namespace cornerbot::test {

// A top-level window with a fixed frame whose client area is painted in
// squares of 40 pixels, each of the colour ColorAt gives, and which records
// the client points of the last left press and release.
class ColourWindow final : public WindowBase {
public:
    ColourWindow(const wchar_t* title, int left, int top, int width, int height);
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;
    ~ColourWindow() override;

    static constexpr int Square = 40;
    // The colour painted at client point (x, y).
    static COLORREF ColorAt(int x, int y);

    // The client area's top-left corner, counted from the outer top-left one.
    POINT ClientOffset() const;

    bool pressed = false;
    bool released = false;
    POINT pressPoint{};
    POINT releasePoint{};

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A top-level window of one solid colour.
class SolidWindow final : public WindowBase {
public:
    SolidWindow(const wchar_t* title, COLORREF color, int left, int top, int width, int height);
    SolidWindow(const SolidWindow&) = delete;
    SolidWindow& operator=(const SolidWindow&) = delete;
    ~SolidWindow() override;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    UniqueBrush brush_;
};

// The colour of a window's client pixel as it is on the window's surface.
COLORREF ClientPixel(HWND window, int x, int y);

// A reading of the process's GDI or USER objects (GR_GDIOBJECTS,
// GR_USEROBJECTS): equal readings mean the same number of objects in use.
// Wine's GetGuiResources answers 0, so there the free entries of the handle
// table are counted by filling it up and emptying it again.
long GuiObjectReading(DWORD kind);

}  // namespace cornerbot::test

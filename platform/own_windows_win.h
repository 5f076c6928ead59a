// Where a copy of the game from the screen shows cornerbot's own windows
// though the Z order says the game lies in front of them.
//
// With no window manager, Wine raises a window on the X screen only when a
// change of the Z order makes it the frontmost: cornerbot's window put
// behind the game while a third window lies in front of it goes on lying
// over the game on the screen. The screen copy then holds cornerbot's own
// picture, and a click there lands on cornerbot's window, while
// WindowFromPoint, which follows the Z order, says the game is there.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/capture_surface_win.h"
#include "vision/rect.h"

namespace cornerbot {

// A window the Z order puts in front of the game; its part of the copy is
// blackened.
struct WindowInFront {
    HWND window = nullptr;
    TRect rect;  // outer rectangle, screen pixels
};

// A part of the copy where the screen showed one of cornerbot's windows.
struct OwnWindowShown {
    HWND window = nullptr;
    TRect screenArea;  // screen pixels
};

// The own windows the latest screen copy of the game showed, found by
// comparing the copy with each window's own picture.
class OwnWindowsShown {
public:
    // Looks at the visible top-level windows of the calling thread (all of
    // cornerbot's windows are its UI thread's) that the Z order puts behind
    // game. capture holds the copy of the screen of game, whose outer
    // rectangle is windowRect, in its part onScreen (capture pixels);
    // inFront are the windows in front of game, whose parts of the copy say
    // nothing of what lies behind them. Forgets what an earlier copy showed.
    // Throws Win32Error when the system has no room for a window's picture.
    void Find(HWND game,
              const TRect& windowRect,
              const TRect& onScreen,
              const TSurfaceView& capture,
              const std::vector<WindowInFront>& inFront);

    // Until the next copy, none was shown.
    void Forget();

    // The own windows the copy showed, the frontmost first.
    const std::vector<OwnWindowShown>& Shown() const { return shown_; }

    // Where the Z order says the game of the copy lies (rootThere, the root
    // of the window WindowFromPoint gives, is that game), the own window the
    // copy showed at the screen point; rootThere where it showed none.
    HWND WindowAt(HWND rootThere, POINT point) const;

private:
    HWND game_ = nullptr;
    std::vector<OwnWindowShown> shown_;
    // Each own window's picture in turn, as the window drew it.
    CaptureSurface picture_;
};

}  // namespace cornerbot

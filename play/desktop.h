// The game's side of a turn, as the play loop sees it: the desktop's windows,
// the capture, the system mouse and the thread's pauses.
//
// Implemented over Win32 by Win32Desktop (platform/desktop_win.h) and, for
// the tests, by the scripted platform (tests/unit/scripted_platform.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vision/board.h"
#include "vision/capture_image.h"
#include "vision/rect.h"

namespace cornerbot {

// A top-level window of the desktop; 0 is no window.
using WindowHandle = std::uintptr_t;

// How the system scales coordinates and drawing for a monitor's dpi.
enum class TDpiAwareness {
    Unknown,  // the system does not say (before Windows 10 1607)
    Unaware,  // scaled by the system: 96 dpi whatever the monitor's
    SystemAware,
    PerMonitorAware,
};

// What the system says of the scaling of cornerbot's thread and of the game's
// window, and the dpi of the monitor the game lies on (0: unknown).
struct TScaling {
    TDpiAwareness cornerbot = TDpiAwareness::Unknown;
    TDpiAwareness game = TDpiAwareness::Unknown;
    int monitorDpi = 0;
    friend bool operator==(const TScaling&, const TScaling&) = default;
};

// The integrity levels (the mandatory label's RID: 0x2000 medium, 0x3000
// high) of cornerbot's process and the game's; nullopt where the system does
// not say. The system drops input sent to a window of a higher level.
struct TRights {
    std::optional<std::uint32_t> cornerbot;
    std::optional<std::uint32_t> game;
    // The game's process could not be opened to read its level, as when it
    // runs with higher rights than cornerbot.
    bool gameClosed = false;
    friend bool operator==(const TRights&, const TRights&) = default;
};

// How a window answered a message that asks for nothing.
enum class TAnswer {
    Answered,
    NoAnswer,  // its thread is hung or busy past the wait
    Gone,      // the window no longer exists
};

// The way a capture got the window's picture.
enum class CaptureWay {
    // The window drew itself (PrintWindow).
    PrintWindow,
    // The window drew itself with the content the system composes for it
    // (PrintWindow with PW_RENDERFULLCONTENT).
    PrintWindowFullContent,
    // What the screen shows of it was copied.
    ScreenCopy,
};

// The game's side of a turn. A failure of the platform (no memory, no bitmap,
// input the system refused) is thrown as an exception derived from
// std::exception.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The frontmost visible top-level window whose whole title is title
    // (UTF-8, case included), preferring one that is not minimised; or 0.
    virtual WindowHandle FindWindowByTitle(std::string_view title) = 0;

    // How many visible top-level windows have title as their whole title,
    // minimised ones included: the lookup above finds one of them.
    virtual int CountWindowsByTitle(std::string_view title) = 0;

    // The window's outer rectangle in screen pixels, frame included, or
    // nullopt when the window no longer exists.
    virtual std::optional<TRect> MeasureWindow(WindowHandle window) = 0;

    virtual bool IsMinimized(WindowHandle window) = 0;

    // Whether the window's thread answers a message that asks for nothing,
    // waiting for it a while at most; dispatches nothing meanwhile.
    virtual TAnswer AskWindow(WindowHandle window) = 0;

    // Makes the capture surface width × height pixels (anew when its size
    // differs, which frees the old pixels), fills it grey and draws the whole
    // window into it with the window's outer top-left corner at (0, 0); what
    // the window does not draw stays grey. A way that drew nothing, its sample
    // points (the board moved by boardOffset) all of one colour that is no
    // tile, may be followed by another. The way that gave the picture; nullopt
    // when the system could not capture the window at all, as when it has
    // gone: the surface then holds no capture until the next one succeeds.
    virtual std::optional<CaptureWay> CaptureWindow(WindowHandle window,
                                                    int width,
                                                    int height,
                                                    TPoint boardOffset) = 0;

    // The colours of the cells' sample points, the board moved by
    // boardOffset from its usual place, in the capture surface as it is now,
    // InvalidColor beyond its size: a copy, whichever capture (of this run or
    // of a run nested in it) made the surface. nullopt when it holds no
    // capture: none has been made, or the last one failed.
    virtual std::optional<BoardColors> SampleCapture(TPoint boardOffset) = 0;

    // The window's client area in screen pixels, or nullopt when the window
    // no longer exists.
    virtual std::optional<TRect> ClientArea(WindowHandle window) = 0;

    // The top-level window (a child's root ancestor) that lies at the screen
    // point, the desktop's own where no other does; 0 off the screen.
    virtual WindowHandle WindowAt(TPoint point) = 0;

    // The frontmost top-level window that the latest capture of window shows
    // over it at the screen point, click-through or not: one that lies in
    // front of it there, visible and not wholly transparent, as a copy from
    // the screen shows it; 0 where none does, and for a capture that the
    // window drew itself, which shows no other window.
    virtual WindowHandle WindowShownOver(WindowHandle window, TPoint point) = 0;

    // Whether the screen point lies on a monitor.
    virtual bool OnScreen(TPoint point) = 0;

    // How the system scales the game's window and cornerbot's coordinates.
    virtual TScaling ScalingOf(WindowHandle window) = 0;
    // The rights of the game's process and cornerbot's.
    virtual TRights RightsOf(WindowHandle window) = 0;

    // The system mouse. A move or a click that the system refuses (input
    // blocked, a locked desktop) is a failure of the platform and throws:
    // the click must not land anywhere else. A move the system accepts may
    // still leave the cursor elsewhere (a program has confined it).
    virtual void MoveCursor(int x, int y) = 0;
    // Where the cursor is now; nullopt when the system cannot tell (a
    // locked desktop, say).
    virtual std::optional<TPoint> CursorPosition() = 0;
    // Presses and releases the button the game receives as its left one,
    // as one input: nothing else comes between.
    virtual void ClickLeftButton() = 0;

    // Blocks the thread, dispatching nothing.
    virtual void Pause(std::uint32_t milliseconds) = 0;

    // A copy of the capture surface's top-left part, up to maxWidth ×
    // maxHeight pixels; nullopt when it holds no capture.
    virtual std::optional<CaptureImage> CopyCapture(int maxWidth, int maxHeight) = 0;
};

}  // namespace cornerbot

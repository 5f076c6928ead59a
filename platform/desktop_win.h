// The game's side of a turn over Win32: window lookup, measuring and capture,
// the system mouse and the thread's pauses; and what the record of a run
// reads of the desktop itself.
#pragma once

#include <vector>

#include "platform/capture_surface_win.h"
#include "platform/own_windows_win.h"
#include "play/desktop.h"
#include "record/run_record.h"
#include "win32/wine_win.h"

namespace cornerbot {

// How a capture gets the window's picture.
enum class CaptureMethod {
    // The window draws itself into the surface, frame included, even where
    // another window covers it (Windows). A picture that shows nothing (a
    // window the system composes, which PrintWindow alone leaves undrawn) is
    // taken again with the composed content, then from the screen when the
    // screen shows the game.
    PrintWindow,
    // Its part on the screen copied from the screen, frame offset right;
    // what lies off the screen or under another window shows as black (Wine,
    // where PrintWindow of another process's window draws nothing).
    ScreenCopy,
};

// PrintWindow on Windows, ScreenCopy under Wine; PrintWindow under Wine too
// when the environment variable CORNERBOT_CAPTURE_METHOD says "print window"
// (for the tests, which play through the way Windows captures). Read once, at
// the first call.
CaptureMethod DefaultCaptureMethod();

// The system call that has a window draw itself. A seam: the tests make it
// draw nothing, black or fail, as Windows does for some windows and Wine for
// none of this process's.
struct CaptureCalls {
    decltype(&PrintWindow) printWindow = &PrintWindow;
};

// The system calls that move the cursor and press its button. A seam: the
// tests make the system refuse them, or swap the buttons, which no test can
// make it do for real.
struct InputCalls {
    decltype(&SetCursorPos) setCursorPos = &SetCursorPos;
    decltype(&SendInput) sendInput = &SendInput;
    decltype(&GetSystemMetrics) getSystemMetrics = &GetSystemMetrics;
    // Windows swaps injected buttons as it swaps the mouse's own for a
    // left-handed user; Wine does not.
    bool swapsInjectedButtons = !RunningUnderWine();
};

// The system call that opens the game's process to read its rights. A seam:
// the tests make it refuse, as for a process of higher rights.
struct ProcessCalls {
    decltype(&OpenProcess) openProcess = &OpenProcess;
};

// The system call that tells the window at a screen point. A seam: the
// tests make it answer a window where Wine's answers none (beyond the
// screen's edge), as Windows may.
struct PointCalls {
    decltype(&WindowFromPoint) windowFromPoint = &WindowFromPoint;
};

// Cursor moves and button presses that the system refuses (input blocked by
// another program, a locked desktop, a window of a higher integrity level
// under the cursor) throw Win32Error, which ends the run in the error box.
class Win32Desktop final : public Desktop, public DesktopFacts {
public:
    // Captures go into surface, which its owner (the host) keeps and the main
    // window shows.
    explicit Win32Desktop(CaptureSurface& surface,
                          CaptureMethod method = DefaultCaptureMethod(),
                          InputCalls input = {},
                          ProcessCalls process = {},
                          CaptureCalls capture = {},
                          PointCalls point = {});

    WindowHandle FindWindowByTitle(std::string_view title) override;
    int CountWindowsByTitle(std::string_view title) override;
    std::optional<TRect> MeasureWindow(WindowHandle window) override;
    bool IsMinimized(WindowHandle window) override;
    TAnswer AskWindow(WindowHandle window) override;
    std::optional<CaptureWay> CaptureWindow(WindowHandle window,
                                            int width,
                                            int height,
                                            TPoint boardOffset) override;
    std::optional<BoardColors> SampleCapture(TPoint boardOffset) override;
    std::optional<TRect> ClientArea(WindowHandle window) override;
    WindowHandle WindowAt(TPoint point) override;
    WindowHandle WindowShownOver(WindowHandle window, TPoint point) override;
    bool OnScreen(TPoint point) override;
    void MoveCursor(int x, int y) override;
    std::optional<TPoint> CursorPosition() override;
    void ClickLeftButton() override;
    TScaling ScalingOf(WindowHandle window) override;
    TRights RightsOf(WindowHandle window) override;
    void Pause(std::uint32_t milliseconds) override;

    std::string WindowClassOf(WindowHandle window) override;
    std::string FrameFactsOf(WindowHandle window) override;
    std::optional<CaptureImage> CopyCapture(int maxWidth, int maxHeight) override;

private:
    std::optional<CaptureWay> PrintOrTakeOtherwise(HWND window, TPoint boardOffset);
    bool Take(HWND window, CaptureWay way);
    bool ShowsNothing(TPoint boardOffset) const;
    bool ScreenShowsGame(HWND window, TPoint boardOffset);
    bool CopyFromScreen(HWND window, const TRect& windowRect);

    CaptureSurface& surface_;
    CaptureMethod method_;
    InputCalls input_;
    ProcessCalls process_;
    CaptureCalls capture_;
    PointCalls point_;
    // Whether the surface holds a capture: from a capture that succeeded to
    // the start of the next one.
    bool holdsCapture_ = false;
    // Where the latest screen copy showed cornerbot's own windows over the game.
    OwnWindowsShown ownWindows_;
    // The windows the latest screen copy showed over the window it copied,
    // not wholly transparent ones; a handle is a value, safe to keep.
    std::vector<WindowInFront> shownOver_;
    HWND captured_ = nullptr;
    // The way that gave the latest capture's picture, while it holds one.
    std::optional<CaptureWay> capturedBy_;
    // The virtual screen, read again at each capture: a change of the
    // monitors between a capture and its clicks is seen at the next one, and
    // the click points are on a monitor by then or the turn stops.
    TRect screen_;
};

}  // namespace cornerbot

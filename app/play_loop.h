// The run that "Go" starts: turn after turn, look up the game window, capture
// it, read the board, choose a move, log it and click its corners.
//
// Portable: every platform call goes through Desktop (the game's side) or
// MainWindow (the user's side), so tests can script a whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot {

// A top-level window of the desktop; 0 is no window.
using WindowHandle = std::uintptr_t;

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// How a window answered a message that asks for nothing.
enum class TAnswer {
    Answered,
    NoAnswer,  // its thread is hung or busy past the wait
    Gone,      // the window no longer exists
};

// The game's side of a turn. A failure of the platform (no memory, no bitmap)
// is thrown as an exception derived from std::exception.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The frontmost visible top-level window whose whole title is title
    // (UTF-8, case included), preferring one that is not minimised; or 0.
    virtual WindowHandle FindWindowByTitle(std::string_view title) = 0;

    // The window's outer rectangle in screen pixels, frame included, or
    // nullopt when the window no longer exists.
    virtual std::optional<TRect> MeasureWindow(WindowHandle window) = 0;

    virtual bool IsMinimized(WindowHandle window) = 0;

    // Whether the window's thread answers a message that asks for nothing,
    // waiting for it a while at most; dispatches nothing meanwhile.
    virtual TAnswer AskWindow(WindowHandle window) = 0;

    // Makes the capture surface width × height pixels (anew when its size
    // differs), fills it grey, draws the whole window into it with the
    // window's outer top-left corner at (0, 0), and returns a view of its
    // pixels; what the window does not draw stays grey. The view stays valid
    // until the next capture. nullopt when the system could not capture the
    // window at all, as when it has gone.
    virtual std::optional<TSurfaceView> CaptureWindow(WindowHandle window, int width, int height) = 0;

    // The top-level window (a child's root ancestor) that lies at the screen
    // point, the desktop's own where no other does; 0 off the screen.
    virtual WindowHandle WindowAt(TPoint point) = 0;

    virtual void MoveCursor(int x, int y) = 0;
    // Where the cursor is now; nullopt when the system cannot tell (a
    // locked desktop, say).
    virtual std::optional<TPoint> CursorPosition() = 0;
    virtual void PressLeftButton() = 0;
    virtual void ReleaseLeftButton() = 0;

    // Blocks the thread, dispatching nothing.
    virtual void Pause(std::uint32_t milliseconds) = 0;
};

// The user's side: the program's main window.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    // Image1 takes this size; it shows the capture surface at its natural size.
    virtual void SetPictureSize(int width, int height) = 0;
    // Paints Image1 at once from the capture surface.
    virtual void RepaintPicture() = 0;
    // Dispatches the waiting window messages until none is left. A press of
    // "Go" among them starts a nested run from inside this call.
    virtual void DispatchMessages() = 0;
    // A modal message box (OK only) with the application title as caption;
    // returns when the user has closed it. text is UTF-8.
    virtual void ShowMessage(std::string_view text) = 0;
    // Drops the presses of "Go" that wait in the queue, undispatched.
    virtual void DropWaitingPresses() = 0;
    // The error box (error icon, OK) for an exception that ended a run.
    virtual void ShowError(std::string_view text) = 0;
    // Adds line (UTF-8) as a line of its own at the end of Memo1's text.
    virtual void AppendLogLine(std::string_view line) = 0;
    // True once the user has asked to close the main window.
    virtual bool CloseRequested() const = 0;
};

}  // namespace cornerbot

namespace cornerbot {

inline constexpr std::string_view GameWindowTitle = "Macromedia Flash Player 8";
inline constexpr std::uint32_t CornerPause = 200;  // ms after each of a move's first three clicks
inline constexpr std::uint32_t MovePause = 2000;   // ms after its fourth

// How far the cursor may be from where cornerbot left it, in x or in y,
// before the mouse counts as taken back by the user.
inline constexpr int CursorSlack = 8;
// From this many runs under way, a further press of "Go" is ignored.
inline constexpr int MaxRunDepth = 16;
// The capture's largest width and height, in pixels: a larger window is
// captured in its top-left part, which holds the board.
inline constexpr int MaxCaptureSide = 8192;

// The screen point of cell (column, row) of a game window whose outer
// rectangle is windowRect.
TPoint CellToScreen(int column, int row, const TRect& windowRect);

// Moves the cursor to (x, y), then presses and releases the left button
// there, with no pause between.
void ClickAt(Desktop& desktop, int x, int y);

// The log line of a move: "Left Top Right Bottom".
std::string LogLineOf(const TRect& foundRect);

// The play loop and the state its runs share: Board, the latest capture, the
// depth of nested runs, where the cursor was left and whether a stop is under
// way.
class PlayLoop {
public:
    PlayLoop(Desktop& desktop, MainWindow& mainWindow);

    // One run, until the game window is missing, the board is not full, a
    // stop or the platform fails; a platform exception ends this run only and
    // is shown in the error box. Reentrant: a press of "Go" at a message point
    // calls it again from inside a run. Does nothing while a stop is under
    // way or MaxRunDepth runs are.
    void Button1Click();

    // True while a run (of any depth) is under way.
    bool Running() const { return runDepth_ > 0; }

    const TBoard& Board() const { return board_; }

private:
    void Run();
    bool PlayTurn(std::optional<TRect>& foundRect);
    bool PlayMove(WindowHandle window, const TRect& foundRect, const TRect& windowRect);
    bool MouseLeftAlone();
    bool GameTakesClickAt(WindowHandle window, const TRect& windowRect, TPoint point);
    bool EmptyCellCovered(WindowHandle window, const TRect& windowRect);
    void Stop(std::string_view text);
    void Tell(std::string_view text);
    void TellError(std::string_view text);

    Desktop& desktop_;
    MainWindow& mainWindow_;
    TBoard board_{};
    TSurfaceView latestCapture_{};
    int runDepth_ = 0;
    // Where the cursor was after cornerbot last moved it; empty when the
    // user's hand had a reason to move since.
    std::optional<TPoint> cursorLeftAt_;
    // Set when a run has stopped play: every run under way ends, and presses
    // of "Go" are dropped, until the outermost run has returned.
    bool stopping_ = false;
};

}  // namespace cornerbot

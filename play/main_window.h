// The user's side of a run, as the play loop sees it: the program's main
// window with its picture, its log and its message boxes.
//
// Implemented over Win32 by TForm1 (app/form1_win.h) and, for the tests, by
// the scripted platform (tests/unit/scripted_platform.h).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "play/desktop.h"

namespace cornerbot {

// What the picture marks over the capture, each at a cell's sample point
// counted from the capture's top-left pixel: the player looks where
// cornerbot looked rather than reads a record.
struct PictureMarks {
    // The corners of the move being played, in the order they are clicked;
    // none when no move is.
    std::vector<TPoint> corners;
    // Where the run ended: a cell that is no tile, a cell or click point
    // under another window, a cell off the screen.
    std::optional<TPoint> end;

    friend bool operator==(const PictureMarks&, const PictureMarks&) = default;
};

class MainWindow {
public:
    virtual ~MainWindow() = default;

    // Image1 takes this size; it shows the capture surface at its natural size.
    virtual void SetPictureSize(int width, int height) = 0;
    // Paints Image1 at once from the capture surface, which a capture has
    // just filled, with marks over it (those of the new capture: none).
    virtual void RepaintPicture(const PictureMarks& marks) = 0;
    // Image1 shows marks over the same capture from now on, painted and put
    // on the screen at once; the capture surface stays as it was captured.
    // The window paints the marks it was last given, and keeps no others.
    virtual void MarkPicture(const PictureMarks& marks) = 0;
    // Dispatches the waiting window messages until none is left. A press of
    // "Go" among them starts a nested run from inside this call.
    virtual void DispatchMessages() = 0;
    // A modal message box (OK only) with the application title as caption;
    // returns when the user has closed it. text is UTF-8.
    virtual void ShowMessageBox(std::string_view text) = 0;
    // Drops the presses of "Go" that wait in the queue, undispatched.
    virtual void DropWaitingPresses() = 0;
    // The error box (error icon, OK) for an exception that ended a run.
    virtual void ShowErrorBox(std::string_view text) = 0;
    // Adds line (UTF-8) as a line of its own at the end of Memo1's text.
    virtual void AppendLogLine(std::string_view line) = 0;
    // True once the user has asked to close the main window.
    virtual bool CloseRequested() const = 0;
    // Whether window is this main window, a top-level window of the desktop.
    virtual bool IsMainWindow(WindowHandle window) const = 0;
    // Places the main window right behind window in the Z order, moving,
    // sizing and activating neither; true when it then lies behind it.
    virtual bool PlaceBehind(WindowHandle window) = 0;
};

}  // namespace cornerbot

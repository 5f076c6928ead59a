// A scripted desktop with one game window, and a scripted main window, for
// driving whole runs of the play loop on Linux.
//
// It keeps what the user, the game and the system see of a run: the clicks
// that reached the game and the pause after each, the log lines, the
// messages and error boxes, the picture shown and where the cursor is. A
// test changes the world at moments a user can name ("at the first message
// point of turn 2", "after the move's second click", "while 找不到！ is open")
// with At(); it never looks at the order of the calls a turn makes.
//
// The capture surface behaves as the program's: a change of size frees the
// old pixels (so that a read of them shows up under the address sanitizer),
// and a failed capture leaves it holding no capture. A capture draws only
// the surface's top-left part that the record keeps, 400 × 450, which holds
// every cell's sample point; the rest, up to 8192 pixels a side, stays black
// as it was made.
//
// A run that goes on past MaxCalls calls is a fault that would otherwise
// loop for ever: the test fails, and the call throws, which ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "play/play_loop.h"
#include "record/run_record.h"
#include "tests/support/boards.h"
#include "tests/support/expected.h"
#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot::test {

// One colour of each tile kind, at its reference hue; anything else is drawn
// grey, which reads as kind 0.
inline TColor ColorOfKind(char kind) {
    switch (kind) {
        case '1':
            return MakeColor(255, 170, 0);
        case '2':
            return MakeColor(0, 255, 0);
        case '3':
            return MakeColor(255, 0, 12);
        case '4':
            return MakeColor(0, 100, 255);
        default:
            return MakeColor(128, 128, 128);
    }
}

// Where the scripted game draws its board: the centre of cell (1, 1) from
// the window's outer top-left corner, moved by the game window's boardShift,
// and the distance between the centres of neighbouring cells. Each cell's
// tile fills the square of the pitch around its centre.
inline constexpr int FirstCentreX = 31;
inline constexpr int FirstCentreY = 79;
inline constexpr int CentrePitch = 28;

struct GameWindow {
    WindowHandle handle = 0;
    TRect rect;
    Kinds board;
    // How far the board lies from its usual place, as under a window frame
    // other than the one the usual place was measured on.
    TPoint boardShift{};
    // The client area in screen pixels; none: the window's inside a frame of
    // 4 pixels, under a caption and a menu bar 42 pixels high.
    std::optional<TRect> client{};
    bool minimized = false;
    // Hidden: the lookup and WindowAt pass it by.
    bool hidden = false;
    TAnswer answer = TAnswer::Answered;
    // The capture fails after the surface has been made, as for a window
    // that has just gone.
    bool captureFails = false;
    // The capture succeeds but draws nothing, as PrintWindow of another
    // process's window under Wine.
    bool drawsNothing = false;
    // The way the capture says gave its picture.
    CaptureWay capturedBy = CaptureWay::PrintWindow;
    // A move whose four clicks land on the corners of a rectangle of one
    // kind gets a new board, as in the game: every tile kind becomes the
    // next one (1 to 2, …, 4 to 1), which leaves the search's next move
    // where it was. A frozen game keeps its board, as one that no longer
    // repaints.
    bool frozen = false;
};

// The screen, and the top-level windows WindowAt tells apart from the game.
constexpr TRect Screen{0, 0, 1920, 1080};
constexpr WindowHandle DesktopHandle = 1;
constexpr WindowHandle CoverHandle = 99;
constexpr WindowHandle OverlayHandle = 98;
constexpr WindowHandle MainWindowHandle = 42;
// The class names WindowClassOf gives: the game's, the desktop's, a cover's.
constexpr std::string_view GameClassName = "PracticeGame";

// The game window's handle, and its outer rectangle at home, top-left at
// (100, 50), 300 × 400, and away.
inline constexpr WindowHandle Handle = 7;
inline constexpr TRect Home{100, 50, 400, 450};
inline constexpr TRect Away{500, 300, 800, 700};

// A left click that reached the screen: where, and the pause after it (0
// until one follows).
struct Click {
    TPoint point;
    std::uint32_t pauseAfter = 0;
    friend bool operator==(const Click&, const Click&) = default;
};

// The moments a test can change the world at, each counted from 1 over the
// whole program's life.
enum class Moment {
    Lookup,        // the lookup has answered: the turn has found the game window
    Capture,       // during a capture; an action that throws makes it fail
    Repaint,       // the picture has been shown
    MessagePoint,  // a message point, before it dispatches the waiting presses
    LogLine,       // a log line has been added
    Click,         // a click has landed, before the pause after it
    Pause,         // during a pause (after the click it follows)
    Message,       // a message box is open (the Message moment of any text)
    // The system mouse, for the cases where the system refuses one: an
    // action that throws makes the call fail. A press is the click's one
    // input, its press and release together.
    CursorMove,
    Press,
};

class ScriptedPlatform : public Desktop, public DesktopFacts, public MainWindow {
public:
    static constexpr std::size_t MaxCalls = 20000;

    // The game window on the desktop, if there is one.
    std::optional<GameWindow> game;
    // Windows of other programs over the game. As the screen copy under
    // Wine shows them, a capture draws black where they lie.
    std::vector<TRect> covers;
    // The class the covers' window has, as a program that named it so gives it.
    std::string coverClass = "Notepad";
    // Its class cannot be read: WindowClassOf throws std::bad_alloc, as with
    // no memory for the name.
    bool coverClassUnreadable = false;
    // Layered windows of other programs over the game that let clicks
    // through: WindowAt passes over them to the game. A capture that copies
    // the screen shows them black, and WindowShownOver tells them; a capture
    // the game draws itself shows none of them.
    std::vector<TRect> clickThroughOverlays;
    // Other visible windows titled as the game, behind it: the lookup finds
    // the game, and the count holds them too.
    int namesakesBehind = 0;
    // cornerbot's own main window where it lies on the screen, if anywhere;
    // in front of the game or behind it. As a cover, a capture draws black
    // where it lies in front. PlaceBehind leaves it in front when the system
    // keeps it there.
    std::optional<TRect> mainWindow;
    bool mainWindowInFront = true;
    bool mainWindowStaysInFront = false;
    // The screen shows the main window over the game although it lies
    // behind it in the Z order, as Wine does when a third window lies in
    // front of the game: the desktop tells the main window at its points,
    // and a capture draws black there, as in front.
    bool mainWindowShownOnTop = false;
    // The system cursor; nullopt when it cannot be read. It moves only
    // within cursorClip, as when a program has confined it.
    std::optional<TPoint> cursor = TPoint{960, 540};
    TRect cursorClip = Screen;
    // The system cannot tell where the cursor is, wherever it moved it.
    bool cursorUnreadable = false;
    // How the system scales the game's window and cornerbot's coordinates,
    // and the rights of the game's process and cornerbot's: as at 100 %,
    // both of medium integrity, unless a test says otherwise.
    TScaling scaling{TDpiAwareness::Unaware, TDpiAwareness::Unaware, 96};
    TRights rights{0x2000, 0x2000, false};
    // What OnScreen counts as on a monitor.
    std::vector<TRect> monitors = {Screen};
    // A capture draws black where no monitor lies, as the screen copy under
    // Wine does; else it draws the whole window, as PrintWindow does.
    bool captureCopiesTheScreen = false;
    bool closeRequested = false;
    // Presses of "Go" waiting in the queue: the next message point dispatches
    // each to pressGo.
    int waitingPresses = 0;
    std::function<void()> pressGo;
    // Making the surface anew throws this after freeing the old one, as when
    // the system has no room for the new bitmap.
    std::optional<std::string> resizeFails;

    // What was seen, in order within each kind.
    std::vector<Click> clicks;
    // Where each capture was told the board lies, from its usual place: where
    // it judges whether it drew anything.
    std::vector<TPoint> captureOffsets;
    // The pauses that follow no click, such as one before a second look.
    std::vector<std::uint32_t> pausesWithoutClick;
    std::vector<std::string> logLines;
    std::vector<std::string> messages;  // message boxes and error boxes, as "message: …" and "error: …"
    // Image1's size, as {0, 0, width, height}: none until a turn sets it.
    std::optional<TRect> picture;
    // What Image1 marks over the capture now: the marks it was last given.
    PictureMarks marks;

    // Runs action at the occurrence-th such moment (counted from 1); for a
    // Message moment, at the occurrence-th box that shows text.
    void At(Moment moment, int occurrence, std::function<void()> action);
    void AtMessage(std::string_view text, int occurrence, std::function<void()> action);

    int Seen(Moment moment) const;

    // The size of the capture surface now.
    int SurfaceWidth() const { return surface_ ? surface_->width : 0; }
    int SurfaceHeight() const { return surface_ ? surface_->height : 0; }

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

    void SetPictureSize(int width, int height) override;
    void RepaintPicture(const PictureMarks& shown) override;
    void MarkPicture(const PictureMarks& shown) override;
    void DispatchMessages() override;
    void ShowMessageBox(std::string_view text) override;
    void DropWaitingPresses() override;
    void ShowErrorBox(std::string_view text) override;
    void AppendLogLine(std::string_view line) override;
    bool CloseRequested() const override { return closeRequested; }
    bool IsMainWindow(WindowHandle window) const override { return window == MainWindowHandle; }
    bool PlaceBehind(WindowHandle window) override;

    std::string WindowClassOf(WindowHandle window) override;
    std::string FrameFactsOf(WindowHandle window) override;
    std::optional<CaptureImage> CopyCapture(int maxWidth, int maxHeight) override;

private:
    struct Surface {
        Surface(int w, int h)
            : width(w),
              height(h),
              pixels(std::make_unique<std::uint8_t[]>(std::size_t(w) * std::size_t(h) * 4)) {}
        TSurfaceView View() const { return {width, height, std::ptrdiff_t{width} * 4, pixels.get()}; }
        int width;
        int height;
        std::unique_ptr<std::uint8_t[]> pixels;
    };

    struct Key {
        Moment moment;
        std::string text;
        int occurrence;
        friend bool operator<(const Key& a, const Key& b) {
            return std::tie(a.moment, a.text, a.occurrence) < std::tie(b.moment, b.text, b.occurrence);
        }
    };

    bool IsGame(WindowHandle window) const { return game && game->handle == window; }
    // Where the screen shows the main window over the game.
    bool MainWindowShownAt(int x, int y) const {
        return mainWindow && (mainWindowInFront || mainWindowShownOnTop) && Inside(*mainWindow, x, y);
    }

    static bool Inside(const TRect& rect, int x, int y) {
        return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
    }

    void Count();

    void Reach(Moment moment, std::string_view text = {});

    void Run(const Key& key);

    // A click on a cell of the game, uncovered: the game takes it. Four in a
    // row at the corners of one rectangle of one kind make a move.
    void Land(TPoint point);

    void SetPixel(int x, int y, TColor color);

    // The part of the surface a capture draws.
    static constexpr int DrawnWidth = expected::RecordCaptureWidth;
    static constexpr int DrawnHeight = expected::RecordCaptureHeight;

    void Fill(TColor color);

    // Draws the window as it is now: grey, with each cell's 28 × 28 square in
    // the colour of its kind around the cell's sample point, black where a
    // cover lies over it, cut to the window's own size and to the part of
    // the surface drawn.
    void Paint(const GameWindow& window);

    std::map<Key, std::function<void()>> actions_;
    std::map<std::pair<Moment, std::string>, int> counts_;
    std::size_t calls_ = 0;
    std::unique_ptr<Surface> surface_;
    bool holdsCapture_ = false;
    std::vector<std::pair<int, int>> landed_;  // the cells of the last clicks on the game, from 0
};

}  // namespace cornerbot::test

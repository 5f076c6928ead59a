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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "play/play_loop.h"
#include "tests/support/boards.h"
#include "tests/support/expected.h"
#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot::testing {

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

struct GameWindow {
    WindowHandle handle = 0;
    TRect rect;
    Kinds board;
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
    // action that throws makes the call fail.
    CursorMove,
    Press,
    Release,
};

class ScriptedPlatform : public Desktop, public MainWindow {
public:
    static constexpr std::size_t MaxCalls = 20000;

    // The game window on the desktop, if there is one.
    std::optional<GameWindow> game;
    // Windows of other programs over the game. As the screen copy under
    // Wine shows them, a capture draws black where they lie.
    std::vector<TRect> covers;
    // cornerbot's own main window where it lies on the screen, if anywhere;
    // in front of the game or behind it. As a cover, a capture draws black
    // where it lies in front. PlaceBehind leaves it in front when the system
    // keeps it there.
    std::optional<TRect> mainWindow;
    bool mainWindowInFront = true;
    bool mainWindowStaysInFront = false;
    // The system cursor; nullopt when it cannot be read. It moves only
    // within cursorClip, as when a program has confined it.
    std::optional<TPoint> cursor = TPoint{960, 540};
    TRect cursorClip = Screen;
    // What OnScreen counts as on a monitor.
    std::vector<TRect> monitors = {Screen};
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
    std::vector<std::string> logLines;
    std::vector<std::string> messages;  // message boxes and error boxes, as "message: …" and "error: …"
    // Image1's size, as {0, 0, width, height}: none until a turn sets it.
    std::optional<TRect> picture;
    // What Image1 marks over the capture now.
    PictureMarks marks;

    // Runs action at the occurrence-th such moment (counted from 1); for a
    // Message moment, at the occurrence-th box that shows text.
    void At(Moment moment, int occurrence, std::function<void()> action) {
        actions_[{moment, {}, occurrence}] = std::move(action);
    }
    void AtMessage(std::string_view text, int occurrence, std::function<void()> action) {
        actions_[{Moment::Message, std::string(text), occurrence}] = std::move(action);
    }

    int Seen(Moment moment) const {
        const auto count = counts_.find({moment, {}});
        return count == counts_.end() ? 0 : count->second;
    }

    // The size of the capture surface now.
    int SurfaceWidth() const { return surface_ ? surface_->width : 0; }
    int SurfaceHeight() const { return surface_ ? surface_->height : 0; }

    WindowHandle FindWindowByTitle(std::string_view title) override {
        Count();
        const WindowHandle found =
            game && !game->hidden && title == expected::GameWindowTitle ? game->handle : 0;
        Reach(Moment::Lookup);
        return found;
    }

    std::optional<TRect> MeasureWindow(WindowHandle window) override {
        Count();
        if (!IsGame(window)) {
            return std::nullopt;
        }
        return game->rect;
    }

    bool IsMinimized(WindowHandle window) override {
        Count();
        return IsGame(window) && game->minimized;
    }

    TAnswer AskWindow(WindowHandle window) override {
        Count();
        return IsGame(window) ? game->answer : TAnswer::Gone;
    }

    bool CaptureWindow(WindowHandle window, int width, int height) override {
        Count();
        Reach(Moment::Capture);
        if (!surface_ || width != surface_->width || height != surface_->height) {
            surface_.reset();
            holdsCapture_ = false;
            if (resizeFails) {
                throw std::runtime_error(*resizeFails);
            }
            if (width > 0 && height > 0) {
                surface_ = std::make_unique<Surface>(width, height);
            }
        }
        holdsCapture_ = false;
        if (!surface_) {
            holdsCapture_ = true;
            return true;
        }
        Fill(ColorOfKind('0'));
        if (!IsGame(window) || game->captureFails) {
            return false;
        }
        if (!game->drawsNothing) {
            Paint(*game);
        }
        holdsCapture_ = true;
        return true;
    }

    std::optional<BoardColors> SampleCapture() override {
        Count();
        if (!holdsCapture_) {
            return std::nullopt;
        }
        return SampleBoard(surface_ ? surface_->View() : TSurfaceView{});
    }

    WindowHandle WindowAt(TPoint point) override {
        Count();
        if (!Inside(Screen, point.x, point.y)) {
            return 0;
        }
        for (const TRect& cover : covers) {
            if (Inside(cover, point.x, point.y)) {
                return CoverHandle;
            }
        }
        const bool onMainWindow = mainWindow && Inside(*mainWindow, point.x, point.y);
        if (onMainWindow && mainWindowInFront) {
            return MainWindowHandle;
        }
        if (game && !game->hidden && Inside(game->rect, point.x, point.y)) {
            return game->handle;
        }
        return onMainWindow ? MainWindowHandle : DesktopHandle;
    }

    bool OnScreen(TPoint point) override {
        Count();
        return std::any_of(monitors.begin(), monitors.end(),
                           [&](const TRect& monitor) { return Inside(monitor, point.x, point.y); });
    }

    void MoveCursor(int x, int y) override {
        Count();
        Reach(Moment::CursorMove);
        cursor = TPoint{std::clamp(x, cursorClip.Left, cursorClip.Right - 1),
                        std::clamp(y, cursorClip.Top, cursorClip.Bottom - 1)};
    }
    std::optional<TPoint> CursorPosition() override {
        Count();
        return cursor;
    }
    void PressLeftButton() override {
        Count();
        Reach(Moment::Press);
        buttonDown_ = true;
    }
    void ReleaseLeftButton() override {
        Count();
        Reach(Moment::Release);
        if (buttonDown_ && cursor) {
            clicks.push_back({*cursor});
            Land(*cursor);
            Reach(Moment::Click);
        }
        buttonDown_ = false;
    }
    void Pause(std::uint32_t milliseconds) override {
        Count();
        if (!clicks.empty() && clicks.back().pauseAfter == 0) {
            clicks.back().pauseAfter = milliseconds;
        } else {
            ADD_FAILURE() << "a pause of " << milliseconds << " ms that follows no click";
        }
        Reach(Moment::Pause);
    }

    void SetPictureSize(int width, int height) override {
        Count();
        picture = TRect{0, 0, width, height};
    }
    void RepaintPicture() override {
        Count();
        marks = {};
        Reach(Moment::Repaint);
    }
    void MarkPicture(const PictureMarks& shown) override {
        Count();
        marks = shown;
    }
    void DispatchMessages() override {
        Count();
        Reach(Moment::MessagePoint);
        while (waitingPresses > 0) {
            --waitingPresses;
            pressGo();
        }
    }
    void ShowMessage(std::string_view text) override {
        Count();
        messages.push_back("message: " + std::string(text));
        Reach(Moment::Message, text);
    }
    void DropWaitingPresses() override {
        Count();
        waitingPresses = 0;
    }
    void ShowError(std::string_view text) override {
        Count();
        messages.push_back("error: " + std::string(text));
        Reach(Moment::Message, text);
    }
    void AppendLogLine(std::string_view line) override {
        Count();
        logLines.emplace_back(line);
        Reach(Moment::LogLine);
    }
    bool CloseRequested() const override { return closeRequested; }
    bool IsMainWindow(WindowHandle window) const override { return window == MainWindowHandle; }
    bool PlaceBehind(WindowHandle window) override {
        Count();
        if (IsGame(window) && !mainWindowStaysInFront) {
            mainWindowInFront = false;
        }
        return !mainWindowInFront;
    }

    std::string WindowClassOf(WindowHandle window) override {
        Count();
        if (IsGame(window)) {
            return std::string(GameClassName);
        }
        switch (window) {
            case DesktopHandle:
                return "#32769";
            case CoverHandle:
                return "Notepad";
            case MainWindowHandle:
                return "TForm1";
            default:
                return {};
        }
    }
    std::optional<CaptureImage> CopyCapture(int maxWidth, int maxHeight) override {
        Count();
        if (maxWidth > DrawnWidth || maxHeight > DrawnHeight) {
            ADD_FAILURE() << "a copy of the capture up to " << maxWidth << " x " << maxHeight
                          << ", past the part a capture draws";
        }
        if (!holdsCapture_) {
            return std::nullopt;
        }
        const TSurfaceView view = surface_ ? surface_->View() : TSurfaceView{};
        CaptureImage image{std::clamp(view.width, 0, maxWidth), std::clamp(view.height, 0, maxHeight), {}};
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                image.pixels.push_back(PixelAt(view, x, y));
            }
        }
        return image;
    }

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

    static bool Inside(const TRect& rect, int x, int y) {
        return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
    }

    void Count() {
        if (++calls_ > MaxCalls) {
            ADD_FAILURE() << "the run goes on past " << MaxCalls << " platform calls";
            throw std::runtime_error("past the script");
        }
    }

    void Reach(Moment moment, std::string_view text = {}) {
        const int occurrence = ++counts_[{moment, {}}];
        Run({moment, {}, occurrence});
        if (!text.empty()) {
            Run({moment, std::string(text), ++counts_[{moment, std::string(text)}]});
        }
    }

    void Run(const Key& key) {
        const auto action = actions_.find(key);
        if (action != actions_.end()) {
            action->second();
        }
    }

    // A click on a cell of the game, uncovered: the game takes it. Four in a
    // row at the corners of one rectangle of one kind make a move.
    void Land(TPoint point) {
        if (!game || game->hidden || WindowAt(point) != game->handle) {
            landed_.clear();
            return;
        }
        const int x = point.x - game->rect.Left - FirstCellX;
        const int y = point.y - game->rect.Top - FirstCellY;
        if (x < 0 || y < 0 || x % CellPitch != 0 || y % CellPitch != 0 || x / CellPitch >= BoardSize ||
            y / CellPitch >= BoardSize) {
            landed_.clear();
            return;
        }
        landed_.emplace_back(x / CellPitch, y / CellPitch);
        if (landed_.size() > 4) {
            landed_.erase(landed_.begin());
        }
        if (landed_.size() < 4) {
            return;
        }
        const auto [left, top] = landed_[0];
        const auto [right, bottom] = landed_[3];
        const auto kind = [&](int column, int row) {
            return game->board[std::size_t(row)][std::size_t(column)];
        };
        const bool move = landed_[1] == std::pair{right, top} && landed_[2] == std::pair{left, bottom} &&
                          kind(left, top) != '0' && kind(right, top) == kind(left, top) &&
                          kind(left, bottom) == kind(left, top) && kind(right, bottom) == kind(left, top);
        if (!move) {
            return;
        }
        landed_.clear();
        if (!game->frozen) {
            for (std::string& row : game->board) {
                for (char& cell : row) {
                    if (cell >= '1' && cell <= '4') {
                        cell = static_cast<char>('1' + (cell - '1' + 1) % 4);
                    }
                }
            }
        }
    }

    void SetPixel(int x, int y, TColor color) {
        std::uint8_t* pixel =
            surface_->pixels.get() + std::ptrdiff_t{y} * surface_->width * 4 + std::ptrdiff_t{x} * 4;
        pixel[0] = static_cast<std::uint8_t>(color >> 16);
        pixel[1] = static_cast<std::uint8_t>(color >> 8);
        pixel[2] = static_cast<std::uint8_t>(color);
        pixel[3] = 0;
    }

    // The part of the surface a capture draws.
    static constexpr int DrawnWidth = expected::RecordCaptureWidth;
    static constexpr int DrawnHeight = expected::RecordCaptureHeight;

    void Fill(TColor color) {
        for (int y = 0; y < std::min(surface_->height, DrawnHeight); ++y) {
            for (int x = 0; x < std::min(surface_->width, DrawnWidth); ++x) {
                SetPixel(x, y, color);
            }
        }
    }

    // Draws the window as it is now: grey, with each cell's 28 × 28 square in
    // the colour of its kind around the cell's sample point, black where a
    // cover lies over it, cut to the window's own size and to the part of
    // the surface drawn.
    void Paint(const GameWindow& window) {
        const int width = std::min({surface_->width, DrawnWidth, window.rect.Right - window.rect.Left});
        const int height = std::min({surface_->height, DrawnHeight, window.rect.Bottom - window.rect.Top});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int column = (x - FirstCellX + CellPitch / 2) / CellPitch + 1;
                const int row = (y - FirstCellY + CellPitch / 2) / CellPitch + 1;
                const bool onBoard = x >= FirstCellX - CellPitch / 2 && y >= FirstCellY - CellPitch / 2 &&
                                     column <= BoardSize && row <= BoardSize;
                const bool covered =
                    std::any_of(covers.begin(), covers.end(),
                                [&](const TRect& cover) {
                                    return Inside(cover, window.rect.Left + x, window.rect.Top + y);
                                }) ||
                    (mainWindow && mainWindowInFront &&
                     Inside(*mainWindow, window.rect.Left + x, window.rect.Top + y));
                SetPixel(x, y,
                         covered ? MakeColor(0, 0, 0)
                                 : ColorOfKind(onBoard ? KindAt(window.board, column, row) : '0'));
            }
        }
    }

    std::map<Key, std::function<void()>> actions_;
    std::map<std::pair<Moment, std::string>, int> counts_;
    std::size_t calls_ = 0;
    std::unique_ptr<Surface> surface_;
    bool holdsCapture_ = false;
    bool buttonDown_ = false;
    std::vector<std::pair<int, int>> landed_;  // the cells of the last clicks on the game, from 0
};

}  // namespace cornerbot::testing

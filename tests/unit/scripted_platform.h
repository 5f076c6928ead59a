// A scripted desktop with one game window, and a scripted main window, for
// driving whole runs of the play loop on Linux.
//
// Every call of either interface is recorded, in order, as one line of text
// in one event log, so a test compares the whole sequence of a run at once.
// A test changes the desktop at chosen calls (the window moves, closes, its
// board changes, "Go" is pressed, the platform fails) with At().
//
// A run that goes on past MaxEvents calls is a fault that would otherwise
// loop for ever: the test fails, and the call throws, which ends the run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "play/play_loop.h"
#include "vision/board.h"
#include "vision/rect.h"

namespace cornerbot::testing {

// A board as the game draws it: 10 strings of 10 digits, row 1 first; each
// digit is the tile kind of a cell, 0 for a cell the game shows in no tile
// colour.
using Kinds = std::vector<std::string>;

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
    // The capture call fails, as for a window that has just gone.
    bool captureFails = false;
    // The capture succeeds but draws nothing, as PrintWindow of another
    // process's window under Wine.
    bool drawsNothing = false;
};

// The screen, and the top-level windows WindowAt tells apart from the game.
constexpr TRect Screen{0, 0, 1920, 1080};
constexpr WindowHandle DesktopHandle = 1;
constexpr WindowHandle CoverHandle = 99;

class ScriptedPlatform : public Desktop, public MainWindow {
public:
    static constexpr std::size_t MaxEvents = 20000;

    // The game window on the desktop, if there is one.
    std::optional<GameWindow> game;
    // Windows of other programs over the game. As the screen copy under
    // Wine shows them, a capture draws black where they lie.
    std::vector<TRect> covers;
    // The system cursor; nullopt when it cannot be read. It moves only
    // within cursorClip, as when a program has confined it.
    std::optional<TPoint> cursor = TPoint{960, 540};
    TRect cursorClip = Screen;
    bool closeRequested = false;
    // Presses of "Go" waiting in the queue: the next message point dispatches
    // each to pressGo.
    int waitingPresses = 0;
    std::function<void()> pressGo;
    std::vector<std::string> events;

    // Runs action at the occurrence-th call (counted from 1) recorded as
    // event, after recording it and before answering it. An action that
    // throws makes that call fail.
    void At(const std::string& event, int occurrence, std::function<void()> action) {
        actions_[{event, occurrence}] = std::move(action);
    }

    const TSurfaceView& Surface() const { return surface_; }

    WindowHandle FindWindowByTitle(std::string_view title) override {
        Record("FindWindowByTitle " + std::string(title));
        return game && !game->hidden && title == GameWindowTitle ? game->handle : 0;
    }

    std::optional<TRect> MeasureWindow(WindowHandle window) override {
        Record("MeasureWindow " + std::to_string(window));
        if (!IsGame(window)) {
            return std::nullopt;
        }
        return game->rect;
    }

    bool IsMinimized(WindowHandle window) override {
        Record("IsMinimized " + std::to_string(window));
        return IsGame(window) && game->minimized;
    }

    TAnswer AskWindow(WindowHandle window) override {
        Record("AskWindow " + std::to_string(window));
        return IsGame(window) ? game->answer : TAnswer::Gone;
    }

    std::optional<TSurfaceView> CaptureWindow(WindowHandle window, int width, int height) override {
        Record("CaptureWindow " + std::to_string(window) + ' ' + std::to_string(width) + ' ' +
               std::to_string(height));
        if (!IsGame(window) || game->captureFails) {
            return std::nullopt;
        }
        if (width != surface_.width || height != surface_.height) {
            // A fresh buffer, so that a view of the old one that is still in
            // use shows up under the address sanitizer.
            pixels_ = std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4);
            surface_ = {width, height, std::ptrdiff_t{width} * 4, pixels_.data()};
        }
        Fill(ColorOfKind('0'));
        if (!game->drawsNothing) {
            Paint(*game);
        }
        return surface_;
    }

    WindowHandle WindowAt(TPoint point) override {
        Record("WindowAt " + std::to_string(point.x) + ' ' + std::to_string(point.y));
        if (!Inside(Screen, point.x, point.y)) {
            return 0;
        }
        for (const TRect& cover : covers) {
            if (Inside(cover, point.x, point.y)) {
                return CoverHandle;
            }
        }
        return game && !game->hidden && Inside(game->rect, point.x, point.y) ? game->handle : DesktopHandle;
    }

    void MoveCursor(int x, int y) override {
        Record("MoveCursor " + std::to_string(x) + ' ' + std::to_string(y));
        cursor = TPoint{std::clamp(x, cursorClip.Left, cursorClip.Right - 1),
                        std::clamp(y, cursorClip.Top, cursorClip.Bottom - 1)};
    }
    std::optional<TPoint> CursorPosition() override {
        Record("CursorPosition");
        return cursor;
    }
    void PressLeftButton() override { Record("PressLeftButton"); }
    void ReleaseLeftButton() override { Record("ReleaseLeftButton"); }
    void Pause(std::uint32_t milliseconds) override { Record("Pause " + std::to_string(milliseconds)); }

    void SetPictureSize(int width, int height) override {
        Record("SetPictureSize " + std::to_string(width) + ' ' + std::to_string(height));
    }
    void RepaintPicture() override { Record("RepaintPicture"); }
    void DispatchMessages() override {
        Record("DispatchMessages");
        while (waitingPresses > 0) {
            --waitingPresses;
            pressGo();
        }
    }
    void ShowMessage(std::string_view text) override { Record("ShowMessage " + std::string(text)); }
    void DropWaitingPresses() override {
        Record("DropWaitingPresses");
        waitingPresses = 0;
    }
    void ShowError(std::string_view text) override { Record("ShowError " + std::string(text)); }
    void AppendLogLine(std::string_view line) override { Record("AppendLogLine " + std::string(line)); }
    bool CloseRequested() const override { return closeRequested; }

private:
    bool IsGame(WindowHandle window) const { return game && game->handle == window; }

    static bool Inside(const TRect& rect, int x, int y) {
        return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
    }

    void Record(std::string event) {
        if (events.size() >= MaxEvents) {
            ADD_FAILURE() << "the run goes on past " << MaxEvents << " calls; the last: " << events.back();
            throw std::runtime_error("past the script");
        }
        const int occurrence = ++counts_[event];
        events.push_back(event);
        const auto action = actions_.find({std::move(event), occurrence});
        if (action != actions_.end()) {
            action->second();
        }
    }

    void SetPixel(int x, int y, TColor color) {
        std::uint8_t* pixel = pixels_.data() + y * surface_.stride + std::ptrdiff_t{x} * 4;
        pixel[0] = static_cast<std::uint8_t>(color >> 16);
        pixel[1] = static_cast<std::uint8_t>(color >> 8);
        pixel[2] = static_cast<std::uint8_t>(color);
        pixel[3] = 0;
    }

    void Fill(TColor color) {
        for (int y = 0; y < surface_.height; ++y) {
            for (int x = 0; x < surface_.width; ++x) {
                SetPixel(x, y, color);
            }
        }
    }

    // Draws the window as it is now: grey, with each cell's 28 × 28 square in
    // the colour of its kind around the cell's sample point, black where a
    // cover lies over it, cut to the window's own size and to the surface.
    void Paint(const GameWindow& window) {
        const int width = std::min(surface_.width, window.rect.Right - window.rect.Left);
        const int height = std::min(surface_.height, window.rect.Bottom - window.rect.Top);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int column = (x - FirstCellX + CellPitch / 2) / CellPitch + 1;
                const int row = (y - FirstCellY + CellPitch / 2) / CellPitch + 1;
                const bool onBoard = x >= FirstCellX - CellPitch / 2 && y >= FirstCellY - CellPitch / 2 &&
                                     column <= BoardSize && row <= BoardSize;
                const bool covered = std::any_of(covers.begin(), covers.end(), [&](const TRect& cover) {
                    return Inside(cover, window.rect.Left + x, window.rect.Top + y);
                });
                SetPixel(x, y,
                         covered ? MakeColor(0, 0, 0)
                                 : ColorOfKind(onBoard ? window.board[row - 1][column - 1] : '0'));
            }
        }
    }

    std::map<std::pair<std::string, int>, std::function<void()>> actions_;
    std::map<std::string, int> counts_;
    std::vector<std::uint8_t> pixels_;
    TSurfaceView surface_;
};

}  // namespace cornerbot::testing

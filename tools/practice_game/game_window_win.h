// The practice game's window: a top-level window titled as the Flash
// player's, with a sizeable frame and a menu bar as it has, showing the board
// at a fixed place of its client area.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <thread>

#include "tools/practice_game/game.h"
#include "tools/practice_game/options.h"
#include "tools/practice_game/palette.h"
#include "tools/practice_game/system_win.h"
#include "win32/handles_win.h"
#include "win32/window_win.h"

namespace cornerbot::practice {

inline constexpr wchar_t GameWindowTitle[] = L"Macromedia Flash Player 8";

class GameWindow final : public WindowBase {
public:
    // The window plays game, paints its tiles from palette and logs to log;
    // all three must outlive it. Once freezeAfter moves have been made (at
    // once for 0), its thread stops answering messages for good. Once
    // stopPaintingAfter moves have been made, it goes on playing and
    // answering, but its picture stays the game of that moment. With wander,
    // the cursor arriving at a new point over the window while it stays at
    // its place sets it wandering (logged "wander began"): Step pixels at
    // once, and Step more every Every ms, for For ms; then it is back there
    // (logged "wander over").
    GameWindow(Game& game,
               const TPalette& palette,
               LogFile& log,
               std::optional<int> freezeAfter = std::nullopt,
               std::optional<int> stopPaintingAfter = std::nullopt,
               std::optional<TOptions::TWander> wander = std::nullopt);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Creates and shows the window, Handle(), with its outer top-left corner
    // at the screen point (x, y) and a client area of ClientWidth ×
    // ClientHeight. Throws Win32Error when the system refuses.
    // Destroying the window posts WM_QUIT with exit code 0.
    void Create(HINSTANCE instance, int x, int y);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The client area's top-left corner, counted from the outer top-left one.
    POINT ClientOrigin() const;
    // The game as the window shows it.
    const Game& Shown() const { return stillPicture_ ? *stillPicture_ : game_; }
    // Paints the client area into dc, whose origin is the client's top-left.
    void Paint(HDC dc) const;
    void PaintBoard(HDC dc) const;
    void PaintText(HDC dc) const;
    void OnLeftButtonDown(POINT client);
    // Hangs the thread, soon, when the moves made call for it.
    void FreezeWhenDue();
    // Keeps the picture as it is now, when the moves made call for it.
    void StopPaintingWhenDue();
    [[noreturn]] static void Freeze();
    void WanderWhenDue(POINT cursor);
    void WanderStep(long steps);
    void WanderOver();

    Game& game_;
    const TPalette& palette_;
    LogFile& log_;
    std::optional<int> freezeAfter_;
    std::optional<int> stopPaintingAfter_;
    std::optional<TOptions::TWander> wander_;
    // Moves the window while it wanders: its own thread, so that the steps
    // come as often as asked, between the clicks this thread serves.
    std::thread wanderer_;
    std::atomic<bool> endWander_ = false;
    std::atomic<long> stepsMade_ = 0;
    POINT wanderHome_{};
    // Where the cursor arrived when the last wander began, or where it was
    // as the window opened: a second arrival there, or the window's own
    // move under a cursor at rest, begins none.
    std::optional<POINT> wanderedAt_;
    // The system's time, in ms, when the window was made: the log's clicks
    // are timed from it.
    DWORD openedAt_ = GetTickCount();
    // The game as it was when painting stopped: what the window goes on showing.
    std::optional<Game> stillPicture_;
    UniqueFont scoreFont_;
    UniqueFont gameOverFont_;
};

}  // namespace cornerbot::practice

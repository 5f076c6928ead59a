// The practice game's window: a fixed-size top-level window titled as the
// Flash player's, showing the board at cornerbot's board geometry whatever
// frame the system draws around it.
#pragma once

#include <windows.h>

#include <optional>

#include "tools/practice_game/game.h"
#include "tools/practice_game/palette.h"
#include "tools/practice_game/system_win.h"

namespace cornerbot::practice {

inline constexpr wchar_t GameWindowTitle[] = L"Macromedia Flash Player 8";

class GameWindow {
public:
    // The window plays game, paints its tiles from palette and logs to log;
    // all three must outlive it. Once freezeAfter moves have been made (at
    // once for 0), its thread stops answering messages for good.
    GameWindow(Game& game,
               const TPalette& palette,
               LogFile& log,
               std::optional<int> freezeAfter = std::nullopt);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Creates and shows the window with its outer top-left corner at the
    // screen point (x, y); false when the system refuses. Destroying the
    // window posts WM_QUIT with exit code 0.
    bool Create(HINSTANCE instance, int x, int y);

    HWND Handle() const { return hwnd_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The client area's top-left corner, counted from the outer top-left one.
    POINT ClientOrigin() const;
    // Paints the client area into dc, whose origin is the client's top-left.
    void Paint(HDC dc) const;
    void PaintBoard(HDC dc, POINT origin) const;
    void PaintText(HDC dc, POINT origin) const;
    void OnLeftButtonDown(POINT client);
    // Hangs the thread, soon, when the moves made call for it.
    void FreezeWhenDue();
    [[noreturn]] static void Freeze();

    Game& game_;
    const TPalette& palette_;
    LogFile& log_;
    std::optional<int> freezeAfter_;
    HWND hwnd_ = nullptr;
    HFONT scoreFont_ = nullptr;
    HFONT gameOverFont_ = nullptr;
};

}  // namespace cornerbot::practice

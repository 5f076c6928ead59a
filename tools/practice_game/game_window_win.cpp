#include "tools/practice_game/game_window_win.h"

#include <windowsx.h>

#include <chrono>
#include <string>

#include "tools/practice_game/game_log.h"
#include "tools/practice_game/layout.h"
#include "win32/error_win.h"

namespace cornerbot::practice {

namespace {

constexpr wchar_t ClassName[] = L"CornerbotPracticeGame";

// Greys have no hue: cornerbot reads kind 0 wherever no tile lies.
constexpr COLORREF Ground = RGB(160, 160, 160);
constexpr COLORREF SelectionMark = RGB(255, 255, 255);
constexpr COLORREF Ink = RGB(32, 32, 32);

// The selection mark is a ring in the gap around the tile, so the tile
// itself, its centre pixel most of all, keeps its colour.
constexpr int MarkWidth = (CellPitch - TileSize) / 2;

// The timer that hangs the thread, and the time the painting before it
// gets to reach the screen.
constexpr UINT_PTR FreezeTimer = 1;
constexpr UINT FreezeDelayMs = 100;
// Posted by the wandering thread when the wander is over.
constexpr UINT WanderedMessage = WM_APP + 1;
// Posted by it for each step: wParam the steps away from the place, 0 back
// at it.
constexpr UINT WanderStepMessage = WM_APP + 2;

// A sizeable frame with a caption, a system menu and a menu bar, as the
// Flash player's window has: the board keeps its place in the client area
// whatever frame the system draws.
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;

// The menu bar's commands.
enum : UINT_PTR { CloseCommand = 1, AboutCommand = 2 };

// The box has a title of its own: none but the game window has the Flash
// player's.
constexpr wchar_t AboutTitle[] = L"About the practice game";
constexpr wchar_t AboutText[] =
    L"A stand-in for the Flash tile game, for showing and testing cornerbot.\n\n"
    L"Click the four corners of a rectangle whose corner tiles share a colour: "
    L"the rectangle is cleared and refilled, and scores one point for each of its cells.";

// A menu not yet given to a window: one that a window or a menu bar holds
// is destroyed with it.
using UniqueMenu = UniqueHandle<HMENU, &DestroyMenu>;

constexpr char MenuRefused[] = "cannot make the game window's menu";

UniqueMenu MadeMenu(HMENU menu) {
    if (menu == nullptr) {
        ThrowLastError(MenuRefused);
    }
    return UniqueMenu(menu);
}

UniqueMenu PopupOf(UINT_PTR command, const wchar_t* name) {
    UniqueMenu popup = MadeMenu(CreatePopupMenu());
    if (!AppendMenuW(popup.Get(), MF_STRING, command, name)) {
        ThrowLastError(MenuRefused);
    }
    return popup;
}

void AppendPopup(HMENU bar, UniqueMenu popup, const wchar_t* name) {
    if (!AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Get()), name)) {
        ThrowLastError(MenuRefused);
    }
    popup.Detach();
}

// The menu bar: "Game" and "Help", as the Flash player has "File" and
// "Help". Throws Win32Error when the system refuses.
UniqueMenu MakeMenuBar() {
    UniqueMenu bar = MadeMenu(CreateMenu());
    AppendPopup(bar.Get(), PopupOf(CloseCommand, L"&Close"), L"&Game");
    AppendPopup(bar.Get(), PopupOf(AboutCommand, L"&About the practice game"), L"&Help");
    return bar;
}

RECT ToRect(const TRect& rect) {
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Grey-scale smoothing only: coloured fringes of sub-pixel smoothing would
// give text pixels a hue.
HFONT MakeFont(int height, int weight) {
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

}  // namespace

GameWindow::GameWindow(Game& game,
                       const TPalette& palette,
                       LogFile& log,
                       std::optional<int> freezeAfter,
                       std::optional<int> stopPaintingAfter,
                       std::optional<TOptions::TWander> wander)
    : game_(game),
      palette_(palette),
      log_(log),
      freezeAfter_(freezeAfter),
      stopPaintingAfter_(stopPaintingAfter),
      wander_(wander) {}

GameWindow::~GameWindow() {
    endWander_ = true;
    if (wanderer_.joinable()) {
        wanderer_.join();
    }
    // Destroyed here, not by the base, so that WM_DESTROY still posts WM_QUIT.
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

void GameWindow::Create(HINSTANCE instance, int x, int y) {
    WNDCLASSEXW windowClass{};
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = ClassName;
    if (!RegisterWindowClass(windowClass)) {
        ThrowLastError("cannot register the game window class");
    }
    scoreFont_.Reset(MakeFont(14, FW_NORMAL));
    gameOverFont_.Reset(MakeFont(32, FW_BOLD));
    UniqueMenu menuBar = MakeMenuBar();
    // The outer size that gives the client area its size inside the frame
    // and menu bar the system draws.
    RECT outer{0, 0, ClientWidth, ClientHeight};
    if (!AdjustWindowRectEx(&outer, WindowStyle, TRUE, 0)) {
        ThrowLastError("cannot size the game window");
    }
    if (WindowBase::Create(0, ClassName, GameWindowTitle, WindowStyle, x, y, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, instance) == nullptr) {
        ThrowLastError("cannot create the game window");
    }
    if (!SetMenu(Handle(), menuBar.Get())) {
        ThrowLastError("cannot give the game window its menu");
    }
    menuBar.Detach();
    // The cursor at rest where it is as the window opens, which the system
    // tells the window as a move, begins no wander.
    POINT cursor{};
    if (wander_ && GetCursorPos(&cursor)) {
        wanderedAt_ = cursor;
    }
    StopPaintingWhenDue();
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
    FreezeWhenDue();
}

LRESULT GameWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(Handle(), &paint);
            Paint(dc);
            EndPaint(Handle(), &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // WM_PAINT covers the whole client area.
            return 1;
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_PRINT: {
            if ((lParam & PRF_CHECKVISIBLE) != 0 && !IsWindowVisible(Handle())) {
                return 0;
            }
            const HDC dc = reinterpret_cast<HDC>(wParam);
            if ((lParam & PRF_NONCLIENT) != 0) {
                DefWindowProcW(Handle(), WM_PRINT, wParam, PRF_NONCLIENT);
            }
            // Drawn here rather than by DefWindowProc, which under Wine puts
            // the client area at the DC's origin, over the frame.
            if ((lParam & PRF_CLIENT) != 0) {
                const POINT origin = ClientOrigin();
                POINT oldOrigin;
                OffsetViewportOrgEx(dc, origin.x, origin.y, &oldOrigin);
                Paint(dc);
                SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
            }
            return 0;
        }
        case WanderStepMessage:
            WanderStep(static_cast<long>(wParam));
            return 0;
        case WM_MOUSEMOVE: {
            // Where the cursor is on the screen: a window moved under a
            // cursor that stays gets a move at the same point.
            POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(Handle(), &cursor);
            WanderWhenDue(cursor);
            return 0;
        }
        case WanderedMessage:
            WanderOver();
            return 0;
        case WM_TIMER:
            if (wParam == FreezeTimer) {
                Freeze();
            }
            return 0;
        case WM_LBUTTONDOWN:
            OnLeftButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_RBUTTONDOWN: {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(Handle(), &screen);
            log_.Write(RightClickLine(screen.x, screen.y, static_cast<DWORD>(GetMessageTime()) - openedAt_));
            return 0;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == 0 && LOWORD(wParam) == CloseCommand) {
                PostMessageW(Handle(), WM_CLOSE, 0, 0);
            } else if (HIWORD(wParam) == 0 && LOWORD(wParam) == AboutCommand) {
                MessageBoxW(Handle(), AboutText, AboutTitle, MB_OK | MB_ICONINFORMATION);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}

POINT GameWindow::ClientOrigin() const {
    POINT client{0, 0};
    ClientToScreen(Handle(), &client);
    RECT window;
    GetWindowRect(Handle(), &window);
    return {client.x - window.left, client.y - window.top};
}

void GameWindow::Paint(HDC dc) const {
    RECT client;
    GetClientRect(Handle(), &client);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    FillSolid(dc, client, Ground);
    if (!Shown().IsOver()) {
        PaintBoard(dc);
    }
    PaintText(dc);
    RestoreDC(dc, saved);
}

void GameWindow::PaintBoard(HDC dc) const {
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            const TCell cell{column, row};
            const RECT tile = ToRect(TileRectOf(cell));
            FillSolid(dc, tile, ColorOfTile(palette_, Shown().TileAt(cell)));
            if (Shown().IsSelected(cell)) {
                const int left = tile.left - MarkWidth;
                const int top = tile.top - MarkWidth;
                const int right = tile.right + MarkWidth;
                const int bottom = tile.bottom + MarkWidth;
                FillSolid(dc, {left, top, right, tile.top}, SelectionMark);
                FillSolid(dc, {left, tile.bottom, right, bottom}, SelectionMark);
                FillSolid(dc, {left, tile.top, tile.left, tile.bottom}, SelectionMark);
                FillSolid(dc, {tile.right, tile.top, right, tile.bottom}, SelectionMark);
            }
        }
    }
}

void GameWindow::PaintText(HDC dc) const {
    const Game& game = Shown();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Ink);
    std::wstring score =
        L"Score " + std::to_wstring(game.Score()) + L"     Moves " + std::to_wstring(game.Moves());
    if (game.MoveLimit()) {
        score += L" of " + std::to_wstring(*game.MoveLimit());
    }
    RECT scoreLine = ToRect(ScoreLineRect);
    {
        const SelectionGuard font(dc, scoreFont_.Get());
        DrawTextW(dc, score.c_str(), -1, &scoreLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (game.IsOver()) {
        RECT board = ToRect(BoardRect);
        const SelectionGuard font(dc, gameOverFont_.Get());
        DrawTextW(dc, L"Game over", -1, &board, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void GameWindow::OnLeftButtonDown(POINT client) {
    POINT screen = client;
    ClientToScreen(Handle(), &screen);
    // The time the system put the click in the queue, not when this thread
    // got to it: the pauses between cornerbot's clicks as they were made.
    const DWORD at = static_cast<DWORD>(GetMessageTime()) - openedAt_;
    for (const std::string& line : PlayClick(game_, screen.x, screen.y, client.x, client.y, at)) {
        log_.Write(line);
    }
    StopPaintingWhenDue();
    InvalidateRect(Handle(), nullptr, FALSE);
    FreezeWhenDue();
}

// The window's thread makes each step itself, between the clicks it serves,
// and the wandering thread waits for it before the next, so that the steps
// never come in a burst. The first is made at once: a click the cursor's
// arrival came before lands where the window has gone.
void GameWindow::WanderWhenDue(POINT cursor) {
    RECT rect{};
    if (!wander_ || wanderer_.joinable() ||
        (wanderedAt_ && wanderedAt_->x == cursor.x && wanderedAt_->y == cursor.y) ||
        !GetWindowRect(Handle(), &rect)) {
        return;
    }
    wanderedAt_ = cursor;
    log_.Write("wander began");
    wanderHome_ = {rect.left, rect.top};
    stepsMade_ = 0;
    WanderStep(1);
    wanderer_ = std::thread([this, window = Handle(), wander = *wander_] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wander.For);
        long steps = 1;
        const auto step = [&](long to) {
            PostMessageW(window, WanderStepMessage, static_cast<WPARAM>(to), 0);
            ++steps;
            while (!endWander_ && stepsMade_ < steps) {
                Sleep(0);
            }
        };
        long away = 1;
        while (!endWander_ && std::chrono::steady_clock::now() < end) {
            Sleep(static_cast<DWORD>(wander.Every));
            step(++away);
        }
        step(0);
        PostMessageW(window, WanderedMessage, 0, 0);
    });
}

// Steps steps of the wander away from its place; 0: back there.
void GameWindow::WanderStep(long steps) {
    SetWindowPos(Handle(), nullptr, wanderHome_.x + static_cast<int>(steps) * wander_->Step, wanderHome_.y, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ++stepsMade_;
}

void GameWindow::WanderOver() {
    if (wanderer_.joinable()) {
        wanderer_.join();
    }
    log_.Write("wander over");
}

void GameWindow::FreezeWhenDue() {
    if (!freezeAfter_ || game_.Moves() < *freezeAfter_) {
        return;
    }
    // A hung program's window keeps showing what it last painted, so the
    // board as the last move left it goes on the screen first. Under Wine
    // the painting reaches the screen only once the thread waits for
    // messages; a timer message comes when the queue has run dry.
    SetTimer(Handle(), FreezeTimer, FreezeDelayMs, nullptr);
}

void GameWindow::StopPaintingWhenDue() {
    // Taken once: at the start for 0, or else as the move that reaches the
    // count leaves the game, its selection dropped, so that the picture
    // shows no half-played move.
    if (stopPaintingAfter_ && !stillPicture_ && game_.Moves() >= *stopPaintingAfter_) {
        stillPicture_ = game_;
    }
}

void GameWindow::Freeze() {
    while (true) {
        Sleep(INFINITE);
    }
}

}  // namespace cornerbot::practice

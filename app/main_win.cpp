// cornerbot.exe: makes the main window and runs the message loop until the
// window is closed.
//
// The process is DPI-unaware: its manifest (cornerbot.manifest) says so. The
// game's Flash player is DPI-unaware too, so on a
// scaled display the system virtualises the game's window rectangle, the
// cursor position and the capture alike for both processes, and the fixed
// 96-dpi board geometry still lands on the game's cells.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_host_win.h"
#include "app/application_win.h"
#include "app/command_line_win.h"
#include "play/play_loop.h"
#include "win32/handles_win.h"
#include "win32/message_box_win.h"
#include "win32/text_win.h"

namespace {

// Two copies would play the same game at once, each clicking into the
// other's moves. The name is the program's own, not its file's, so that a
// renamed copy is the same program; Local\ keeps it to this session.
constexpr wchar_t OneCopyName[] = L"Local\\cornerbot.OneCopy";
constexpr int AlreadyRunning = 2;
constexpr int BadCommandLine = 2;

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The outer rectangles of the visible game windows on the desktop.
std::vector<RECT> GameWindows() {
    std::vector<RECT> games;
    const std::wstring title = cornerbot::Utf8ToWide(cornerbot::GameWindowTitle);
    HWND game = nullptr;
    while ((game = FindWindowExW(nullptr, game, nullptr, title.c_str())) != nullptr) {
        RECT rect{};
        if (IsWindowVisible(game) && !IsIconic(game) && GetWindowRect(game, &rect)) {
            games.push_back(rect);
        }
    }
    return games;
}

// Where the refused copy's box goes: where it lies now when that is clear of
// every game window; otherwise the place clear of them, inside the work area,
// nearest to the running copy's main window (or to where the box lies). A
// place next to a game window's edge or at the work area's edge is as near
// as a clear place can come, so only those are tried. nullopt: leave it.
std::optional<POINT> ClearPlaceFor(const RECT& box) {
    const std::vector<RECT> games = GameWindows();
    const auto clear = [&](const RECT& place) {
        return std::none_of(games.begin(), games.end(),
                            [&](const RECT& game) { return Overlap(place, game); });
    };
    if (clear(box)) {
        return std::nullopt;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromRect(&box, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return std::nullopt;
    }
    const RECT& work = monitor.rcWork;
    const long width = box.right - box.left;
    const long height = box.bottom - box.top;
    RECT target = box;
    const HWND running = FindWindowW(L"TForm1", nullptr);
    if (running != nullptr && IsWindowVisible(running) && !IsIconic(running)) {
        GetWindowRect(running, &target);
    }
    const long nearX = (target.left + target.right - width) / 2;
    const long nearY = (target.top + target.bottom - height) / 2;
    std::vector<long> xs{nearX, work.left, work.right - width};
    std::vector<long> ys{nearY, work.top, work.bottom - height};
    for (const RECT& game : games) {
        xs.insert(xs.end(), {game.left - width, game.right});
        ys.insert(ys.end(), {game.top - height, game.bottom});
    }
    std::optional<POINT> best;
    std::int64_t bestDistance = 0;
    for (const long x : xs) {
        for (const long y : ys) {
            const long left = std::clamp(x, work.left, std::max(work.left, work.right - width));
            const long top = std::clamp(y, work.top, std::max(work.top, work.bottom - height));
            const RECT place{left, top, left + width, top + height};
            const std::int64_t dx = left - nearX;
            const std::int64_t dy = top - nearY;
            const std::int64_t distance = dx * dx + dy * dy;
            if (clear(place) && (!best || distance < bestDistance)) {
                best = POINT{left, top};
                bestDistance = distance;
            }
        }
    }
    return best;
}

HHOOK boxHook = nullptr;

// The box is about to be activated, placed and sized by MessageBox: it is
// moved once, before it shows, neither activated nor brought to the front.
LRESULT CALLBACK PlaceBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        RECT rect{};
        if (GetWindowRect(box, &rect)) {
            if (const std::optional<POINT> place = ClearPlaceFor(rect)) {
                SetWindowPos(box, nullptr, place->x, place->y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        const HHOOK hook = std::exchange(boxHook, nullptr);
        const LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
        UnhookWindowsHookEx(hook);
        return result;
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

// A plain box like the program's other messages, owned by nothing and not
// made topmost or foreground, where it covers no game window when the screen
// has room: the first copy and the game it plays are left as they are.
void SayAlreadyRunning() {
    // The copy that does not start says so with exit code 2 whatever fails
    // here: with no title, the box has the system's.
    std::wstring title;
    try {
        title = cornerbot::ApplicationTitleOf(cornerbot::ProgramFilePath());
    } catch (const std::exception&) {
        title.clear();
    }
    boxHook = SetWindowsHookExW(WH_CBT, &PlaceBox, nullptr, GetCurrentThreadId());
    MessageBoxW(nullptr, L"cornerbot已在运行", title.empty() ? nullptr : title.c_str(), MB_OK);
    if (boxHook != nullptr) {
        UnhookWindowsHookEx(std::exchange(boxHook, nullptr));
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int cmdShow) {
    using namespace cornerbot;
    // Held until the process ends. When the system cannot make it at all,
    // the copy runs unchecked rather than not at all.
    const HANDLE oneCopyHandle = CreateMutexW(nullptr, FALSE, OneCopyName);
    const DWORD oneCopyError = GetLastError();
    const UniqueKernelHandle oneCopy(oneCopyHandle);
    if (oneCopyError == ERROR_ALREADY_EXISTS) {
        SayAlreadyRunning();
        return AlreadyRunning;
    }
    // The failure box has the program's title, as every other box has.
    std::wstring title;
    try {
        title = ApplicationTitleOf(ProgramFilePath());
        // A bad command line ends the program before its window opens.
        const std::optional<StartOptions> options = ReadCommandLine(title);
        if (!options) {
            return BadCommandLine;
        }
        TApplication application(title);
        AppHost host(application);
        host.RecordRunsTo(options->recordPath ? RecordPathsFor(*options->recordPath) : DefaultRecordPaths());
        application.ShowMainForm(host.Form().Handle(), cmdShow);
        application.Run();
    } catch (const std::exception& e) {
        // A failed start reads "cannot create the main window: <the system's
        // own text>". Every what() of the program is UTF-8, Win32Error's
        // system text included, whatever the ANSI code page.
        ShowBoxInFront(nullptr, Utf8ToWide(e.what()).c_str(), title.empty() ? nullptr : title.c_str(),
                       MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

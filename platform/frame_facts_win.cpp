#include "platform/frame_facts_win.h"

#include <dwmapi.h>

#include <exception>
#include <vector>

#include "win32/system_functions_win.h"

namespace cornerbot {

namespace {

std::string RectText(const RECT& rect) {
    return std::to_string(rect.left) + ' ' + std::to_string(rect.top) + ' ' + std::to_string(rect.right) +
           ' ' + std::to_string(rect.bottom);
}

// GetMenu tells whether the window has a menu bar, from any process. Its
// height comes from GetMenuBarInfo, which Wine answers for windows of the
// calling process only.
std::string MenuBarText(HWND game) {
    if (GetMenu(game) == nullptr) {
        return "no menu bar";
    }
    MENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    if (!GetMenuBarInfo(game, OBJID_MENU, 0, &bar)) {
        return "menu bar unknown";
    }
    return "menu bar " + std::to_string(bar.rcBar.bottom - bar.rcBar.top) + " high";
}

// The frame as the desktop window manager draws it: on Windows 10 and 11
// the outer rectangle holds invisible borders for resizing beside and below
// it. The window manager gives these bounds in the display's own pixels,
// not scaled for a DPI-unaware caller as GetWindowRect's are.
std::string VisibleFrameText(HWND game) {
    const auto windowAttribute = LoadSystemFunction(system_functions::DwmGetWindowAttribute);
    if (windowAttribute == nullptr) {
        return "visible frame bounds not on this system";
    }
    RECT bounds{};
    if (FAILED(windowAttribute(game, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof(bounds)))) {
        return "visible frame bounds unknown";
    }
    return "visible frame bounds " + RectText(bounds) + " in the display's pixels";
}

const char* AwarenessName(DPI_AWARENESS awareness) {
    switch (awareness) {
        case DPI_AWARENESS_UNAWARE:
            return "unaware";
        case DPI_AWARENESS_SYSTEM_AWARE:
            return "system aware";
        case DPI_AWARENESS_PER_MONITOR_AWARE:
            return "per-monitor aware";
        default:
            return "awareness unknown";
    }
}

// Whether the system scales cornerbot's coordinates, and the game's drawing,
// for the monitor's dpi: on a scaled display the two agree only when both
// are unaware or both aware alike.
std::string AwarenessText(HWND game) {
    const auto threadContext = LoadSystemFunction(system_functions::GetThreadDpiAwarenessContext);
    const auto windowContext = LoadSystemFunction(system_functions::GetWindowDpiAwarenessContext);
    const auto awarenessOf = LoadSystemFunction(system_functions::GetAwarenessFromDpiAwarenessContext);
    if (threadContext == nullptr || windowContext == nullptr || awarenessOf == nullptr) {
        return "DPI awareness not on this system";
    }
    const DPI_AWARENESS_CONTEXT gameContext = windowContext(game);
    return std::string("cornerbot DPI ") + AwarenessName(awarenessOf(threadContext())) + ", game DPI " +
           (gameContext != nullptr ? AwarenessName(awarenessOf(gameContext)) : "awareness unknown");
}

// The calling thread per-monitor DPI aware for the owner's life, then as it
// was: GetDpiForMonitor tells a DPI-unaware thread 96 whatever the monitor's
// scale, and a per-monitor aware one the dpi the user set for that monitor.
// Nothing in between makes a window, which would keep the awareness it was
// made with.
class PerMonitorAwareThread {
public:
    PerMonitorAwareThread()
        : setContext_(LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext)),
          previous_(setContext_ != nullptr ? setContext_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) : nullptr) {
    }
    PerMonitorAwareThread(const PerMonitorAwareThread&) = delete;
    PerMonitorAwareThread& operator=(const PerMonitorAwareThread&) = delete;
    ~PerMonitorAwareThread() {
        if (previous_ != nullptr) {
            setContext_(previous_);
        }
    }

    bool Made() const { return previous_ != nullptr; }

private:
    decltype(LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext)) setContext_;
    DPI_AWARENESS_CONTEXT previous_;
};

std::string MonitorDpiText(HWND game) {
    const auto dpiForMonitor = LoadSystemFunction(system_functions::GetDpiForMonitor);
    if (dpiForMonitor == nullptr) {
        return "game's monitor dpi not on this system";
    }
    const HMONITOR monitor = MonitorFromWindow(game, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    const PerMonitorAwareThread aware;
    if (monitor == nullptr || FAILED(dpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        return "game's monitor dpi unknown";
    }
    // Windows 8.1 and 10 before 1607 have no thread awareness to set: there
    // the dpi is the one cornerbot's own awareness is told.
    return "game's monitor " + std::to_string(dpiX) + " dpi" + (aware.Made() ? "" : " as cornerbot sees it");
}

// Collects the monitors EnumDisplayMonitors lists. No exception may go back
// into the system's code: one is kept for the caller, and the listing stops.
struct MonitorList {
    std::vector<HMONITOR> monitors;
    std::exception_ptr failure;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*rect*/, LPARAM list) {
    auto& into = *reinterpret_cast<MonitorList*>(list);
    try {
        into.monitors.push_back(monitor);
        return TRUE;
    } catch (...) {
        into.failure = std::current_exception();
        return FALSE;
    }
}

}  // namespace

std::string FrameFactsText(HWND game) {
    RECT outer{};
    RECT client{};
    POINT corner{};
    if (!GetWindowRect(game, &outer) || !GetClientRect(game, &client) || !ClientToScreen(game, &corner)) {
        return "frame unknown, the game window has gone";
    }
    std::string text = "frame client " + std::to_string(client.right) + " x " +
                       std::to_string(client.bottom) + " at " + std::to_string(corner.x - outer.left) + ' ' +
                       std::to_string(corner.y - outer.top) + " from the outer corner";
    // One after the other: the thread's awareness is read before the dpi's
    // measure changes it for a moment.
    for (const auto fact : {&MenuBarText, &VisibleFrameText, &AwarenessText, &MonitorDpiText}) {
        text += ", " + fact(game);
    }
    return text;
}

TScaling ScalingOfWindow(HWND game) {
    TScaling scaling;
    const auto threadContext = LoadSystemFunction(system_functions::GetThreadDpiAwarenessContext);
    const auto windowContext = LoadSystemFunction(system_functions::GetWindowDpiAwarenessContext);
    const auto awarenessOf = LoadSystemFunction(system_functions::GetAwarenessFromDpiAwarenessContext);
    const auto dpiForMonitor = LoadSystemFunction(system_functions::GetDpiForMonitor);
    if (threadContext == nullptr || windowContext == nullptr || awarenessOf == nullptr) {
        return scaling;
    }
    const auto known = [](DPI_AWARENESS awareness) {
        switch (awareness) {
            case DPI_AWARENESS_UNAWARE:
                return TDpiAwareness::Unaware;
            case DPI_AWARENESS_SYSTEM_AWARE:
                return TDpiAwareness::SystemAware;
            case DPI_AWARENESS_PER_MONITOR_AWARE:
                return TDpiAwareness::PerMonitorAware;
            default:
                return TDpiAwareness::Unknown;
        }
    };
    scaling.cornerbot = known(awarenessOf(threadContext()));
    const DPI_AWARENESS_CONTEXT gameContext = windowContext(game);
    scaling.game = gameContext != nullptr ? known(awarenessOf(gameContext)) : TDpiAwareness::Unknown;
    const HMONITOR monitor = MonitorFromWindow(game, MONITOR_DEFAULTTONEAREST);
    if (dpiForMonitor == nullptr || monitor == nullptr) {
        return scaling;
    }
    UINT dpiX = 0;
    UINT dpiY = 0;
    const PerMonitorAwareThread aware;
    if (aware.Made() && SUCCEEDED(dpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        scaling.monitorDpi = static_cast<int>(dpiX);
    }
    return scaling;
}

std::string MonitorsText() {
    MonitorList list;
    const BOOL listed = EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.failure) {
        std::rethrow_exception(list.failure);
    }
    if (!listed || list.monitors.empty()) {
        return "monitors unknown";
    }
    std::string text = "monitors";
    const char* separator = " ";
    for (const HMONITOR monitor : list.monitors) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        text += separator;
        separator = "; ";
        if (!GetMonitorInfoW(monitor, &info)) {
            text += "unknown";
            continue;
        }
        text += RectText(info.rcMonitor);
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            text += " primary";
        }
    }
    return text;
}

}  // namespace cornerbot

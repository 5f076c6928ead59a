// A window another program keeps in front of the game, for the end-to-end
// cases that need one.
#pragma once

#include <windows.h>

#include "tests/support/desktop_driver_win.h"
#include "win32/window_win.h"

namespace cornerbot::test {

// A window of the test's own process, as a tool window of another program
// would be: in front of the windows there when it opens, white, taking no
// activation.
class ToolWindow final : public WindowBase {
public:
    explicit ToolWindow(const RECT& place) {
        WNDCLASSEXW windowClass{};
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"CornerbotTestToolWindow";
        RegisterWindowClass(windowClass);
        Create(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass.lpszClassName, L"tool", WS_POPUP | WS_VISIBLE,
               place.left, place.top, place.right - place.left, place.bottom - place.top, nullptr,
               GetModuleHandleW(nullptr));
        PumpMessages();
    }
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }
};

}  // namespace cornerbot::test

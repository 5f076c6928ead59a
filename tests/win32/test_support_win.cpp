#include "test_support_win.h"

#include <utility>
#include <vector>

#include "win32/wine_win.h"

namespace cornerbot::test {

namespace {

constexpr wchar_t ColourWindowClass[] = L"CornerbotColourWindow";
constexpr wchar_t SolidWindowClass[] = L"CornerbotSolidWindow";
constexpr DWORD TestWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

// The class of a test window. One that the system refuses leaves the window
// unmade, its Handle() nullptr, and the test fails on that.
WNDCLASSEXW TestWindowClass(const wchar_t* className) {
    WNDCLASSEXW windowClass{};
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    return windowClass;
}

}  // namespace

ColourWindow::ColourWindow(const wchar_t* title, int left, int top, int width, int height) {
    RegisterWindowClass(TestWindowClass(ColourWindowClass));
    Create(0, ColourWindowClass, title, TestWindowStyle, left, top, width, height, nullptr,
           GetModuleHandleW(nullptr));
    UpdateWindow(Handle());
    PumpMessages();
}

ColourWindow::~ColourWindow() {
    DestroyWindow(Handle());
    PumpMessages();
}

COLORREF ColourWindow::ColorAt(int x, int y) {
    const int column = x / Square;
    const int row = y / Square;
    return RGB(40 + 50 * (column % 5), 30 + 60 * (row % 4), 200 - 20 * ((column + row) % 7));
}

POINT ColourWindow::ClientOffset() const {
    RECT outer;
    GetWindowRect(Handle(), &outer);
    POINT client{0, 0};
    ClientToScreen(Handle(), &client);
    return {client.x - outer.left, client.y - outer.top};
}

LRESULT ColourWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(Handle(), &paint);
            RECT client;
            GetClientRect(Handle(), &client);
            for (int y = 0; y < client.bottom; y += Square) {
                for (int x = 0; x < client.right; x += Square) {
                    const UniqueBrush brush(CreateSolidBrush(ColorAt(x, y)));
                    const RECT square{x, y, x + Square, y + Square};
                    FillRect(dc, &square, brush.Get());
                }
            }
            EndPaint(Handle(), &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
            pressed = true;
            pressPoint = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            return 0;
        case WM_LBUTTONUP:
            released = true;
            releasePoint = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            return 0;
        default:
            return DefWindowProcW(Handle(), message, wParam, lParam);
    }
}

SolidWindow::SolidWindow(const wchar_t* title, COLORREF color, int left, int top, int width, int height)
    : brush_(CreateSolidBrush(color)) {
    RegisterWindowClass(TestWindowClass(SolidWindowClass));
    Create(0, SolidWindowClass, title, TestWindowStyle, left, top, width, height, nullptr,
           GetModuleHandleW(nullptr));
    InvalidateRect(Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
    PumpMessages();
}

SolidWindow::~SolidWindow() {
    DestroyWindow(Handle());
    PumpMessages();
}

LRESULT SolidWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush_.Get());
        return 1;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

COLORREF ClientPixel(HWND window, int x, int y) {
    const WindowDc dc(window);
    return GetPixel(dc.Get(), x, y);
}

long GuiObjectReading(DWORD kind) {
    if (!RunningUnderWine()) {
        return static_cast<long>(GetGuiResources(GetCurrentProcess(), kind));
    }
    long freeEntries = 0;
    if (kind == GR_GDIOBJECTS) {
        std::vector<UniqueBrush> brushes;
        while (UniqueBrush brush{CreateSolidBrush(0)}) {
            brushes.push_back(std::move(brush));
        }
        freeEntries = static_cast<long>(brushes.size());
    } else {
        std::vector<UniqueHandle<HMENU, &DestroyMenu>> menus;
        while (UniqueHandle<HMENU, &DestroyMenu> menu{CreateMenu()}) {
            menus.push_back(std::move(menu));
        }
        freeEntries = static_cast<long>(menus.size());
    }
    return -freeEntries;
}

}  // namespace cornerbot::test

#include "test_support_win.h"

#include <vector>

#include "win32/wine_win.h"

namespace cornerbot::test {

namespace {

constexpr wchar_t ColourWindowClass[] = L"CornerbotColourWindow";
constexpr wchar_t SolidWindowClass[] = L"CornerbotSolidWindow";
constexpr DWORD TestWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

void RegisterOnce(const wchar_t* className, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

LRESULT CALLBACK SolidWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client,
                 reinterpret_cast<HBRUSH>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

ColourWindow::ColourWindow(const wchar_t* title, int left, int top, int width, int height) {
    RegisterOnce(ColourWindowClass, &ColourWindow::WindowProc);
    window_ = CreateWindowExW(0, ColourWindowClass, title, TestWindowStyle, left, top, width, height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
    UpdateWindow(window_);
    PumpMessages();
}

ColourWindow::~ColourWindow() {
    DestroyWindow(window_);
    PumpMessages();
}

COLORREF ColourWindow::ColorAt(int x, int y) {
    const int column = x / Square;
    const int row = y / Square;
    return RGB(40 + 50 * (column % 5), 30 + 60 * (row % 4), 200 - 20 * ((column + row) % 7));
}

POINT ColourWindow::ClientOffset() const {
    RECT outer;
    GetWindowRect(window_, &outer);
    POINT client{0, 0};
    ClientToScreen(window_, &client);
    return {client.x - outer.left, client.y - outer.top};
}

LRESULT CALLBACK ColourWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<ColourWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            for (int y = 0; y < client.bottom; y += Square) {
                for (int x = 0; x < client.right; x += Square) {
                    const HBRUSH brush = CreateSolidBrush(ColorAt(x, y));
                    const RECT square{x, y, x + Square, y + Square};
                    FillRect(dc, &square, brush);
                    DeleteObject(brush);
                }
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
            self->pressed = true;
            self->pressPoint = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            return 0;
        case WM_LBUTTONUP:
            self->released = true;
            self->releasePoint = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

SolidWindow::SolidWindow(const wchar_t* title, COLORREF color, int left, int top, int width, int height)
    : brush_(CreateSolidBrush(color)) {
    RegisterOnce(SolidWindowClass, &SolidWindowProc);
    window_ = CreateWindowExW(0, SolidWindowClass, title, TestWindowStyle, left, top, width, height, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(brush_));
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    PumpMessages();
}

SolidWindow::~SolidWindow() {
    DestroyWindow(window_);
    DeleteObject(brush_);
    PumpMessages();
}

COLORREF ClientPixel(HWND window, int x, int y) {
    const HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

long GuiObjectReading(DWORD kind) {
    if (!RunningUnderWine()) {
        return static_cast<long>(GetGuiResources(GetCurrentProcess(), kind));
    }
    long freeEntries = 0;
    if (kind == GR_GDIOBJECTS) {
        std::vector<HBRUSH> brushes;
        while (const HBRUSH brush = CreateSolidBrush(0)) {
            brushes.push_back(brush);
        }
        for (const HBRUSH brush : brushes) {
            DeleteObject(brush);
        }
        freeEntries = static_cast<long>(brushes.size());
    } else {
        std::vector<HMENU> menus;
        while (const HMENU menu = CreateMenu()) {
            menus.push_back(menu);
        }
        for (const HMENU menu : menus) {
            DestroyMenu(menu);
        }
        freeEntries = static_cast<long>(menus.size());
    }
    return -freeEntries;
}

}  // namespace cornerbot::test

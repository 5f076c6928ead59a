#include "win32/window_win.h"

#include <cwchar>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "win32/text_win.h"

namespace cornerbot {

namespace {

void WriteToDebugger(std::wstring_view line) {
    std::wstring text(line);
    text += L'\n';
    OutputDebugStringW(text.c_str());
}

DropReport dropReport = &WriteToDebugger;

// The text of the exception being handled: what() for a std::exception,
// which is UTF-8 throughout the program.
std::wstring CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return Utf8ToWide(e.what());
    } catch (...) {
        return L"an exception not derived from std::exception";
    }
}

// Called from inside a catch block. A report that cannot be made (no memory
// for its text) is given up: the message is dropped all the same.
void ReportDroppedMessage(HWND window, UINT message) noexcept {
    try {
        wchar_t className[256] = L"";  // the longest name a class may have
        GetClassNameW(window, className, static_cast<int>(std::size(className)));
        // Every message number fits in four digits: the registered ones end at 0xFFFF.
        wchar_t number[16] = L"";
        swprintf(number, std::size(number), L"0x%04X", message);
        dropReport(L"cornerbot: " + std::wstring(className) + L": message " + number + L" dropped: " +
                   CurrentExceptionText());
    } catch (...) {
    }
}

// What a dropped message answers: what a message handled by doing nothing
// would, so that the system goes on as if the program had let it pass. Not
// DefWindowProcW's answer: its WM_CLOSE destroys the window that the
// program's handler was about to keep, or to close its own way. A creation
// fails, though, rather than leave a window that its object never took in;
// and a dropped WM_PAINT validates the window, or the system would send it
// again at once, and the report with it, for ever.
LRESULT DroppedMessageAnswer(HWND window, UINT message) {
    switch (message) {
        case WM_NCCREATE:
            return FALSE;
        case WM_CREATE:
            return -1;
        case WM_PAINT:
            ValidateRect(window, nullptr);
            return 0;
        default:
            return 0;
    }
}

// The one exception barrier. An exception must not unwind into the system's
// code that called a window procedure: that code knows nothing of C++, and
// on 64-bit Windows, depending on its version, the process ends there or
// the exception is swallowed on its way through, leaving the system's own
// work on the message half done. So every window procedure and subclass
// procedure runs its handler here, and what the handler throws ends with
// its message.
template <typename Handler>
LRESULT CallGuarded(HWND window, UINT message, Handler&& handler) noexcept {
    try {
        return handler();
    } catch (...) {
        ReportDroppedMessage(window, message);
        return DroppedMessageAnswer(window, message);
    }
}

}  // namespace

WindowBase::~WindowBase() {
    if (window_ != nullptr) {
        const HWND window = window_;
        Unbind();
        DestroyWindow(window);
    }
}

bool WindowBase::RegisterWindowClass(WNDCLASSEXW windowClass) {
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowBase::Procedure;
    if (RegisterClassExW(&windowClass) != 0) {
        return true;
    }
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    // A class is registered once a process, and a second object of it (in
    // tests) finds it there. One of the same name but of another window
    // procedure would make windows that never reach their object.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing) &&
        existing.lpfnWndProc == &WindowBase::Procedure) {
        return true;
    }
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return false;
}

HWND WindowBase::Create(DWORD exStyle,
                        const wchar_t* className,
                        const wchar_t* title,
                        DWORD style,
                        int x,
                        int y,
                        int width,
                        int height,
                        HWND parent,
                        HINSTANCE instance) {
    // The procedure gets the object back from the creation parameter as a
    // WindowBase*: passed as this of WindowBase, it is one whatever else
    // the derived class derives from.
    return CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, nullptr, instance,
                           this);
}

void WindowBase::Unbind() {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
}

// The object lives in the window's GWLP_USERDATA from WM_NCCREATE on. Its
// handler sees WM_NCDESTROY, with Handle() still set, and only then is the
// object cut loose: whatever the window gets after that (nothing, on a
// system that frees the window at once) goes to DefWindowProcW.
LRESULT CALLBACK WindowBase::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (auto* const created = static_cast<WindowBase*>(create->lpCreateParams)) {
            created->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        }
    }
    auto* const self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const LRESULT result =
        CallGuarded(window, message, [&] { return self->HandleMessage(message, wParam, lParam); });
    // A creation refused at WM_NCCREATE cuts the object loose at once: not
    // every system sends WM_NCDESTROY to a window that was never created.
    if (message == WM_NCDESTROY || (message == WM_NCCREATE && result == FALSE)) {
        self->Unbind();
    }
    return result;
}

LRESULT detail::HandleControlMessage(ControlHandler handler,
                                     HWND control,
                                     UINT message,
                                     WPARAM wParam,
                                     LPARAM lParam) noexcept {
    const auto classProcedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(control, GCLP_WNDPROC));
    return CallGuarded(control, message,
                       [&] { return handler(classProcedure, control, message, wParam, lParam); });
}

DropReport SetDropReport(DropReport report) {
    return std::exchange(dropReport, report != nullptr ? report : &WriteToDebugger);
}

}  // namespace cornerbot

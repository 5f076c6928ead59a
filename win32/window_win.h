// The one binding of a C++ object to its window, and the one exception
// barrier of every window procedure and subclass procedure of the program.
#pragma once

#include <windows.h>

#include <string_view>

namespace cornerbot {

// A window whose messages go to the HandleMessage of the object that made
// it, from WM_NCCREATE to WM_NCDESTROY both included. Messages before the
// first (WM_GETMINMAXINFO comes first) and after the last go to
// DefWindowProcW: there is no object for them.
//
// A derived class whose handler must see the window's last messages
// (WM_DESTROY, WM_NCDESTROY) destroys the window in its own destructor. The
// base's destructor destroys a window that is still open only once it has
// cut it loose, as the derived object is gone by then.
class WindowBase {
public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // nullptr until WM_NCCREATE, and again once the window is destroyed.
    HWND Handle() const { return window_; }

protected:
    WindowBase() = default;
    virtual ~WindowBase();

    // Registers windowClass with the window procedure of every WindowBase,
    // which it fills in. True also when an earlier call registered the class;
    // false, with the thread's last error set, when the system refuses, or
    // when a class of that name goes to another procedure
    // (ERROR_CLASS_ALREADY_EXISTS), whose windows would never reach their
    // object.
    static bool RegisterWindowClass(WNDCLASSEXW windowClass);

    // CreateWindowExW for a window of this object, of a class registered by
    // RegisterWindowClass: the window or, with the thread's last error set,
    // nullptr.
    HWND Create(DWORD exStyle,
                const wchar_t* className,
                const wchar_t* title,
                DWORD style,
                int x,
                int y,
                int width,
                int height,
                HWND parent,
                HINSTANCE instance);

    // The window's messages. What it throws is reported (SetDropReport) and
    // the message dropped: the procedure answers 0, as for a message handled
    // by doing nothing, but FALSE at WM_NCCREATE and -1 at WM_CREATE, which
    // fail the window's creation.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Unbind();

    HWND window_ = nullptr;
};

// A subclass procedure for a control: it gets every message of the control
// before the control's class procedure, which it calls for what it leaves
// to the control.
using ControlHandler =
    LRESULT (*)(WNDPROC classProcedure, HWND control, UINT message, WPARAM wParam, LPARAM lParam);

namespace detail {

LRESULT HandleControlMessage(ControlHandler handler,
                             HWND control,
                             UINT message,
                             WPARAM wParam,
                             LPARAM lParam) noexcept;

template <ControlHandler Handler>
LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleControlMessage(Handler, control, message, wParam, lParam);
}

}  // namespace detail

// Puts Handler in front of the class procedure of control, behind the same
// exception barrier as every WindowBase. Handler hands on to the class
// procedure, not to whatever procedure the control had: a control is
// subclassed once.
template <ControlHandler Handler>
void SubclassControl(HWND control) {
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&detail::ControlProcedure<Handler>));
}

// Where a window procedure writes the line that tells of a message it
// dropped ("cornerbot: TForm1: message 0x0111 dropped: bad allocation"),
// without a line end: by default OutputDebugStringW, which a debugger or
// DebugView shows. A test puts a writer of its own in for a while.
using DropReport = void (*)(std::wstring_view line);

// Makes report the writer (nullptr: OutputDebugStringW again), and returns
// the one before.
DropReport SetDropReport(DropReport report);

}  // namespace cornerbot

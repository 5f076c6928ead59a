#include "app/application_win.h"

#include <utility>

#include "win32/error_win.h"

namespace cornerbot {

namespace {

constexpr wchar_t ApplicationClassName[] = L"TApplication";
// Posted to itself: activating another window from inside WM_ACTIVATE would
// nest one activation in the other.
constexpr UINT WM_ACTIVATEMAINFORM = WM_APP + 1;

}  // namespace

std::wstring ApplicationTitleOf(std::wstring_view programPath) {
    std::wstring_view name = programPath.substr(programPath.find_last_of(L"\\/:") + 1);
    name = name.substr(0, name.find(L'.'));
    std::wstring title(name);
    if (title.size() > 1) {
        CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    }
    return title;
}

std::wstring ProgramFilePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void DispatchToForm(HWND form, MSG& msg) {
    if (form != nullptr && (msg.hwnd == form || IsChild(form, msg.hwnd))) {
        // The form has no cancel button, so Esc does nothing. Left to the
        // keyboard interface, it would reach the memo, and a multiline EDIT
        // answers Esc there by closing its parent.
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) &&
            msg.wParam == VK_ESCAPE) {
            return;
        }
        if (IsDialogMessageW(form, &msg)) {
            return;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

TApplication::TApplication(std::wstring title) : title_(std::move(title)) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    icon_ = LoadIconW(instance, L"MAINICON");
    WNDCLASSEXW windowClass{};
    windowClass.hInstance = instance;
    windowClass.hIcon = icon_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ApplicationClassName;
    if (!RegisterWindowClass(windowClass)) {
        ThrowLastError("cannot register the application window class");
    }
    // A popup without a sizing frame may be of no size at all; with a caption
    // and a system menu it still gets a taskbar button and its menu there.
    if (Create(0, ApplicationClassName, title_.c_str(),
               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
               instance) == nullptr) {
        ThrowLastError("cannot create the application window");
    }
}

TApplication::~TApplication() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

void TApplication::ShowMainForm(HWND mainForm, int cmdShow) {
    mainForm_ = mainForm;
    // The button appears without ShowWindow: the process's first ShowWindow,
    // which the system may give the command of the start-up information, is
    // the one below that carries that command.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    switch (cmdShow) {
        case SW_SHOWMAXIMIZED:
            ShowWindow(mainForm, SW_SHOWMAXIMIZED);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            // The form first shows when the taskbar button restores it.
            mainFormHidden_ = true;
            ShowWindow(Handle(), SW_SHOWMINNOACTIVE);
            break;
        default:
            ShowWindow(mainForm, SW_SHOWNORMAL);
            break;
    }
}

void TApplication::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchToForm(mainForm_, msg);
    }
}

void TApplication::Minimize() {
    // Windows hides the windows of a minimised owner and shows them again on
    // its restore; Wine leaves them. The form is hidden here, on both alike.
    if (mainForm_ != nullptr && IsWindowVisible(mainForm_)) {
        ShowWindow(mainForm_, SW_HIDE);
        mainFormHidden_ = true;
    }
    ShowWindow(Handle(), SW_MINIMIZE);
}

void TApplication::ActivateMainForm() {
    if (mainForm_ == nullptr || GetActiveWindow() != Handle() || IsIconic(Handle())) {
        return;
    }
    HWND target = mainForm_;
    // A message box open over the form has disabled it: the box gets the activation.
    if (!IsWindowEnabled(target)) {
        if (const HWND popup = GetWindow(target, GW_ENABLEDPOPUP)) {
            target = popup;
        }
    }
    if (IsWindowVisible(target)) {
        SetActiveWindow(target);
    }
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                PostMessageW(Handle(), WM_ACTIVATEMAINFORM, 0, 0);
            }
            return 0;
        case WM_SYSCOMMAND:
            // The taskbar button minimises its window, as the form's own button does.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                Minimize();
                return 0;
            }
            break;
        case WM_SIZE:
            if (wParam == SIZE_RESTORED && mainFormHidden_) {
                mainFormHidden_ = false;
                ShowWindow(mainForm_, SW_SHOW);
            }
            break;
        case WM_ACTIVATEMAINFORM:
            ActivateMainForm();
            return 0;
        case WM_CLOSE:
            // The taskbar button's Close closes the form; the form decides.
            if (mainForm_ != nullptr) {
                SendMessageW(mainForm_, WM_CLOSE, 0, 0);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

}  // namespace cornerbot

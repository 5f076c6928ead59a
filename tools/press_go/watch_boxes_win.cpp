// The demo's eye on message boxes: waits for a message box to open in any
// other program of the Wine prefix (the demo's prefix holds only the game and
// cornerbot), prints its caption and text, presses its OK, and exits with
// code 3. A demo that sees this program end knows the run stopped on a box,
// instead of waiting for moves that will not come.
//
//   watch_boxes        runs until a box opens, or until it is ended

#include <windows.h>

#include <string>

#include "win32/text_win.h"

namespace {

constexpr int BoxSeen = 3;

// A window's text through WM_GETTEXT, which reaches windows of other
// processes; empty when the owner does not answer in time.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return {};
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

// A visible top-level dialog of another process: a message box is one, of
// class #32770, with its text in the static control of id 0xFFFF.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16];
    if (process != GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameW(window, className, ARRAYSIZE(className)) > 0 && std::wstring(className) == L"#32770" &&
        GetDlgItem(window, 0xFFFF) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void WriteOut(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
}

}  // namespace

int wmain() {
    while (true) {
        HWND box = nullptr;
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
        if (box != nullptr) {
            const std::wstring caption = TextOf(box);
            const std::wstring text = TextOf(GetDlgItem(box, 0xFFFF));
            WriteOut(cornerbot::WideToUtf8(caption) + ": " + cornerbot::WideToUtf8(text) + "\n");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return BoxSeen;
        }
        Sleep(200);
    }
}

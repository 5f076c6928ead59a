#include "tests/support/desktop_driver_win.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "win32/text_win.h"

namespace cornerbot::test {

std::wstring WindowsPathOf(std::string_view path) {
    std::wstring windowsPath = Utf8ToWide(path);
    if (!windowsPath.empty() && windowsPath[0] == L'/') {
        windowsPath.insert(0, L"Z:");
    }
    for (wchar_t& c : windowsPath) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return windowsPath;
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

namespace {

// Waits shorter than this go unmentioned: most end within it.
constexpr Milliseconds QuietWait = 2s;

void SayStillWaiting(const Where& where, Milliseconds timeout) {
    const std::string line =
        "    ... still waiting at " + std::filesystem::path(where.file_name()).filename().string() + ":" +
        std::to_string(where.line_number()) + " (up to " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) + " s)\n";
    std::fputs(line.c_str(), stdout);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, Milliseconds timeout, Where where) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    bool said = false;
    for (;;) {
        PumpMessages();
        if (done()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        if (!said && now - start >= QuietWait) {
            SayStillWaiting(where, timeout);
            said = true;
        }
        std::this_thread::sleep_for(20ms);
    }
}

Process::Process(const std::wstring& program, const std::wstring& arguments, const StartOptions& options) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (options.showWindow) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = *options.showWindow;
    }
    if (!options.outputFile.empty()) {
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        output_.Reset(CreateFileW(options.outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdOutput = output_.Get();
        startup.hStdError = output_.Get();
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    PROCESS_INFORMATION info{};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, static_cast<bool>(output_), 0,
                       nullptr, nullptr, &startup, &info)) {
        // Nothing waits on the program's first thread: its handle goes at once.
        const UniqueKernelHandle thread(info.hThread);
        process_.Reset(info.hProcess);
        processId_ = info.dwProcessId;
    } else {
        startError_ = GetLastError();
    }
}

Process::~Process() {
    if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.Get(), 99);
        WaitForSingleObject(process_.Get(), 10000);
    }
}

std::optional<DWORD> Process::WaitForExit(Milliseconds timeout, Where where) const {
    if (!process_) {
        return std::nullopt;
    }
    const Milliseconds first = std::min(timeout, QuietWait);
    DWORD waited = WaitForSingleObject(process_.Get(), static_cast<DWORD>(first.count()));
    if (waited == WAIT_TIMEOUT && timeout > first) {
        SayStillWaiting(where, timeout);
        waited = WaitForSingleObject(process_.Get(), static_cast<DWORD>((timeout - first).count()));
    }
    if (waited != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process_.Get(), &exitCode);
    return exitCode;
}

std::wstring ClassNameOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window, Milliseconds timeout) {
    const auto milliseconds = static_cast<UINT>(timeout.count());
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &length)) {
        return {};
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, milliseconds, &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

namespace {

HWND FindWindowOf(DWORD processId, const wchar_t* className, const wchar_t* title, bool visibleOnly) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        const wchar_t* title;
        bool visibleOnly;
        HWND found = nullptr;
    } search{processId, className, title, visibleOnly};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s.processId || (s.visibleOnly && !IsWindowVisible(window)) ||
                (s.className != nullptr && ClassNameOf(window) != s.className)) {
                return TRUE;
            }
            if (s.title != nullptr) {
                wchar_t caption[256] = {};
                GetWindowTextW(window, caption, 256);
                if (std::wstring_view(caption) != s.title) {
                    return TRUE;
                }
            }
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

HWND FindTopLevelWindow(DWORD processId, const wchar_t* className, const wchar_t* title) {
    return FindWindowOf(processId, className, title, false);
}

HWND WaitForVisibleWindow(DWORD processId,
                          const wchar_t* className,
                          const wchar_t* title,
                          Milliseconds timeout,
                          Where where) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowOf(processId, className, title, true)) != nullptr; }, timeout,
              where);
    return found;
}

namespace {

// An icon shown in the box, whatever its control's id.
bool HasVisibleIcon(HWND box) {
    bool found = false;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM parameter) -> BOOL {
            if (_wcsicmp(ClassNameOf(child).c_str(), L"Static") == 0 && IsWindowVisible(child) &&
                (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                SendMessageW(child, STM_GETICON, 0, 0) != 0) {
                *reinterpret_cast<bool*>(parameter) = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

std::optional<MessageBoxSeen> WaitForMessageBox(DWORD processId, Milliseconds timeout, Where where) {
    const HWND box = WaitForVisibleWindow(processId, L"#32770", nullptr, timeout, where);
    if (box == nullptr) {
        return std::nullopt;
    }
    MessageBoxSeen seen;
    seen.box = box;
    seen.caption = TextOf(box);
    // The box's text is its static control of id 0xFFFF.
    if (const HWND text = GetDlgItem(box, 0xFFFF)) {
        seen.text = TextOf(text);
    }
    seen.owner = GetWindow(box, GW_OWNER);
    seen.okVisible = IsWindowVisible(GetDlgItem(box, IDOK)) != FALSE;
    seen.cancelVisible = IsWindowVisible(GetDlgItem(box, IDCANCEL)) != FALSE;
    seen.iconVisible = HasVisibleIcon(box);
    return seen;
}

void PressOk(const MessageBoxSeen& box) {
    PostMessageW(box.box, WM_COMMAND, IDOK, 0);
}

std::vector<std::string> ReadLines(const std::wstring& path) {
    std::vector<std::string> lines;
    std::ifstream file{std::filesystem::path(path)};
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::wstring> LinesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos) {
            return lines;
        }
        start = end + 2;
    }
}

}  // namespace cornerbot::test

// What a person does at the desktop, done by a test: start programs, find
// their windows, read texts and message boxes, wait for things to happen.
// Shared by the Win32, practice-game and end-to-end tests.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/handles_win.h"

namespace cornerbot::test {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// A Unix path (as CMake gives the build tree's files) as the path Wine shows
// Windows programs, under drive Z:; a Windows path as it is.
std::wstring WindowsPathOf(std::string_view path);

// Serves this thread's waiting messages.
void PumpMessages();

// Where a test waits, for the line it prints when it runs out of time. Not
// std::source_location: Clang 14, which checks these files, cannot build
// libstdc++ 12's. The built-ins give the caller's file and line in GCC,
// Clang and MSVC alike.
struct Where {
    const char* file = "";
    int line = 0;
    static constexpr Where current(const char* callerFile = __builtin_FILE(),
                                   int callerLine = __builtin_LINE()) {
        return {callerFile, callerLine};
    }
    constexpr const char* file_name() const { return file; }
    constexpr int line_number() const { return line; }
};

// Serves messages and polls until done() holds or timeout has passed; the
// result is done()'s last answer. A wait that lasts says so on the standard
// output, with the place in the test that waits: a test ended by its time
// limit has named the step it was stuck at.
bool WaitUntil(const std::function<bool()>& done, Milliseconds timeout = 10s, Where where = Where::current());

struct StartOptions {
    // The show command the program's start-up information carries; the
    // system's default when none is given.
    std::optional<WORD> showWindow;
    // A file that takes the program's standard output and error; none when empty.
    std::wstring outputFile;
};

// A program started by the test; one still running at the end is ended by
// force (exit code 99).
class Process {
public:
    Process(const std::wstring& program, const std::wstring& arguments, const StartOptions& options = {});
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool Started() const { return static_cast<bool>(process_); }
    // Why CreateProcessW refused the program (its GetLastError), when it did.
    DWORD StartError() const { return startError_; }
    DWORD Id() const { return processId_; }
    // The exit code, or nullopt when the process still runs after timeout.
    std::optional<DWORD> WaitForExit(Milliseconds timeout, Where where = Where::current()) const;

private:
    UniqueKernelHandle process_;
    UniqueKernelHandle output_;
    DWORD processId_ = 0;
    DWORD startError_ = ERROR_SUCCESS;
};

std::wstring ClassNameOf(HWND window);

// A window's text through WM_GETTEXT, which reaches controls of other
// processes (GetWindowText gives EDIT controls there empty); empty when the
// owner does not answer within timeout, as while it sits in a pause.
std::wstring TextOf(HWND window, Milliseconds timeout = 5s);

// The process's top-level window of this class and title (either null for
// any), shown or hidden; null when it has none.
HWND FindTopLevelWindow(DWORD processId, const wchar_t* className, const wchar_t* title = nullptr);

// The process's visible top-level window of this class and title (either
// null for any), waiting for it to appear; null after timeout.
HWND WaitForVisibleWindow(DWORD processId,
                          const wchar_t* className,
                          const wchar_t* title,
                          Milliseconds timeout,
                          Where where = Where::current());

// A message box as it was when found: its texts, its owner and which of its
// parts show.
struct MessageBoxSeen {
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool okVisible = false;
    bool cancelVisible = false;
    bool iconVisible = false;
};

// The process's message box, once one is open; nullopt after timeout. A
// box of this process is found from another thread while the thread that
// shows it serves it.
std::optional<MessageBoxSeen> WaitForMessageBox(DWORD processId,
                                                Milliseconds timeout,
                                                Where where = Where::current());

// Presses the box's OK.
void PressOk(const MessageBoxSeen& box);

// The file's lines, without their line ends; none when it cannot be read.
std::vector<std::string> ReadLines(const std::wstring& path);

// Splits an EDIT control's text into its lines.
std::vector<std::wstring> LinesOf(const std::wstring& text);

}  // namespace cornerbot::test

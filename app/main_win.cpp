// cornerbot.exe: makes the main window and runs the message loop until the
// window is closed.
//
// The process stays DPI-unaware: the program file carries no manifest that
// declares otherwise. The game's Flash player is DPI-unaware too, so on a
// scaled display the system virtualises the game's window rectangle, the
// cursor position and the capture alike for both processes, and the fixed
// 96-dpi board geometry still lands on the game's cells.

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "app/application_win.h"
#include "app/command_line_win.h"
#include "app/form1_win.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"

namespace {

// Two copies would play the same game at once, each clicking into the
// other's moves. The name is the program's own, not its file's, so that a
// renamed copy is the same program; Local\ keeps it to this session.
constexpr wchar_t OneCopyName[] = L"Local\\cornerbot.OneCopy";
constexpr int AlreadyRunning = 2;
constexpr int BadCommandLine = 2;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int cmdShow) {
    using namespace cornerbot;
    // Held until the process ends. When the system cannot make it at all,
    // the copy runs unchecked rather than not at all.
    const HANDLE oneCopyHandle = CreateMutexW(nullptr, FALSE, OneCopyName);
    const DWORD oneCopyError = GetLastError();
    const UniqueKernelHandle oneCopy(oneCopyHandle);
    if (oneCopyError == ERROR_ALREADY_EXISTS) {
        // A plain box like the program's other messages, owned by nothing
        // and not made topmost or foreground: the first copy and the game
        // it plays are left as they are.
        MessageBoxW(nullptr, L"cornerbot已在运行", ApplicationTitleOf(ProgramFilePath()).c_str(), MB_OK);
        return AlreadyRunning;
    }
    // The failure box has the program's title, as every other box has.
    std::wstring title;
    try {
        title = ApplicationTitleOf(ProgramFilePath());
        // A bad command line ends the program before its window opens.
        const std::optional<StartOptions> options = ReadCommandLine(title);
        if (!options) {
            return BadCommandLine;
        }
        TApplication application(title);
        TForm1 form(application);
        form.RecordRunsTo(options->recordPath ? RecordPathsFor(*options->recordPath) : DefaultRecordPaths());
        application.ShowMainForm(form.Handle(), cmdShow);
        application.Run();
    } catch (const std::exception& e) {
        // A failed start reads "cannot create the main window: <the system's
        // own text>". Every what() of the program is UTF-8, Win32Error's
        // system text included, whatever the ANSI code page.
        MessageBoxW(nullptr, Utf8ToWide(e.what()).c_str(), title.empty() ? nullptr : title.c_str(),
                    MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

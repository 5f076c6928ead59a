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
#include <utility>

#include "app/application_win.h"
#include "app/command_line_win.h"
#include "app/form1_win.h"
#include "win32/text_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int cmdShow) {
    using namespace cornerbot;
    try {
        std::wstring title = ApplicationTitleOf(ProgramFilePath());
        // A bad command line ends the program before its window opens.
        const std::optional<StartOptions> options = ReadCommandLine(title);
        if (!options) {
            return 2;
        }
        TApplication application(std::move(title));
        TForm1 form(application);
        form.RecordRunsTo(options->recordPath ? RecordPathsFor(*options->recordPath) : DefaultRecordPaths());
        application.ShowMainForm(form.Handle(), cmdShow);
        application.Run();
    } catch (const std::exception& e) {
        // A failed start reads "cannot create the main window: <the system's
        // own text>". Every what() of the program is UTF-8, Win32Error's
        // system text included, whatever the ANSI code page.
        MessageBoxW(nullptr, Utf8ToWide(e.what()).c_str(), nullptr, MB_OK | MB_ICONERROR);
        return 1;
    }
    return 0;
}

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
#include <string>

#include "app/application_win.h"
#include "app/form1_win.h"
#include "win32/text_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int cmdShow) {
    using namespace cornerbot;
    // The failure box has the program's title, as every other box has.
    std::wstring title;
    try {
        title = ApplicationTitleOf(ProgramFilePath());
        TApplication application(title);
        TForm1 form(application);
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

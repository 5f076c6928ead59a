// The application object: the program's title, the window that carries its
// taskbar button, showing the main form, and the message loop.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "win32/window_win.h"

namespace cornerbot {

// The title of a program file: its name without the folder, cut at the first
// full stop, every letter after the first in lower case ("C:\Bots\CornerBot.exe"
// gives "Cornerbot").
std::wstring ApplicationTitleOf(std::wstring_view programPath);

// The full path of this process's program file.
std::wstring ProgramFilePath();

// Hands msg to the keyboard interface of the form (Tab between the controls,
// Space and Enter on the button) or, when it is not for that, dispatches it.
void DispatchToForm(HWND form, MSG& msg);

// The taskbar button is that of a window of the application's own, titled with
// the application title, visible but of no size; the main form is owned by it
// and so shows no button of its own while its caption stays "Form1". The
// application window hands its activation on to the form and its close to the
// form's close; minimising the form minimises the application window, which
// hides the form with it until the button restores it.
class TApplication final : public WindowBase {
public:
    // Throws Win32Error when the system cannot make the application window.
    explicit TApplication(std::wstring title);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication() override;

    const std::wstring& Title() const { return title_; }
    // The application window, Handle(), is the owner of the main form.
    // The icon MAINICON of the program file, or nullptr when it has none.
    HICON Icon() const { return icon_; }

    // Shows mainForm as the process was asked to show its window: maximised,
    // minimised without activation, or else normally and activated.
    void ShowMainForm(HWND mainForm, int cmdShow);
    // The message loop, until WM_QUIT.
    void Run();
    // Minimises the application window and hides the form with it; restoring
    // the application window shows the form again.
    void Minimize();

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ActivateMainForm();

    std::wstring title_;
    HICON icon_ = nullptr;
    HWND mainForm_ = nullptr;
    bool mainFormHidden_ = false;  // hidden with the minimised application window
};

}  // namespace cornerbot

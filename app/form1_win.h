// The main window: the "Go" button, the latest capture of the game window
// (Image1, drawn on the form itself) and the log (Memo1). A view: its owner
// (AppHost, app/app_host_win.h) holds the play machinery and plays.
#pragma once

#include <windows.h>

#include <string_view>

#include "app/application_win.h"
#include "platform/capture_surface_win.h"
#include "play/main_window.h"
#include "win32/handles_win.h"
#include "win32/message_box_win.h"
#include "win32/window_win.h"

namespace cornerbot {

// Whoever plays for the form: the form shows the picture, the button and the
// log, and passes "Go" and closing on.
class FormOwner {
public:
    virtual ~FormOwner() = default;
    // "Go" was pressed: one run, which returns when it has ended.
    virtual void GoPressed() = 0;
    // Whether a run of any depth is under way: the window closes once the
    // outermost one has ended.
    virtual bool Playing() const = 0;
};

class TForm1 final : public MainWindow, public WindowBase {
public:
    // Makes the window from its stored layout, owned by the application
    // window, hidden until TApplication::ShowMainForm. Throws Win32Error
    // when the system cannot make it. Image1 shows picture, which the owner
    // captures into; its boxes go through showBox.
    TForm1(TApplication& application,
           FormOwner& owner,
           const CaptureSurface& picture,
           MessageBoxCall showBox);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1() override;

    void SetPictureSize(int width, int height) override;
    void RepaintPicture(const PictureMarks& marks) override;
    void MarkPicture(const PictureMarks& marks) override;
    void DispatchMessages() override;
    void ShowMessageBox(std::string_view text) override;
    void DropWaitingPresses() override;
    void ShowErrorBox(std::string_view text) override;
    void AppendLogLine(std::string_view line) override;
    bool CloseRequested() const override { return closeRequested_; }
    bool IsMainWindow(WindowHandle window) const override;
    bool PlaceBehind(WindowHandle window) override;

private:
    static LRESULT Button1Proc(WNDPROC buttonProc, HWND button, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Button1Click();
    void Close();
    void RaiseOnTheScreen(HWND game);
    void EndProgram();
    void ShowBoxOverForm(std::string_view text, UINT type);
    void Paint();
    void PaintMarks(HDC dc, const RECT& shown) const;
    RECT ImageRect() const;
    void UpdateScrollBars();
    void Scroll(int bar, WORD request);
    void ScrollTo(int x, int y);
    void PlaceControls();

    TApplication& application_;
    FormOwner& owner_;
    // Image1's picture as the last capture left it; the marks lie over it,
    // never in it.
    const CaptureSurface& picture_;
    MessageBoxCall showBox_;

    HWND button1_ = nullptr;
    HWND memo1_ = nullptr;
    HWND focus_ = nullptr;  // the control that gets the focus when the window is activated
    UniqueFont font_;

    // The layout at the screen's pixel density, in client coordinates of the
    // content before it is scrolled.
    RECT button1Bounds_{};
    RECT memo1Bounds_{};
    POINT imageOrigin_{};
    SIZE imageSize_{};
    PictureMarks marks_;  // as the play loop last gave them

    POINT scroll_{};  // how far the content is scrolled
    bool updatingScrollBars_ = false;
    bool closeRequested_ = false;
    int openMessageBoxes_ = 0;
};

}  // namespace cornerbot

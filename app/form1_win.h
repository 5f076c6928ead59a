// The main window: the "Go" button, the latest capture of the game window
// (Image1, drawn on the form itself) and the log (Memo1).
#pragma once

#include <windows.h>

#include <memory>

#include "app/application_win.h"
#include "platform/capture_surface_win.h"
#include "platform/desktop_win.h"
#include "platform/record_file_win.h"
#include "play/play_loop.h"
#include "win32/handles_win.h"
#include "win32/message_box_win.h"
#include "win32/window_win.h"

namespace cornerbot {

class TForm1 final : public MainWindow, public WindowBase {
public:
    // Makes the window from its stored layout, owned by the application
    // window, hidden until TApplication::ShowMainForm. Throws Win32Error
    // when the system cannot make it.
    // Its boxes go through showBox, the system's unless a test's.
    explicit TForm1(TApplication& application, MessageBoxCall showBox = &MessageBoxW);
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

    // Each run from now on writes its record to paths, the one before
    // replaced.
    void RecordRunsTo(RecordPaths paths);

    // Image1's picture as the last capture left it, which board reading
    // samples and the record copies; the marks lie over it, never in it.
    const CaptureSurface& Capture() const { return surface_; }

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
    MessageBoxCall showBox_;
    CaptureSurface surface_;  // Image1's picture, into which the desktop captures
    Win32Desktop desktop_{surface_};
    PlayLoop playLoop_{desktop_, *this};
    std::unique_ptr<RecordFile> recordFile_;
    std::unique_ptr<RunRecord> runRecord_;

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

// The host of the main window: it owns the play machinery (the capture
// surface, the Win32 desktop, the play loop, the record of the last run) and
// the form that shows it; the form passes "Go" and closing on to it.
#pragma once

#include <windows.h>

#include <memory>

#include "app/application_win.h"
#include "app/form1_win.h"
#include "platform/capture_surface_win.h"
#include "platform/desktop_win.h"
#include "platform/record_file_win.h"
#include "play/play_loop.h"
#include "record/run_record.h"
#include "win32/message_box_win.h"

namespace cornerbot {

class AppHost final : private FormOwner {
public:
    // Makes the main window, owned by the application window and hidden
    // until TApplication::ShowMainForm. Throws Win32Error when the system
    // cannot make it. Its boxes go through showBox, the system's unless a
    // test's.
    explicit AppHost(TApplication& application, MessageBoxCall showBox = &MessageBoxW);
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    TForm1& Form() { return form_; }

    // Each run from now on writes its record to paths, the one before
    // replaced.
    void RecordRunsTo(RecordPaths paths);

private:
    void GoPressed() override;
    bool Playing() const override { return playLoop_.Running(); }

    CaptureSurface surface_;  // Image1's picture, into which the desktop captures
    Win32Desktop desktop_{surface_};
    TForm1 form_;
    PlayLoop playLoop_{desktop_, form_};
    std::unique_ptr<RecordFile> recordFile_;
    std::unique_ptr<RunRecord> runRecord_;
};

}  // namespace cornerbot

#include "app/app_host_win.h"

#include <optional>
#include <utility>

#include "win32/dpi_win.h"
#include "win32/wine_win.h"

namespace cornerbot {

AppHost::AppHost(TApplication& application, MessageBoxCall showBox)
    : form_(application, *this, surface_, showBox) {}

void AppHost::RecordRunsTo(RecordPaths paths) {
    playLoop_.Watch(nullptr);
    runRecord_.reset();
    recordFile_ = std::make_unique<RecordFile>(std::move(paths));
    runRecord_ =
        std::make_unique<RunRecord>(desktop_, *recordFile_, SystemRecordHeader(DefaultCaptureMethod()));
    playLoop_.Watch(runRecord_.get());
}

// A compatibility setting ("override high DPI scaling") makes the process
// DPI aware whatever its manifest says, and the system makes the thread so
// again in each of the window's messages: each press unmakes it for its run.
// Wine makes every program per-monitor aware, the game too, whatever its
// manifest says: there cornerbot stays as aware as the game.
void AppHost::GoPressed() {
    std::optional<DpiUnawareThread> unaware;
    if (!RunningUnderWine()) {
        unaware.emplace();
    }
    playLoop_.Play();
}

}  // namespace cornerbot

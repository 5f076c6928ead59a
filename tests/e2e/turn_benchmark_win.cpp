// A turn's own work against the practice game, without the pauses: look up
// the game window, measure it, capture it, read the board and search it.
// Also the capture alone. Prints the median and 90th percentile of each.
//
//   turn_benchmark [ITERATIONS]
//
// Start it through tools/wine-run.sh (or on Windows) with nothing lying over
// the place the game opens at (940, 60): under Wine the capture copies the
// screen.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/capture_surface_win.h"
#include "platform/desktop_win.h"
#include "play/play_loop.h"
#include "search/rect_search.h"
#include "tests/support/desktop_driver_win.h"

namespace cornerbot::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median;
    double p90;
};

Figures FiguresOf(std::vector<double> microseconds) {
    std::sort(microseconds.begin(), microseconds.end());
    return {microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 9 / 10]};
}

int Run(int iterations) {
    Process game(WindowsPathOf(PRACTICE_GAME_EXE), L"--pos 940,60 --seed 1");
    if (!game.Started() ||
        !WaitUntil([] { return FindWindowW(nullptr, L"Macromedia Flash Player 8") != nullptr; }, 30s)) {
        std::fprintf(stderr, "the practice game's window did not appear\n");
        return 1;
    }
    // Let it paint before the first capture.
    Sleep(1000);

    CaptureSurface surface;
    Win32Desktop desktop(surface);
    TBoard board{};
    std::vector<double> turns;
    std::vector<double> captures;
    int boardsRead = 0;
    for (int i = 0; i < iterations; ++i) {
        const auto start = Clock::now();
        const WindowHandle window = desktop.FindWindowByTitle(GameWindowTitle);
        const std::optional<TRect> rect = desktop.MeasureWindow(window);
        if (!rect) {
            std::fprintf(stderr, "the game window went\n");
            return 1;
        }
        const auto captureStart = Clock::now();
        const bool captured =
            desktop.CaptureWindow(window, rect->Right - rect->Left, rect->Bottom - rect->Top);
        const auto captureEnd = Clock::now();
        const std::optional<BoardColors> colors = desktop.SampleCapture();
        if (!captured || !colors) {
            std::fprintf(stderr, "the game window went\n");
            return 1;
        }
        ReadBoard(*colors, board);
        if (!BoardHasEmptyCell(board)) {
            ++boardsRead;
            static_cast<void>(FindRectangle(board));
        }
        const auto end = Clock::now();
        turns.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        captures.push_back(std::chrono::duration<double, std::micro>(captureEnd - captureStart).count());
    }
    const Figures turn = FiguresOf(turns);
    const Figures capture = FiguresOf(captures);
    std::printf("iterations %d, full boards read %d\n", iterations, boardsRead);
    std::printf("turn work (lookup to search): median %.1f us, p90 %.1f us\n", turn.median, turn.p90);
    std::printf("capture alone:                median %.1f us, p90 %.1f us\n", capture.median, capture.p90);
    return boardsRead == iterations ? 0 : 1;
}

}  // namespace
}  // namespace cornerbot::test

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 500;
    return cornerbot::test::Run(iterations > 0 ? iterations : 500);
}

// A turn's own work against the practice game, without the pauses: look up
// the game window, measure it, capture it, read the board and search it.
// Also the capture alone, and the turn with the record of the run on (written
// to a file in the temporary folder), and what a first look that finds no
// full board at the usual place adds: the copy of the capture's top left and
// the search for the board near there in a capture with no board in it, the
// longest search, and the windows then asked for, every half cell, over where
// a board may lie (a 27 × 27 grid). Prints the median and 90th percentile of
// each.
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
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/capture_surface_win.h"
#include "platform/desktop_win.h"
#include "platform/record_file_win.h"
#include "play/play_loop.h"
#include "search/rect_search.h"
#include "tests/support/desktop_driver_win.h"
#include "vision/board_search.h"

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
    const std::filesystem::path recordPath =
        std::filesystem::temp_directory_path() / "turn-benchmark-record.txt";
    RecordFile recordFile(RecordPathsFor(recordPath.wstring()));
    RunRecord record(desktop, recordFile, SystemRecordHeader(DefaultCaptureMethod()));
    TBoard board{};
    int boardsRead = 0;
    // One turn as the play loop makes it; record, when given, watches it as
    // it watches a run.
    const auto turn = [&](RunObserver* observer, double& captureMicroseconds) {
        if (observer != nullptr) {
            observer->TurnBegan(1);
        }
        const WindowHandle window = desktop.FindWindowByTitle(GameWindowTitle);
        const std::optional<TRect> rect = desktop.MeasureWindow(window);
        if (!rect) {
            return false;
        }
        const int width = rect->Right - rect->Left;
        const int height = rect->Bottom - rect->Top;
        const auto captureStart = Clock::now();
        const std::optional<CaptureWay> captured = desktop.CaptureWindow(window, width, height, {});
        captureMicroseconds = std::chrono::duration<double, std::micro>(Clock::now() - captureStart).count();
        if (observer != nullptr) {
            observer->GameLookedAt({window, rect, false, TAnswer::Answered, width, height, captured});
        }
        const std::optional<BoardColors> colors = desktop.SampleCapture({});
        if (!captured || !colors) {
            return false;
        }
        ReadBoard(*colors, board);
        if (observer != nullptr) {
            observer->BoardRead(*colors, board);
        }
        if (!BoardHasEmptyCell(board)) {
            ++boardsRead;
            const std::optional<TRect> found = FindRectangle(board);
            if (observer != nullptr) {
                observer->MoveChosen(found, found);
                for (int corner = 0; corner < 4; ++corner) {
                    observer->ClickChecked({TPoint{rect->Left + 31, rect->Top + 79}, window, true});
                }
            }
        }
        return true;
    };
    std::vector<double> turns;
    std::vector<double> captures;
    std::vector<double> recordedTurns;
    std::vector<double> lookCopies;
    std::vector<double> lookSearches;
    std::vector<double> lookAsks;
    int boardsFound = 0;
    long pointsOffTheGame = 0;
    record.RunBegan(1);
    for (int i = 0; i < iterations; ++i) {
        for (RunObserver* observer :
             {static_cast<RunObserver*>(nullptr), static_cast<RunObserver*>(&record)}) {
            double capture = 0;
            const auto start = Clock::now();
            if (!turn(observer, capture)) {
                std::fprintf(stderr, "the game window went\n");
                return 1;
            }
            const double microseconds =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            (observer == nullptr ? turns : recordedTurns).push_back(microseconds);
            if (observer == nullptr) {
                captures.push_back(capture);
            }
        }
        const auto copyStart = Clock::now();
        std::optional<CaptureImage> copy = desktop.CopyCapture(BoardSearchWidth, BoardSearchHeight);
        lookCopies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - copyStart).count());
        if (!copy) {
            std::fprintf(stderr, "no capture to copy\n");
            return 1;
        }
        std::fill(copy->pixels.begin(), copy->pixels.end(), MakeColor(160, 160, 160));
        const auto searchStart = Clock::now();
        const BoardSearchResult found = FindBoardNear(*copy, {0, 0, copy->width, copy->height});
        lookSearches.push_back(std::chrono::duration<double, std::micro>(Clock::now() - searchStart).count());
        boardsFound += found.outcome == BoardSearchOutcome::Found ? 1 : 0;
        const WindowHandle window = desktop.FindWindowByTitle(GameWindowTitle);
        const std::optional<TRect> rect = desktop.MeasureWindow(window);
        if (!rect) {
            std::fprintf(stderr, "the game window went\n");
            return 1;
        }
        const auto askStart = Clock::now();
        for (int y = 0; y < 27; ++y) {
            for (int x = 0; x < 27; ++x) {
                const WindowHandle there =
                    desktop.WindowAt({rect->Left + 4 + 14 * x, rect->Top + 17 + 14 * y});
                pointsOffTheGame += there != window ? 1 : 0;
            }
        }
        lookAsks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - askStart).count());
    }
    record.RunEnded(1, RunEnd{});
    std::error_code ignored;
    std::filesystem::remove(recordPath, ignored);
    std::filesystem::remove(RecordPathsFor(recordPath.wstring()).capture, ignored);
    const Figures turnFigures = FiguresOf(turns);
    const Figures captureFigures = FiguresOf(captures);
    const Figures recordedFigures = FiguresOf(recordedTurns);
    const Figures copyFigures = FiguresOf(lookCopies);
    const Figures searchFigures = FiguresOf(lookSearches);
    const Figures askFigures = FiguresOf(lookAsks);
    std::printf("iterations %d, full boards read %d of %d\n", iterations, boardsRead, 2 * iterations);
    std::printf("turn work (lookup to search): median %.1f us, p90 %.1f us\n", turnFigures.median,
                turnFigures.p90);
    std::printf("capture alone:                median %.1f us, p90 %.1f us\n", captureFigures.median,
                captureFigures.p90);
    std::printf("turn work, the record on:     median %.1f us, p90 %.1f us\n", recordedFigures.median,
                recordedFigures.p90);
    std::printf("first look, capture copied:   median %.1f us, p90 %.1f us\n", copyFigures.median,
                copyFigures.p90);
    std::printf("first look, search, no board: median %.1f us, p90 %.1f us\n", searchFigures.median,
                searchFigures.p90);
    std::printf("first look, 729 points asked: median %.1f us, p90 %.1f us (%.0f a time off the game)\n",
                askFigures.median, askFigures.p90, static_cast<double>(pointsOffTheGame) / iterations);
    // Each iteration reads the board twice, with the record and without.
    return boardsRead == 2 * iterations && boardsFound == 0 ? 0 : 1;
}

}  // namespace
}  // namespace cornerbot::test

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 500;
    return cornerbot::test::Run(iterations > 0 ? iterations : 500);
}

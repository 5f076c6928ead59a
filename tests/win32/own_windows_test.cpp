// A screen copy of a game of another process (the practice game) with a
// window of the test's own process, standing for cornerbot's, over it:
// where the screen shows the own window over the game though the Z order
// puts it behind, the capture holds none of its pixels and the window at a
// point there is the own window; where the game truly lies over it, the
// capture shows the game.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/capture_surface_win.h"
#include "platform/desktop_win.h"
#include "test_support_win.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/expected.h"
#include "tests/support/named_case.h"
#include "tests/support/screen_win.h"
#include "vision/board.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"
#include "win32/wine_win.h"

namespace cornerbot {
namespace {

using cornerbot::test::operator<<;
using namespace std::chrono_literals;

const std::wstring GameTitle = Utf8ToWide(expected::GameWindowTitle);

// Over the game from x = 150 and y = 120 of its outer rectangle: over the
// sample points of columns 6 to 10 and rows 3 to 9.
constexpr int OwnLeftInGame = 150;
constexpr int OwnTopInGame = 120;
constexpr int OwnWidth = 260;
constexpr int OwnHeight = 200;
// An amber of tile kind 1 that the practice game never paints: a cell read
// off the own window would read as a tile.
constexpr COLORREF OwnColor = RGB(255, 160, 0);

// The sample point of a cell, counted from the game window's outer corner.
POINT SampleIn(POINT game, int column, int row) {
    return {game.x + expected::FirstSampleX + expected::CellPitchPx * (column - 1),
            game.y + expected::FirstSampleY + expected::CellPitchPx * (row - 1)};
}

COLORREF ScreenPixel(POINT point) {
    const WindowDc screen(nullptr);
    return GetPixel(screen.Get(), point.x, point.y);
}

HWND RootAt(POINT point) {
    return GetAncestor(WindowFromPoint(point), GA_ROOT);
}

struct OwnWindowCase {
    const char* name;
    // The own window opens over the game and is then put behind it, with a
    // third window in front; else it opens first and the game over it.
    bool putBehindTheGame;
    // Where the own window lies over the game: whether its cells read as
    // tiles, and whether the window there is the own window.
    bool coveredReadAsTiles;
    bool ownWindowThere;
};

const OwnWindowCase OwnWindowCases[] = {
    {"OwnWindowOnTheScreenOverTheGame", true, false, true},
    {"GameOverTheOwnWindow", false, true, false},
};

class OwnWindowTest : public ::testing::TestWithParam<OwnWindowCase> {
protected:
    void SetUp() override {
        const RECT work = test::WorkArea();
        gamePlace_ = {work.left + 100, work.top + 40};
        ownPlace_ = {gamePlace_.x + OwnLeftInGame, gamePlace_.y + OwnTopInGame};
    }

    void StartGame() {
        const std::wstring at = std::to_wstring(gamePlace_.x) + L"," + std::to_wstring(gamePlace_.y);
        game_ =
            std::make_unique<test::Process>(test::WindowsPathOf(PRACTICE_GAME_EXE), L"--seed 17 --pos " + at);
        ASSERT_TRUE(game_->Started()) << "cannot start the practice game: error " << game_->StartError();
        gameWindow_ = test::WaitForVisibleWindow(game_->Id(), nullptr, GameTitle.c_str(), 30s);
        ASSERT_NE(gameWindow_, nullptr) << "the game window did not appear";
    }

    // Captures the game until its board reads in full, or until timeout.
    bool CaptureUntilTheBoardIsFull(Win32Desktop& desktop, test::Milliseconds timeout) {
        return test::WaitUntil(
            [&] {
                Capture(desktop);
                return !BoardHasEmptyCell(board_);
            },
            timeout);
    }

    void Capture(Win32Desktop& desktop) {
        RECT rect{};
        GetWindowRect(gameWindow_, &rect);
        board_ = {};
        if (desktop.CaptureWindow(Game(), rect.right - rect.left, rect.bottom - rect.top, {})) {
            ReadBoard(surface_.View(), board_);
        }
    }

    WindowHandle Game() const { return reinterpret_cast<WindowHandle>(gameWindow_); }

    CaptureSurface surface_;
    POINT gamePlace_{};
    POINT ownPlace_{};
    std::unique_ptr<test::Process> game_;
    HWND gameWindow_ = nullptr;
    TBoard board_{};
};

TEST_P(OwnWindowTest, CaptureShowsNoPixelOfTheOwnWindowAndTheWindowAtAPointIsTheOneThere) {
    const OwnWindowCase& c = GetParam();
    if (c.putBehindTheGame && !RunningUnderWine()) {
        GTEST_SKIP() << "only Wine with no window manager leaves a window put behind another over it on "
                        "the screen";
    }
    Win32Desktop desktop(surface_, CaptureMethod::ScreenCopy);
    std::unique_ptr<test::SolidWindow> own;
    std::unique_ptr<test::SolidWindow> third;
    const POINT covered = SampleIn(gamePlace_, 8, 5);
    if (c.putBehindTheGame) {
        ASSERT_NO_FATAL_FAILURE(StartGame());
        ASSERT_TRUE(CaptureUntilTheBoardIsFull(desktop, 10s)) << "the game's board is not on the screen";
        own = std::make_unique<test::SolidWindow>(L"own", OwnColor, ownPlace_.x, ownPlace_.y, OwnWidth,
                                                  OwnHeight);
        ASSERT_TRUE(test::WaitUntil([&] { return ScreenPixel(covered) == OwnColor; }));
        const RECT work = test::WorkArea();
        third = std::make_unique<test::SolidWindow>(L"third", RGB(255, 255, 255), work.right - 150,
                                                    work.bottom - 150, 100, 100);
        SetWindowPos(own->Handle(), gameWindow_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        test::PumpMessages();
        ASSERT_EQ(RootAt(covered), gameWindow_) << "the Z order does not put the own window behind the game";
        ASSERT_EQ(ScreenPixel(covered), OwnColor) << "the screen no longer shows the own window";
        Capture(desktop);
    } else {
        own = std::make_unique<test::SolidWindow>(L"own", OwnColor, ownPlace_.x, ownPlace_.y, OwnWidth,
                                                  OwnHeight);
        ASSERT_NO_FATAL_FAILURE(StartGame());
        ASSERT_EQ(RootAt(covered), gameWindow_) << "the game did not open in front of the own window";
        // Judged below, on the last capture.
        CaptureUntilTheBoardIsFull(desktop, 10s);
    }
    const auto ownHandle = reinterpret_cast<WindowHandle>(own->Handle());

    const TSurfaceView view = surface_.View();
    int ownPixels = 0;
    for (int y = OwnTopInGame; y < std::min(view.height, OwnTopInGame + OwnHeight); ++y) {
        for (int x = OwnLeftInGame; x < std::min(view.width, OwnLeftInGame + OwnWidth); ++x) {
            ownPixels += PixelAt(view, x, y) == MakeColor(255, 160, 0) ? 1 : 0;
        }
    }
    EXPECT_EQ(ownPixels, 0) << "pixels of the own window's colour where it lies over the game";
    for (int row = 3; row <= 9; ++row) {
        for (int column = 6; column <= 10; ++column) {
            EXPECT_EQ(CellAt(board_, column, row) != 0, c.coveredReadAsTiles)
                << "cell " << column << ", " << row;
        }
    }
    EXPECT_NE(CellAt(board_, 1, 1), 0) << "cell 1, 1, clear of the own window";
    const POINT clear = SampleIn(gamePlace_, 1, 1);
    EXPECT_EQ(desktop.WindowAt({clear.x, clear.y}), Game()) << "at cell 1, 1";
    for (const POINT& point : {SampleIn(gamePlace_, 6, 3), covered, SampleIn(gamePlace_, 10, 9)}) {
        EXPECT_EQ(desktop.WindowAt({point.x, point.y}), c.ownWindowThere ? ownHandle : Game())
            << "at " << point.x << ", " << point.y;
    }

    // The next capture, which shows no own window, forgets it.
    own.reset();
    EXPECT_TRUE(CaptureUntilTheBoardIsFull(desktop, 10s)) << "with the own window gone";
    EXPECT_EQ(desktop.WindowAt({covered.x, covered.y}), Game()) << "with the own window gone";
}

INSTANTIATE_TEST_SUITE_P(OwnWindows,
                         OwnWindowTest,
                         ::testing::ValuesIn(OwnWindowCases),
                         cornerbot::test::CaseName);

}  // namespace
}  // namespace cornerbot

// The stops that come from what the game window shows and where it lies:
// moves that change nothing on the board, cells off the screen, and
// cornerbot's own window left over the game on the screen. cornerbot and the
// practice game run as two processes, as in e2e_test; the game's log is the
// witness of every click that reached it.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/tool_window_win.h"
#include "tests/e2e/two_programs_win.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/game_log.h"
#include "tests/support/named_case.h"
#include "tests/support/screen_win.h"
#include "tools/practice_game/layout.h"
#include "win32/text_win.h"
#include "win32/window_win.h"
#include "win32/wine_win.h"

namespace cornerbot::test {
namespace {

using cornerbot::test::operator<<;

// A turn's two moves without effect, their pauses and the turn after them.
constexpr Milliseconds StopAfterReplays = 20s;

// Runs out of rectangles after three moves: the fourth turn's board has none.
constexpr wchar_t RunsOutOfRectangles[] = L"--seed 1703";

// Whether the click landed on one of the four corners of move ("L T R B").
bool OnACornerOf(const std::wstring& move, const GameClick& click, Point origin) {
    for (std::size_t corner = 0; corner < 4; ++corner) {
        const Point cell = CornerOf(move, corner);
        if (click.column == cell.x && click.row == cell.y &&
            click.screen == CellPoint(origin, cell.x, cell.y)) {
            return true;
        }
    }
    return false;
}

// The right edge of the rightmost monitor: a point there lies on none.
int ScreenRight() {
    return GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
}

class StopsEndToEndTest : public TwoProgramsTest {
protected:
    void SetUp() override {
        if (AtRightEdge(practice::WindowWidth, GameTop).x < MainWindowPlace.right) {
            GTEST_SKIP() << "the screen is too narrow for cornerbot's main window and the game side by side";
        }
        TwoProgramsTest::SetUp();
    }

    void StartGameAtRightEdge(const std::wstring& options) {
        StartGame(AtRightEdge(practice::WindowWidth, GameTop), options);
    }

    // The moves cornerbot logged, without the memo's first line "Memo1".
    std::vector<std::wstring> LoggedMoves() {
        std::vector<std::wstring> lines = MemoLines();
        if (!lines.empty()) {
            lines.erase(lines.begin());
        }
        return lines;
    }

    // The next message box's text, once it is open; empty when none opened.
    std::wstring NextMessage(Milliseconds timeout = 60s) {
        Say("waiting for a message box");
        const auto box = WaitForMessageBox(cornerbot_->Id(), timeout);
        if (!box) {
            ADD_FAILURE() << "no message box";
            return {};
        }
        EXPECT_EQ(box->caption, L"cornerbot");
        PressOk(*box);
        Say("waiting for the box " + WideToUtf8(box->text) + " to close");
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->box); }, 10s));
        return box->text;
    }
};

struct UnchangedCase {
    const char* name;
    const wchar_t* options;
    // The moves the window shows the effect of; the game's own when none
    // is given.
    std::optional<std::size_t> movesShown;
    // Whether the board the window shows at the end has no rectangle.
    bool noRectangle;
};

const UnchangedCase UnchangedCases[] = {
    {"BoardWithoutRectangle", RunsOutOfRectangles, std::nullopt, true},
    {"GameThatStopsPainting", L"--seed 17 --stop-painting-after 2", 2, false},
};

class BoardUnchangedTest : public StopsEndToEndTest, public ::testing::WithParamInterface<UnchangedCase> {};

// The moves played on a board that stays as it was are the same move, at
// most two of them, each clicked on its corners; after the stop no click
// reaches the game.
TEST_P(BoardUnchangedTest, StopsAfterTwoMovesWithoutEffect) {
    const UnchangedCase& unchanged = GetParam();
    StartGameAtRightEdge(unchanged.options);
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    std::wstring message;
    for (int noRectangleBoxes = 0; (message = NextMessage()) == NoMoveMessage; ++noRectangleBoxes) {
        ASSERT_TRUE(unchanged.noRectangle) << "找不到！ on a board with rectangles";
        ASSERT_LT(noRectangleBoxes, 2) << "找不到！ a third time";
    }
    EXPECT_EQ(message, UnchangedMessage);
    const GameLog atStop = ReadGameLog();
    const std::vector<std::wstring> moves = LoggedMoves();
    CloseCornerbot();
    const GameLog log = ReadGameLog();
    EXPECT_EQ(log.clicks.size(), atStop.clicks.size()) << "a click after the stop";

    const std::size_t shown = unchanged.movesShown.value_or(log.moves.size());
    ASSERT_LT(shown, moves.size()) << "no move without effect";
    EXPECT_LE(moves.size() - shown, 2u) << "moves without effect";
    for (std::size_t i = shown; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i], moves[shown]) << "move " << i << " on the same board";
    }
    ASSERT_EQ(log.clicks.size(), 4 * moves.size()) << "a click that is no move's corner";
    for (std::size_t i = 0; i < log.clicks.size(); ++i) {
        EXPECT_TRUE(OnACornerOf(moves[i / 4], log.clicks[i], origin)) << "click " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Stops,
                         BoardUnchangedTest,
                         ::testing::ValuesIn(UnchangedCases),
                         cornerbot::test::CaseName);

// Once the user has asked to close, the boxes close by themselves and the
// replays stop as they would with a box pressed: the program ends on its own.
TEST_F(StopsEndToEndTest, ClosingDuringTheReplaysEndsTheProgram) {
    StartGameAtRightEdge(RunsOutOfRectangles);
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    Say("waiting for 找不到！");
    const auto box = WaitForMessageBox(cornerbot_->Id(), 60s);
    ASSERT_TRUE(box.has_value()) << "no message box";
    ASSERT_EQ(box->text, NoMoveMessage);
    PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
    Say("waiting for the box to close by itself");
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->box); }, 10s));
    Say("waiting for cornerbot to exit by itself");
    EXPECT_EQ(cornerbot_->WaitForExit(StopAfterReplays), std::optional<DWORD>(0));

    const GameLog log = ReadGameLog();
    ASSERT_FALSE(log.moves.empty());
    const std::size_t afterLastMove = log.moves.back().clicksBefore;
    EXPECT_LE(log.clicks.size() - afterLastMove, 8u) << "more than two moves without effect";
    for (std::size_t i = afterLastMove; i < log.clicks.size(); ++i) {
        EXPECT_TRUE(OnACornerOf(Utf8ToWide(log.moves.back().rect), log.clicks[i], origin)) << "click " << i;
    }
}

const std::wstring GameMovedMessage = Utf8ToWide(expected::GameMovedText);

// The game moves itself 20 pixels left as the cursor arrives for a click,
// and 20 more every 100 ms for a second, run after run: the click lands
// where the game no longer is, on another cell or beside the board. Such a
// click is always its run's last, and play stops with the moved message.
TEST_F(StopsEndToEndTest, GameMovingDuringAMoveNeverTakesAClickOffItsCellWithoutAStop) {
    StartGameAtRightEdge(L"--seed 17 --wander -20,100,1000");
    const std::filesystem::path record = folder_ / "run.txt";
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    constexpr int Runs = 10;
    int runsWithAClickOffItsCell = 0;
    int runsSeenDuringAClick = 0;
    std::size_t clicksBefore = 0;
    std::size_t movesBefore = 0;
    for (int run = 1; run <= Runs; ++run) {
        Say("run " + std::to_string(run) + " of " + std::to_string(Runs));
        PressGo();
        EXPECT_EQ(NextMessage(), GameMovedMessage) << "run " << run;
        Say("waiting for the game to stop wandering");
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<std::string> lines = ReadLines(gameLog_);
                return std::count(lines.begin(), lines.end(), "wander began") ==
                       std::count(lines.begin(), lines.end(), "wander over");
            },
            30s));
        const GameLog log = ReadGameLog();
        const std::vector<std::wstring> moves = LoggedMoves();
        ASSERT_GT(log.clicks.size(), clicksBefore) << "run " << run << " made no click";
        const std::size_t clicks = log.clicks.size() - clicksBefore;
        bool offItsCell = false;
        for (std::size_t k = 0; k < clicks; ++k) {
            const std::size_t move = movesBefore + k / 4;
            ASSERT_LT(move, moves.size()) << "run " << run << ", click " << k + 1 << ": of no logged move";
            const Point aimed = CornerOf(moves[move], k % 4);
            const GameClick& landed = log.clicks[clicksBefore + k];
            if (landed.column == aimed.x && landed.row == aimed.y) {
                continue;
            }
            offItsCell = true;
            EXPECT_EQ(k + 1, clicks) << "run " << run << ": click " << k + 1 << " of " << clicks
                                     << " landed on cell " << landed.column << " " << landed.row
                                     << " (0 0: beside the board), aimed at " << aimed.x << " " << aimed.y
                                     << ", and play went on";
        }
        runsWithAClickOffItsCell += offItsCell ? 1 : 0;
        // Moved before a click that was not made, or during one that was.
        const std::vector<std::string> recorded = ReadLines(record.wstring());
        ASSERT_FALSE(recorded.empty()) << "run " << run << " left no record";
        EXPECT_TRUE(recorded.back().starts_with("run 1 ended: game moved")) << recorded.back();
        if (recorded.back().starts_with("run 1 ended: game moved during a click: ")) {
            ++runsSeenDuringAClick;
            EXPECT_NE(recorded.back().find(" was made and may have landed elsewhere "), std::string::npos)
                << recorded.back();
        }
        clicksBefore = log.clicks.size();
        movesBefore = moves.size();
    }
    Say(std::to_string(runsWithAClickOffItsCell) + " of " + std::to_string(Runs) +
        " runs had a click land off its cell, each the run's last; " + std::to_string(runsSeenDuringAClick) +
        " stopped right after the click, the record saying it may have landed elsewhere");
    CloseCornerbot();
}

// A window of another program that lets clicks through, half transparent,
// over cell 4 4: the click would pass through it to the game, but the copy
// from the screen shows it over the tile. Play stops as covered before any
// click, and the record names the window's class.
TEST_F(StopsEndToEndTest, ClickThroughOverlayOverACellStopsAsCovered) {
    StartGameAtRightEdge(L"--seed 17");
    const std::filesystem::path record = folder_ / "run.txt";
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    const Point cell = CellPoint(GameOrigin(), 4, 4);
    const ToolWindow overlay({cell.x - 10, cell.y - 10, cell.x + 10, cell.y + 10});
    SetWindowLongPtrW(overlay.Handle(), GWL_EXSTYLE,
                      GetWindowLongPtrW(overlay.Handle(), GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    SetLayeredWindowAttributes(overlay.Handle(), 0, 128, LWA_ALPHA);
    SetWindowPos(overlay.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpMessages();
    ASSERT_EQ(WindowFromPoint({cell.x, cell.y}), gameWindow_)
        << "the click would not pass through the overlay";
    PressGo();
    EXPECT_EQ(NextMessage(), CoveredMessage);
    CloseCornerbot();
    EXPECT_TRUE(ReadGameLog().clicks.empty());
    const std::vector<std::string> recorded = ReadLines(record.wstring());
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), "run 1 ended: covered: cell 4 4: the window at " + std::to_string(cell.x) +
                                   ", " + std::to_string(cell.y) +
                                   " is not the game's, it is a window of class \"CornerbotTestToolWindow\"");
}

// A press of "Go" queued as the stop's box closes (posted right after its
// OK) is dropped: the user made it before knowing play had stopped. No run
// follows the stop, and the close posted after it ends the program at once.
TEST_F(StopsEndToEndTest, PressQueuedAsTheStopsBoxClosesIsDropped) {
    StartGameAtRightEdge(L"--seed 17 --stop-painting-after 2");
    StartCornerbot();
    PressGo();
    Say("waiting for 棋盘没有变化，已停止");
    const auto box = WaitForMessageBox(cornerbot_->Id(), 60s);
    ASSERT_TRUE(box.has_value()) << "no message box";
    ASSERT_EQ(box->text, UnchangedMessage);
    const std::size_t clicksAtTheStop = ReadGameLog().clicks.size();
    PressOk(*box);
    PostMessageW(goButton_, BM_CLICK, 0, 0);
    PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
    Say("waiting for cornerbot to exit");
    EXPECT_EQ(cornerbot_->WaitForExit(StopAfterReplays), std::optional<DWORD>(0));
    EXPECT_EQ(ReadGameLog().clicks.size(), clicksAtTheStop) << "a run played after the stop";
}

// The window closed during a run nested in the outer run's 找不到！: the
// nested run ends, the outer run's box closes by itself, and the program
// ends only once the outer run has played its last move again to the stop,
// with no box.
TEST_F(StopsEndToEndTest, ClosingDuringANestedRunEndsTheProgramAfterTheOuterRun) {
    StartGameAtRightEdge(RunsOutOfRectangles);
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    Say("waiting for 找不到！");
    const auto box = WaitForMessageBox(cornerbot_->Id(), 60s);
    ASSERT_TRUE(box.has_value()) << "no message box";
    ASSERT_EQ(box->text, NoMoveMessage);
    const std::size_t clicksAtTheBox = ReadGameLog().clicks.size();
    PostMessageW(goButton_, BM_CLICK, 0, 0);
    PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
    // The nested run has ended by the outer run's first click after the box;
    // the window is there still, and logs the move played again.
    Say("waiting for the outer run to play its last move again");
    ASSERT_TRUE(WaitUntil([&] { return ReadGameLog().clicks.size() > clicksAtTheBox; }, 30s));
    EXPECT_TRUE(IsWindow(mainWindow_)) << "the window went before the outer run had ended";
    const std::vector<std::wstring> logged = LoggedMoves();
    Say("waiting for cornerbot to exit by itself");
    EXPECT_EQ(cornerbot_->WaitForExit(StopAfterReplays), std::optional<DWORD>(0));
    const GameLog log = ReadGameLog();
    ASSERT_FALSE(log.moves.empty());
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), Utf8ToWide(log.moves.back().rect)) << "the move played again, as logged";
    EXPECT_EQ(log.clicks.size() - clicksAtTheBox, 8u) << "the outer run's two moves without effect";
    for (std::size_t i = clicksAtTheBox; i < log.clicks.size(); ++i) {
        EXPECT_TRUE(OnACornerOf(Utf8ToWide(log.moves.back().rect), log.clicks[i], origin)) << "click " << i;
    }
}

// Column 10's sample points lie on the screen's right edge, off every monitor.
TEST_F(StopsEndToEndTest, CellOffTheScreenStopsBeforeAnyClick) {
    const int sampleOfLastColumn = expected::FirstSampleX + expected::CellPitchPx * 9;
    StartGame({ScreenRight() - sampleOfLastColumn, GameTop}, L"--seed 17");
    StartCornerbot();
    PressGo();
    EXPECT_EQ(NextMessage(), OffScreenMessage);
    CloseCornerbot();
    EXPECT_TRUE(ReadGameLog().clicks.empty());
}

// Past the right edge lies the frame and the ground right of column 10's
// tiles, no sample point: the game is played.
TEST_F(StopsEndToEndTest, WindowOffTheScreenOnlyWhereNoCellLiesPlays) {
    const int pastLastSample = expected::FirstSampleX + expected::CellPitchPx * 9 + 12;
    StartGame({ScreenRight() - pastLastSample, GameTop}, L"--seed 17 --moves 1");
    ASSERT_GT(GameOrigin().x + practice::WindowWidth, ScreenRight());
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    Say("waiting for the game's first move");
    ASSERT_TRUE(WaitUntil([&] { return !ReadGameLog().moves.empty(); }, 60s)) << "no move";
    const std::vector<std::wstring> moves = LoggedMoves();
    CloseCornerbot();
    const GameLog log = ReadGameLog();
    std::vector<std::wstring> gameMoves;
    for (const GameMove& move : log.moves) {
        gameMoves.push_back(Utf8ToWide(move.rect));
    }
    ASSERT_EQ(gameMoves, moves);
    ASSERT_EQ(log.clicks.size(), 4 * moves.size());
    for (std::size_t i = 0; i < log.clicks.size(); ++i) {
        EXPECT_TRUE(OnACornerOf(moves[i / 4], log.clicks[i], origin)) << "click " << i;
    }
}

// Whether the Z order puts front in front of window.
bool InFrontOf(HWND front, HWND window) {
    HWND above = GetWindow(window, GW_HWNDPREV);
    for (int seen = 0; above != nullptr && seen < 10000; ++seen) {
        if (above == front) {
            return true;
        }
        above = GetWindow(above, GW_HWNDPREV);
    }
    return false;
}

// With no window manager, Wine raises the game on the screen only when it is
// the frontmost window: cornerbot's main window, put behind the game while
// another window lies in front of it, stays over it on the screen. cornerbot
// reads no board off its own picture there and clicks nowhere: it stops as
// when it cannot go behind, and its record names its own window.
TEST_F(StopsEndToEndTest, MainWindowLeftOverTheGameOnTheScreenStopsBeforeAnyClick) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "on Windows the main window put behind the game lies behind it on the screen too, "
                        "and the game is played";
    }
    const std::filesystem::path record = folder_ / "own-window.txt";
    StartGame({300, 150}, L"--seed 17");
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    const Point firstCell = CellPoint(GameOrigin(), 1, 1);
    const POINT at{firstCell.x, firstCell.y};
    Say("waiting for cornerbot's main window over the game");
    ASSERT_TRUE(WaitUntil([&] { return GetAncestor(WindowFromPoint(at), GA_ROOT) == mainWindow_; }))
        << "cornerbot's main window does not lie over the game";
    const RECT work = WorkArea();
    const ToolWindow tool({work.right - 160, work.bottom - 120, work.right - 40, work.bottom - 40});
    ASSERT_TRUE(InFrontOf(tool.Handle(), gameWindow_)) << "the tool window is not in front of the game";

    PressGo();
    EXPECT_EQ(NextMessage(), CoveredMessage);
    const std::string expectedEnd = "run 1 ended: covered: cell 1 1: the window at " + std::to_string(at.x) +
                                    ", " + std::to_string(at.y) +
                                    " is not the game's, it is a window of class \"TForm1\"";
    std::string end;
    Say("waiting for the record's end line");
    WaitUntil([&] {
        const std::vector<std::string> lines = ReadLines(record.wstring());
        end = lines.empty() ? std::string() : lines.back();
        return end == expectedEnd;
    });
    EXPECT_EQ(end, expectedEnd);
    CloseCornerbot();
    EXPECT_TRUE(ReadGameLog().clicks.empty()) << "a click reached the game";
}

}  // namespace
}  // namespace cornerbot::test

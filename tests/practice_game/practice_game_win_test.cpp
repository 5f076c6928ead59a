// The practice game as cornerbot meets it: its own process, found by its
// title, copied from the screen and clicked with the system mouse.
//
//   practice_game_win_test PATH/TO/practice_game.exe [GoogleTest options]

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/practice_game/capture_win.h"
#include "tests/practice_game/test_boards.h"
#include "tests/support/desktop_driver_win.h"
#include "tools/practice_game/game.h"
#include "tools/practice_game/game_log.h"
#include "tools/practice_game/layout.h"
#include "tools/practice_game/system_win.h"

namespace cornerbot::practice {
namespace {

std::wstring GamePath;

// How long a freshly started game may take to show its window, or to answer.
constexpr test::Milliseconds Patience = std::chrono::seconds(30);

// A log or an output file of the test's, whole.
std::string ReadTestFile(const std::wstring& path) {
    return ReadFileUpTo(path, 1 << 20).Text;
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

void ClickAt(int x, int y) {
    SetCursorPos(x, y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

// The game started with the given options, its standard output and error
// going to a file of the test's own.
class GameProcess {
public:
    GameProcess(const std::wstring& name, const std::wstring& options)
        : errorPath_(name + L".stderr"), process_(GamePath, options, {std::nullopt, errorPath_}) {}

    bool Started() const { return process_.Started(); }

    // The game's top-level window with the Flash player's title, once it has one.
    HWND FindGameWindow() const {
        return test::WaitForVisibleWindow(process_.Id(), nullptr, L"Macromedia Flash Player 8", Patience);
    }

    // The exit code, or nullopt when the game is still running.
    std::optional<DWORD> ExitCode() const { return process_.WaitForExit(Patience); }

    std::string StandardError() const { return ReadTestFile(errorPath_); }

private:
    std::wstring errorPath_;
    test::Process process_;
};

RECT WindowRectOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

// Copies the window from the screen until its board reads as expected (a
// window that has just appeared or changed may not have painted yet).
bool ShowsKinds(HWND window, const TBoard& expected) {
    return test::WaitUntil(
        [&] {
            const RECT rect = WindowRectOf(window);
            Capture capture(rect.right - rect.left, rect.bottom - rect.top);
            capture.CopyFromScreen(window);
            return capture.ReadKinds() == expected;
        },
        Patience);
}

// Clicks the cell where cornerbot clicks it: at its sample point moved by
// the window's outer top-left corner. Returns the line the game should log.
std::string ClickCell(HWND window, TCell cell) {
    const RECT rect = WindowRectOf(window);
    const int x = rect.left + FirstCellX + CellPitch * (cell.Column - 1);
    const int y = rect.top + FirstCellY + CellPitch * (cell.Row - 1);
    ClickAt(x, y);
    return ClickLine(x, y, cell);
}

std::vector<std::string> WaitForLogLines(const std::wstring& path, std::size_t count) {
    std::vector<std::string> lines;
    test::WaitUntil(
        [&] {
            lines = LinesOf(ReadTestFile(path));
            return lines.size() >= count;
        },
        Patience);
    return lines;
}

TEST(PracticeGame, ShowsItsBoardAtItsPlaceAndPlaysClickedCorners) {
    const std::uint64_t seed = 3;
    WriteTextFile(L"plays.board", BoardText(DiagonalKinds()));
    GameProcess game(L"plays", L"--seed 3 --pos 960,80 --board plays.board --log plays.log");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();

    const RECT rect = WindowRectOf(window);
    EXPECT_EQ(rect.left, 960);
    EXPECT_EQ(rect.top, 80);
    EXPECT_EQ(rect.right - rect.left, WindowWidth);
    EXPECT_EQ(rect.bottom - rect.top, WindowHeight);
    ASSERT_TRUE(ShowsKinds(window, DiagonalKinds()));

    // Corners in an order of their own, and the model of the same game
    // played alongside.
    Game model(seed, DiagonalKinds(), std::nullopt);
    std::vector<std::string> expected;
    for (const int corner : {3, 0, 2, 1}) {
        expected.push_back(ClickCell(window, DiagonalMoveCorners[corner]));
        model.Click(DiagonalMoveCorners[corner]);
        Sleep(100);
    }
    expected.push_back(MoveLine(DiagonalMove, 25));
    EXPECT_EQ(WaitForLogLines(L"plays.log", expected.size()), expected);
    EXPECT_TRUE(ShowsKinds(window, KindsOf(model)));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, ShowsTheHardColoursAsTheirKinds) {
    WriteTextFile(L"hard.board", BoardText(DiagonalKinds()));
    GameProcess game(L"hard", L"--hard --pos 960,80 --board hard.board");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();
    EXPECT_TRUE(ShowsKinds(window, DiagonalKinds()));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, AfterItsLastMoveShowsNoTile) {
    WriteTextFile(L"over.board", BoardText(UniformKinds(2)));
    GameProcess game(L"over", L"--moves 1 --pos 960,80 --board over.board --log over.log");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();
    ASSERT_TRUE(ShowsKinds(window, UniformKinds(2)));

    std::vector<std::string> expected;
    for (const TCell corner : {TCell{1, 1}, TCell{10, 1}, TCell{1, 10}, TCell{10, 10}}) {
        expected.push_back(ClickCell(window, corner));
        Sleep(100);
    }
    expected.push_back(MoveLine({1, 1, 10, 10}, 100));
    expected.push_back(OverLine(100));
    EXPECT_EQ(WaitForLogLines(L"over.log", expected.size()), expected);
    // Every sample point reads grey: cornerbot's run ends without a message.
    EXPECT_TRUE(ShowsKinds(window, TBoard{}));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, BadOptionsAndFilesEndItWithCode2AndAMessage) {
    WriteTextFile(L"short.board", BoardText(DiagonalKinds()).substr(0, 99));
    struct TCase {
        const wchar_t* options;
        const char* message;
    };
    const TCase cases[] = {
        {L"--seed x", "--seed needs a whole number"},
        {L"--pos 10", "--pos needs a screen point"},
        {L"--colour red", "unknown option '--colour'"},
        {L"--board missing.board", "cannot read the board file 'missing.board'"},
        {L"--board short.board", "short.board: 9 lines where a board needs 10"},
        {L"--log no-such-folder/game.log", "cannot write the log file 'no-such-folder/game.log'"},
    };
    for (const TCase& c : cases) {
        GameProcess game(L"bad", c.options);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.ExitCode(), 2u) << c.message;
        EXPECT_NE(game.StandardError().find(c.message), std::string::npos) << game.StandardError();
    }
}

}  // namespace
}  // namespace cornerbot::practice

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fputs("usage: practice_game_win_test PATH/TO/practice_game.exe [GoogleTest options]\n", stderr);
        return 2;
    }
    cornerbot::practice::GamePath = argv[1];
    return RUN_ALL_TESTS();
}

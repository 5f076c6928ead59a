// The practice game as cornerbot meets it: its own process, found by its
// title, copied from the screen and clicked with the system mouse.

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/practice_game/capture_win.h"
#include "tests/practice_game/shown.h"
#include "tests/practice_game/test_boards.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/expected.h"
#include "tests/support/game_log.h"
#include "tests/support/screen_win.h"
#include "tools/practice_game/game.h"
#include "tools/practice_game/game_log.h"
#include "tools/practice_game/layout.h"
#include "tools/practice_game/options.h"
#include "tools/practice_game/system_win.h"
#include "win32/handles_win.h"
#include "win32/wine_win.h"

namespace cornerbot::practice {
namespace {

const std::wstring GamePath = test::WindowsPathOf(PRACTICE_GAME_EXE);

// Where the game's window goes: at the screen's right edge, where every cell
// the tests click is on the screen.
const POINT GamePlace = test::AtRightEdge(WindowWidth, 80);
const std::wstring AtGamePlace =
    L"--pos " + std::to_wstring(GamePlace.x) + L"," + std::to_wstring(GamePlace.y);

// How long a freshly started game may take to show its window, or to answer.
constexpr test::Milliseconds Patience = std::chrono::seconds(30);

// A log or an output file of the test's, whole.
std::string ReadTestFile(const std::wstring& path) {
    return ReadFileUpTo(path, 1 << 20).Text;
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
    const UniqueKernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Moves the cursor to (x, y) and clicks there, once the game has taken in
// the move. Under Wine the move reaches the game as an X pointer event that
// the game sets the cursor from when it handles it; one that came in before
// and is handled after the move would take the click back to the last
// point. So: the pointer is where it should be (GetCursorPos asks the X
// server), and the game has answered a message, which it reads only after
// the pointer events before it.
void ClickAt(HWND game, int x, int y, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    SetCursorPos(x, y);
    ASSERT_TRUE(test::WaitUntil([&] {
        POINT cursor{};
        DWORD_PTR result = 0;
        return GetCursorPos(&cursor) && cursor.x == x && cursor.y == y &&
               SendMessageTimeoutW(game, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    })) << "the cursor did not reach "
        << x << ", " << y;
    mouse_event(down, 0, 0, 0, 0);
    mouse_event(up, 0, 0, 0, 0);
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

// Where the system puts the client area's top-left corner on the screen.
POINT ClientOnScreen(HWND window) {
    POINT client{0, 0};
    ClientToScreen(window, &client);
    return client;
}

// The client area's top-left corner, counted from the outer one.
POINT ClientOrigin(HWND window) {
    const POINT client = ClientOnScreen(window);
    const RECT rect = WindowRectOf(window);
    return {client.x - rect.left, client.y - rect.top};
}

// The window, frame included, as it is on the screen.
std::unique_ptr<Capture> CopiedFromScreen(HWND window) {
    const RECT rect = WindowRectOf(window);
    auto capture = std::make_unique<Capture>(rect.right - rect.left, rect.bottom - rect.top);
    capture->CopyFromScreen(window);
    return capture;
}

// Copies the window from the screen until its board reads as expected (a
// window that has just appeared or changed may not have painted yet).
bool ShowsKinds(HWND window, const TKinds& expected) {
    return test::WaitUntil(
        [&] { return CopiedFromScreen(window)->KindsAt(ClientOrigin(window)) == expected; }, Patience);
}

// The screen point of the cell's centre.
POINT CentreOnScreen(HWND window, TCell cell) {
    const POINT client = ClientOnScreen(window);
    return {client.x + shown::CentreX(cell.Column), client.y + shown::CentreY(cell.Row)};
}

// Clicks the cell at its centre, with the system mouse. Returns the line the
// game should log, without its time.
std::string ClickCell(HWND window, TCell cell) {
    const POINT at = CentreOnScreen(window, cell);
    ClickAt(window, at.x, at.y);
    return test::WithoutTime(ClickLine(at.x, at.y, cell, 0));
}

std::vector<std::string> WaitForLogLines(const std::wstring& path, std::size_t count) {
    std::vector<std::string> lines;
    test::WaitUntil(
        [&] {
            lines = test::WithoutTimes(LinesOf(ReadTestFile(path)));
            return lines.size() >= count;
        },
        Patience);
    return lines;
}

// Waits for the screen to show the selection mark around the cell's tile, the
// game's answer to a click that selects it.
bool ShowsSelected(HWND window, TCell cell) {
    return test::WaitUntil(
        [&] {
            const POINT origin = ClientOrigin(window);
            return CopiedFromScreen(window)->PixelAt(
                       origin.x + shown::CentreX(cell.Column) - shown::TileBefore - 1,
                       origin.y + shown::CentreY(cell.Row)) == MakeColor(255, 255, 255);
        },
        Patience);
}

// Where cornerbot reads and clicks the board, from the window's outer
// top-left corner, lie the centres of the game's tiles: so the frame Wine
// draws by default puts them. A tile's pixels run from 12 before the point to
// 11 after it, in x and in y, with ground beyond.
TEST(PracticeGame, UnderWinesDefaultFrameItsTileCentresLieWhereCornerbotReadsTheBoard) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "the frame and menu bar Windows draws are not Wine's; there cornerbot finds the "
                        "board where they put it";
    }
    WriteTextFile(L"geometry.board", BoardText(DiagonalKinds()));
    GameProcess game(L"geometry", AtGamePlace + L" --board geometry.board");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();
    ASSERT_TRUE(ShowsKinds(window, DiagonalKinds()));

    const RECT rect = WindowRectOf(window);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(rect.bottom - rect.top, 392);
    const POINT origin = ClientOrigin(window);
    EXPECT_EQ(origin.x, shown::WineClientOrigin.x);
    EXPECT_EQ(origin.y, shown::WineClientOrigin.y);
    const std::unique_ptr<Capture> capture = CopiedFromScreen(window);
    const TColor ground = MakeColor(160, 160, 160);
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            const int x = expected::FirstSampleX + expected::CellPitchPx * (column - 1);
            const int y = expected::FirstSampleY + expected::CellPitchPx * (row - 1);
            const TColor tile = capture->PixelAt(x, y);
            EXPECT_EQ(TileKindOf(tile), KindAt(DiagonalKinds(), {column, row})) << column << ", " << row;
            for (const POINT inside : {POINT{x - 12, y - 12}, POINT{x + 11, y - 12}, POINT{x - 12, y + 11},
                                       POINT{x + 11, y + 11}}) {
                EXPECT_EQ(capture->PixelAt(inside.x, inside.y), tile) << column << ", " << row;
            }
            for (const POINT beyond :
                 {POINT{x - 13, y}, POINT{x + 12, y}, POINT{x, y - 13}, POINT{x, y + 12}}) {
                EXPECT_EQ(capture->PixelAt(beyond.x, beyond.y), ground) << column << ", " << row;
            }
        }
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, ShowsItsBoardAtItsPlaceAndPlaysClickedCorners) {
    const std::uint64_t seed = 3;
    WriteTextFile(L"plays.board", BoardText(DiagonalKinds()));
    GameProcess game(L"plays", L"--seed 3 " + AtGamePlace + L" --board plays.board --log plays.log");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();

    const RECT rect = WindowRectOf(window);
    EXPECT_EQ(rect.left, GamePlace.x);
    EXPECT_EQ(rect.top, GamePlace.y);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, shown::ClientWidth);
    EXPECT_EQ(client.bottom, shown::ClientHeight);
    ASSERT_TRUE(ShowsKinds(window, DiagonalKinds()));

    // A right click first, which the game logs and plays nothing with.
    const POINT rightAt = CentreOnScreen(window, DiagonalMoveCorners[0]);
    ClickAt(window, rightAt.x, rightAt.y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    std::vector<std::string> expected = {"right click " + std::to_string(rightAt.x) + ' ' +
                                         std::to_string(rightAt.y)};
    ASSERT_GE(WaitForLogLines(L"plays.log", 1).size(), 1U);

    // Corners in an order of their own, and the model of the same game
    // played alongside.
    Game model(seed, DiagonalKinds(), std::nullopt);
    for (const std::size_t corner : std::initializer_list<std::size_t>{3, 0, 2, 1}) {
        expected.push_back(ClickCell(window, DiagonalMoveCorners[corner]));
        model.Click(DiagonalMoveCorners[corner]);
        // The next click only once the game has logged this one.
        ASSERT_GE(WaitForLogLines(L"plays.log", expected.size()).size(), expected.size());
    }
    expected.push_back(MoveLine(DiagonalMove, 25));
    EXPECT_EQ(WaitForLogLines(L"plays.log", expected.size()), expected);
    EXPECT_TRUE(ShowsKinds(window, KindsOf(model)));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, ShowsTheHardColoursAsTheirKinds) {
    WriteTextFile(L"hard.board", BoardText(DiagonalKinds()));
    GameProcess game(L"hard", L"--hard " + AtGamePlace + L" --board hard.board");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();
    EXPECT_TRUE(ShowsKinds(window, DiagonalKinds()));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, AfterItsLastMoveShowsNoTile) {
    WriteTextFile(L"over.board", BoardText(UniformKinds(2)));
    GameProcess game(L"over", L"--moves 1 " + AtGamePlace + L" --board over.board --log over.log");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();
    ASSERT_TRUE(ShowsKinds(window, UniformKinds(2)));

    std::vector<std::string> expected;
    for (const TCell corner : {TCell{1, 1}, TCell{10, 1}, TCell{1, 10}, TCell{10, 10}}) {
        expected.push_back(ClickCell(window, corner));
        ASSERT_GE(WaitForLogLines(L"over.log", expected.size()).size(), expected.size());
    }
    expected.push_back(MoveLine({1, 1, 10, 10}, 100));
    expected.push_back(OverLine(100));
    EXPECT_EQ(WaitForLogLines(L"over.log", expected.size()), expected);
    // Every sample point reads grey: cornerbot's run ends without a message.
    EXPECT_TRUE(ShowsKinds(window, TKinds{}));

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);
}

TEST(PracticeGame, BadOptionsAndFilesEndItWithCode2AndAMessage) {
    WriteTextFile(L"short.board", BoardText(DiagonalKinds()).substr(0, 99));
    // The bound itself is read (and then is no board); a byte more is not.
    WriteTextFile(L"bound.board", BoardText(DiagonalKinds()) + std::string(MaxBoardFileSize - 110, '\n'));
    WriteTextFile(L"long.board", BoardText(DiagonalKinds()) + std::string(MaxBoardFileSize - 109, '\n'));
    // A pipe that a reader of the whole board would wait on for ever.
    const UniqueKernelHandle pipe(CreateNamedPipeW(L"\\\\.\\pipe\\practice-game-board", PIPE_ACCESS_OUTBOUND,
                                                   PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe);
    struct TCase {
        const wchar_t* options;
        const char* message;
        // An error in the options themselves, which points at --help.
        bool inTheOptions = false;
    };
    std::vector<TCase> cases = {
        {L"--seed x", "--seed needs a whole number", true},
        {L"--pos 10", "--pos needs a screen point", true},
        {L"--pos -2147483648,60", "--pos needs X from -32768 to 32447 and Y from -32768 to 32375", true},
        {L"--colour red", "unknown option '--colour'", true},
        {L"\"--colour\tred\"", "unknown option '--colour\\x09red'", true},
        {L"--freeze-after soon", "--freeze-after needs a whole number from 0 to 2147483647, not 'soon'",
         true},
        {L"--board missing.board", "the board file 'missing.board' cannot be read: "},
        {L"--board short.board", "'short.board': 9 lines where a board needs 10"},
        {L"--board bound.board", "'bound.board': line 11: a board has only 10 lines"},
        {L"--board long.board", "the board file 'long.board' is longer than 65536 bytes"},
        {L"--board NUL", "the board file 'NUL' is a device, not a file"},
        {LR"(--board \\.\pipe\practice-game-board)",
         R"(the board file '\\.\pipe\practice-game-board' is a pipe, not a file)"},
        {L"--log no-such-folder/game.log", "cannot write the log file 'no-such-folder/game.log': "},
    };
    // Under Wine the current drive, Z:, is the Unix root, and /dev/zero the
    // Unix device, which a reader of the whole board would read for ever.
    if (RunningUnderWine()) {
        cases.push_back({L"--board /dev/zero", "the board file '/dev/zero' is a device, not a file"});
    }
    for (const TCase& c : cases) {
        GameProcess game(L"bad", c.options);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.ExitCode(), 2u) << c.message;
        const std::string errors = game.StandardError();
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // The error stays the one thing to read: the usage is a --help away.
        EXPECT_EQ(errors.find(Usage), std::string::npos) << errors;
        if (c.inTheOptions) {
            EXPECT_EQ(errors.substr(errors.find('\n') + 1), std::string(SeeHelp) + "\n") << errors;
        }
    }
}

TEST(PracticeGame, HelpShowsTheUsageOnTheStandardOutput) {
    for (const wchar_t* options : {L"--help", L"-h", L"--moves 3 --help"}) {
        GameProcess game(L"help", options);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.ExitCode(), 0u);
        EXPECT_EQ(game.StandardError(), Usage);
    }
}

// The board file's own path, as Windows spells it in full.
std::wstring FullPathOf(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    return std::wstring(full, GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr));
}

TEST(PracticeGame, RefusesALogThatIsTheBoardFileAndLeavesTheBoardAsItWas) {
    const std::string board = BoardText(DiagonalKinds());
    WriteTextFile(L"kept.board", board);
    DeleteFileW(L"kept-link.board");
    ASSERT_TRUE(CreateHardLinkW(L"kept-link.board", L"kept.board", nullptr));
    // However the log names the file: as given, another way round to it,
    // another case, in full, through a second hard link.
    for (const std::wstring& log :
         {std::wstring(L"kept.board"), std::wstring(L".\\kept.board"), std::wstring(L"KEPT.BOARD"),
          L"\"" + FullPathOf(L"kept.board") + L"\"", std::wstring(L"kept-link.board")}) {
        GameProcess game(L"kept", L"--board kept.board --log " + log);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.ExitCode(), 2u);
        EXPECT_NE(game.StandardError().find("is the board file"), std::string::npos) << game.StandardError();
        EXPECT_EQ(ReadTestFile(L"kept.board"), board);
    }
}

// Sends the window a message that does nothing, as the system does to tell
// whether a program hangs, and waits the whole patience for the answer, even
// from a thread the system already counts as hung.
bool Answers(HWND window, test::Milliseconds patience = std::chrono::milliseconds(500)) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(patience.count()),
                               &result) != 0;
}

TEST(PracticeGame, ALogThatCannotBeWrittenIsReportedOnceAndTheGameGoesOn) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "needs /dev/full, the Unix device whose every write fails, which Wine shows on "
                        "drive Z:; Windows has no such file";
    }
    WriteTextFile(L"full.board", BoardText(DiagonalKinds()));
    GameProcess game(L"full", AtGamePlace + L" --board full.board --log /dev/full");
    ASSERT_TRUE(game.Started());
    const HWND window = game.FindGameWindow();
    ASSERT_NE(window, nullptr) << game.StandardError();
    ASSERT_TRUE(ShowsKinds(window, DiagonalKinds()));

    // Every click writes a line; the move still clears the rectangle.
    Game model(1, DiagonalKinds(), std::nullopt);
    // With no log to show them, the clicks before the move's last show as
    // selected tiles.
    for (std::size_t i = 0; i < DiagonalMoveCorners.size(); ++i) {
        ClickCell(window, DiagonalMoveCorners[i]);
        model.Click(DiagonalMoveCorners[i]);
        if (i + 1 < DiagonalMoveCorners.size()) {
            ASSERT_TRUE(ShowsSelected(window, DiagonalMoveCorners[i])) << "corner " << i;
        }
    }
    EXPECT_TRUE(ShowsKinds(window, KindsOf(model)));
    EXPECT_TRUE(Answers(window));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(game.ExitCode(), 0u);

    const std::string errors = game.StandardError();
    const std::string message = "practice_game: cannot write to the log file '/dev/full': ";
    const std::size_t first = errors.find(message);
    EXPECT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find(message, first + 1), std::string::npos) << errors;
}

TEST(PracticeGame, FreezeAfterStopsAnsweringOnceThatManyMovesAreMade) {
    for (const int freezeAfter : {0, 1, 2}) {
        WriteTextFile(L"frozen.board", BoardText(DiagonalKinds()));
        GameProcess game(L"frozen", AtGamePlace + L" --board frozen.board --log frozen.log --freeze-after " +
                                        std::to_wstring(freezeAfter));
        ASSERT_TRUE(game.Started());
        const HWND window = game.FindGameWindow();
        ASSERT_NE(window, nullptr) << game.StandardError();
        ASSERT_TRUE(ShowsKinds(window, DiagonalKinds()));

        Game model(1, DiagonalKinds(), std::nullopt);
        std::size_t logLines = 0;
        for (int move = 0; move < freezeAfter; ++move) {
            EXPECT_TRUE(Answers(window)) << freezeAfter;
            const std::optional<std::array<TCell, 4>> corners = FindAnyMove(model);
            ASSERT_TRUE(corners);
            for (const TCell corner : *corners) {
                ClickCell(window, corner);
                model.Click(corner);
                ++logLines;
                ASSERT_GE(WaitForLogLines(L"frozen.log", logLines).size(), logLines) << freezeAfter;
            }
            // The move's line.
            ++logLines;
        }
        EXPECT_EQ(WaitForLogLines(L"frozen.log", logLines).size(), logLines);
        // The last move's board is on the screen, and stays there while no
        // message is answered. The window thread hangs once its painting
        // has reached the screen, a moment after the move.
        EXPECT_TRUE(ShowsKinds(window, KindsOf(model))) << freezeAfter;
        EXPECT_TRUE(test::WaitUntil([&] { return !Answers(window); }, std::chrono::seconds(5)))
            << freezeAfter;
        // And it stays hung: a second later still no answer.
        EXPECT_FALSE(Answers(window, std::chrono::seconds(1))) << freezeAfter;
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_TRUE(ShowsKinds(window, KindsOf(model))) << freezeAfter;
    }
}

// Clicks each corner once the game has logged what the one before made
// happen, as the model played alongside says it should: the log is the sign
// that the click has been played. The clicks are posted to the window, as
// the system delivers them, so that none depends on where the system
// cursor has got to.
void PlayLoggedMove(HWND window,
                    const std::wstring& log,
                    const std::array<TCell, 4>& corners,
                    Game& model,
                    std::vector<std::string>& expected) {
    for (const TCell corner : corners) {
        const POINT screen = CentreOnScreen(window, corner);
        const int x = shown::CentreX(corner.Column), y = shown::CentreY(corner.Row);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        for (const std::string& line : PlayClick(model, screen.x, screen.y, x, y, 0)) {
            expected.push_back(test::WithoutTime(line));
        }
        ASSERT_EQ(WaitForLogLines(log, expected.size()), expected);
    }
}

// The game goes on answering and playing, while its window shows the board
// as the move that reached the count left it.
TEST(PracticeGame, StopPaintingAfterKeepsTheBoardOnTheScreenWhileTheGameAnswersAndPlays) {
    for (const int stopPaintingAfter : {0, 1}) {
        WriteTextFile(L"still.board", BoardText(DiagonalKinds()));
        GameProcess game(L"still", AtGamePlace +
                                       L" --board still.board --log still.log --stop-painting-after " +
                                       std::to_wstring(stopPaintingAfter));
        ASSERT_TRUE(game.Started());
        const HWND window = game.FindGameWindow();
        ASSERT_NE(window, nullptr) << game.StandardError();
        ASSERT_TRUE(ShowsKinds(window, DiagonalKinds()));

        Game model(1, DiagonalKinds(), std::nullopt);
        std::vector<std::string> expected;
        for (int move = 0; move < stopPaintingAfter; ++move) {
            const std::optional<std::array<TCell, 4>> corners = FindAnyMove(model);
            ASSERT_TRUE(corners);
            PlayLoggedMove(window, L"still.log", *corners, model, expected);
        }
        const TKinds still = KindsOf(model);
        ASSERT_TRUE(ShowsKinds(window, still)) << stopPaintingAfter;

        const std::optional<std::array<TCell, 4>> corners = FindAnyMove(model);
        ASSERT_TRUE(corners);
        PlayLoggedMove(window, L"still.log", *corners, model, expected);
        ASSERT_EQ(model.Moves(), stopPaintingAfter + 1);
        ASSERT_NE(KindsOf(model), still) << stopPaintingAfter << ": the move changed no kind";
        // Asked to paint at once, it answers, and what reaches the screen is
        // still the board before the move.
        EXPECT_TRUE(Answers(window)) << stopPaintingAfter;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(Answers(window)) << stopPaintingAfter;
        EXPECT_EQ(CopiedFromScreen(window)->KindsAt(ClientOrigin(window)), still) << stopPaintingAfter;
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(game.ExitCode(), 0u) << stopPaintingAfter;
    }
}

}  // namespace
}  // namespace cornerbot::practice

// cornerbot playing the practice game as a user runs it: two processes on one
// desktop, driven only through the windows, with the game's log as the
// witness of what arrived.
//
// The two windows lie side by side, as the user places them: cornerbot clicks
// only where nothing covers the game, and under Wine copies the game from the
// screen. The game lies at the screen's right edge; cornerbot's main window
// opens at its stored place, and on a screen too narrow for the two from
// there the test moves it left.

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/bitmap_file.h"
#include "record/replay.h"
#include "tests/e2e/two_programs_win.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/expected.h"
#include "tests/support/game_log.h"
#include "tests/support/read_file.h"
#include "tests/support/screen_win.h"
#include "tools/practice_game/layout.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"
#include "win32/window_win.h"
#include "win32/wine_win.h"

namespace cornerbot::test {
namespace {

// A board of the four kinds on which no four equal cells are the corners of a
// rectangle of any near-square size.
constexpr char NoRectangleBoard[] =
    "1111424443\n3124413433\n3222311122\n4244224313\n2241423221\n"
    "3224141324\n3433242413\n4213112423\n1343332433\n1122434134\n";

// A topmost window of the test's own process that appears over the game, as
// a notification or a chat window would, and counts the clicks it gets.
class PopUp final : public WindowBase {
public:
    PopUp(Point centre, int size) {
        WNDCLASSEXW windowClass{};
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"CornerbotTestPopUp";
        RegisterWindowClass(windowClass);
        Create(WS_EX_TOPMOST | WS_EX_NOACTIVATE, windowClass.lpszClassName, L"pop-up", WS_POPUP | WS_VISIBLE,
               centre.x - size / 2, centre.y - size / 2, size, size, nullptr, GetModuleHandleW(nullptr));
        PumpMessages();
    }
    PopUp(const PopUp&) = delete;
    PopUp& operator=(const PopUp&) = delete;

    bool Shown() const { return Handle() != nullptr; }
    int Clicks() const { return clicks_; }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) {
            ++clicks_;
        }
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }

    int clicks_ = 0;
};

class EndToEndTest : public TwoProgramsTest {
protected:
    void SetUp() override {
        gamePlace_ = AtRightEdge(practice::WindowWidth, GameTop);
        mainWindowLeft_ = std::min<int>(MainWindowPlace.left,
                                        gamePlace_.x - (MainWindowPlace.right - MainWindowPlace.left));
        if (mainWindowLeft_ < WorkArea().left) {
            GTEST_SKIP() << "the screen is too narrow for cornerbot's main window and the game side by side";
        }
        TwoProgramsTest::SetUp();
    }

    // Starts the game at gamePlace_ with the extra options.
    void StartGame(const std::wstring& options) { TwoProgramsTest::StartGame(gamePlace_, options); }

    // Starts cornerbot and, on a screen too narrow for its main window at
    // its stored place beside the game, moves the window left.
    void StartCornerbot(const std::wstring& arguments = L"") {
        TwoProgramsTest::StartCornerbot(arguments);
        if (mainWindowLeft_ != MainWindowPlace.left) {
            SetWindowPos(mainWindow_, nullptr, mainWindowLeft_, MainWindowPlace.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_TRUE(WaitUntil(
                [&] {
                    RECT rect{};
                    GetWindowRect(mainWindow_, &rect);
                    return rect.left == mainWindowLeft_;
                },
                5s))
                << "cornerbot's main window did not move";
        }
    }

    bool WaitForGameLog(const std::function<bool(const GameLog&)>& condition,
                        Milliseconds timeout,
                        Where where = Where::current()) {
        return WaitUntil([&] { return condition(ReadGameLog()); }, timeout, where);
    }

    POINT gamePlace_{};
    int mainWindowLeft_ = 0;
};

// The record of a run, as a player finds it and sends it.

std::filesystem::path LocalAppData() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    const UniqueCoTaskMemString owned(folder);
    return SUCCEEDED(result) ? std::filesystem::path(folder) : std::filesystem::path();
}

// The record's last line once the outermost run has ended and written it; an
// empty one after timeout.
std::string WaitForEndLine(const std::filesystem::path& record, Milliseconds timeout = 30s) {
    std::string last;
    WaitUntil(
        [&] {
            const std::optional<std::string> text = ReadWholeFile(record);
            if (!text || text->size() < 2 || !text->ends_with("\r\n")) {
                return false;
            }
            const std::size_t start = text->rfind("\r\n", text->size() - 3);
            last = text->substr(start == std::string::npos ? 0 : start + 2);
            last.resize(last.size() - 2);
            return last.starts_with("run 1 ended: ");
        },
        timeout);
    return last.starts_with("run 1 ended: ") ? last : std::string();
}

// The record's lines that begin with start.
std::vector<std::string> LinesStarting(const std::string& record, std::string_view start) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < record.size();) {
        const std::size_t end = std::min(record.find("\r\n", at), record.size());
        const std::string line = record.substr(at, end - at);
        if (line.starts_with(start)) {
            lines.push_back(line);
        }
        at = end + 2;
    }
    return lines;
}

// An environment variable set for the programs started while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : name_(name) {
        SetEnvironmentVariableW(name, value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

// A game played to its end leaves the two files where a player finds them;
// the record replays, and its end line names the cell that ended the run.
TEST_F(EndToEndTest, GameOverLeavesTheRecordAndCaptureInLocalAppData) {
    const std::filesystem::path folder = LocalAppData() / "cornerbot";
    ASSERT_FALSE(folder.empty());
    std::error_code ignored;
    std::filesystem::remove(folder / "last-run.txt", ignored);
    std::filesystem::remove(folder / "last-capture.bmp", ignored);
    StartGame(L"--seed 11 --moves 3");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 90s)) << "the game did not end";
    const std::string end = WaitForEndLine(folder / "last-run.txt");
    EXPECT_TRUE(end.starts_with("run 1 ended: board not full: cell ")) << end;
    EXPECT_TRUE(end.ends_with(": no tile kind")) << end;
    const std::optional<std::string> capture = ReadWholeFile(folder / "last-capture.bmp");
    ASSERT_TRUE(capture);
    const std::optional<CaptureImage> image = DecodeBitmapFile(*capture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, practice::WindowWidth < 400 ? practice::WindowWidth : 400);
    const ReplayOutcome replay = ReplayRecordFile(folder / "last-run.txt");
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    // Not forced, the capture under Wine copies the screen at once.
    const std::string text = ReadWholeFile(folder / "last-run.txt").value_or("");
    const char* const way = RunningUnderWine() ? "capture 320 x 392, captured by screen copy"
                                               : "capture 320 x 392, captured by print window";
    EXPECT_EQ(LinesStarting(text, "capture 3"), std::vector<std::string>(4, way)) << text;
    CloseCornerbot();
}

// With PrintWindow forced, the way Windows captures: under Wine the practice
// game, another process, draws nothing for it, nor for its composed content,
// and each turn's picture is copied from the screen. The game is played to
// its end, and the record names the way of each turn's picture.
TEST_F(EndToEndTest, GameIsPlayedToItsEndWhenPrintWindowDrawsNothing) {
    const std::filesystem::path record = folder_ / "forced.txt";
    StartGame(L"--seed 11 --moves 3");
    {
        const ScopedEnvironment forced(L"CORNERBOT_CAPTURE_METHOD", L"print window");
        StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    }
    const Point origin = GameOrigin();
    PressGo();
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 90s)) << "the game did not end";
    EXPECT_EQ(WaitForEndLine(record), "run 1 ended: board not full: cell 1 1 is A0A0A0: no tile kind");
    const std::vector<std::wstring> memo = MemoLines();
    CloseCornerbot();
    ASSERT_EQ(memo.size(), 4u) << "Memo1 and the three moves";
    const GameLog log = ReadGameLog();
    ASSERT_EQ(log.clicks.size(), 12u);
    ExpectClicksOf({memo.begin() + 1, memo.end()}, log.clicks, 0, origin);
    const std::string text = ReadWholeFile(record).value_or("");
    EXPECT_EQ(LinesStarting(text, "capture method "),
              std::vector<std::string>{"capture method print window"});
    // Three moves' turns and the one that read the game over.
    const char* const way = RunningUnderWine() ? "capture 320 x 392, captured by screen copy"
                                               : "capture 320 x 392, captured by print window";
    EXPECT_EQ(LinesStarting(text, "capture 3"), std::vector<std::string>(4, way)) << text;
    const ReplayOutcome replay = ReplayRecordFile(record);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
}

// Each stop says its reason in words, in a record at a path of spaces and
// Chinese characters given with --record.
TEST_F(EndToEndTest, RecordAtAPathOfSpacesAndChineseSaysWhyPlayStopped) {
    const std::filesystem::path record = folder_ / L"记录 of a run" / L"最后 run.txt";
    std::filesystem::create_directories(record.parent_path());
    const std::filesystem::path board = folder_ / "board.txt";
    {
        std::ofstream file(board);
        for (int row = 0; row < 10; ++row) {
            file << "1111111111\n";
        }
    }
    StartGame(L"--board \"" + board.wstring() + L"\"");
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    const Point origin = GameOrigin();
    PressGo();
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return !log.clicks.empty(); }, 30s));
    const PopUp popUp(CellPoint(origin, 10, 10), 40);
    ASSERT_TRUE(popUp.Shown());
    ExpectMessage(CoveredMessage);
    const std::string end = WaitForEndLine(record);
    EXPECT_TRUE(end.starts_with("run 1 ended: covered: the window at ")) << end;
    EXPECT_TRUE(end.ends_with(" is not the game's, it is a window of class \"CornerbotTestPopUp\"")) << end;
    const std::filesystem::path capture = folder_ / L"记录 of a run" / L"最后 run.txt.bmp";
    const std::optional<std::string> captured = ReadWholeFile(capture);
    EXPECT_TRUE(captured);
    const ReplayOutcome replay = ReplayRecordFile(record);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;

    // The next run replaces the record: the game has gone. With no capture
    // of its own, it leaves the one before as it was, and says it has none.
    PostMessageW(gameWindow_, WM_CLOSE, 0, 0);
    ASSERT_EQ(game_->WaitForExit(10s), std::optional<DWORD>(0));
    PressGo();
    ExpectMessage(GameMissingMessage);
    EXPECT_EQ(WaitForEndLine(record), "run 1 ended: game missing");
    EXPECT_NE(ReadWholeFile(record).value_or("").find("\r\ncapture file none\r\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(capture), captured);
    CloseCornerbot();
}

TEST_F(EndToEndTest, RecordOfAMovedMouseSaysWhereTheCursorWent) {
    const std::filesystem::path record = folder_ / "moved.txt";
    StartGame(L"--seed 5");
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    SetCursorPos(cursor.x - 200, cursor.y + 100);
    ExpectMessage(MouseMovedMessage);
    const std::string end = WaitForEndLine(record);
    EXPECT_TRUE(end.starts_with("run 1 ended: mouse moved: ")) << end;
    EXPECT_NE(end.find("the cursor is at " + std::to_string(cursor.x - 200) + ", " +
                       std::to_string(cursor.y + 100)),
              std::string::npos)
        << end;
    const ReplayOutcome replay = ReplayRecordFile(record);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    CloseCornerbot();
}

// A window that lies over the board at the start copies as no tile kind:
// the end line names the cell under it and the window's class.
TEST_F(EndToEndTest, RecordOfACoveredCellNamesTheCellAndTheWindow) {
    const std::filesystem::path record = folder_ / "covered.txt";
    StartGame(L"--seed 5");
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    const PopUp popUp(CellPoint(GameOrigin(), 10, 10), 20);
    ASSERT_TRUE(popUp.Shown());
    PressGo();
    ExpectMessage(CoveredMessage);
    const std::string end = WaitForEndLine(record);
    EXPECT_TRUE(end.starts_with("run 1 ended: covered: cell 10 10: the window at ")) << end;
    EXPECT_TRUE(end.ends_with(" is not the game's, it is a window of class \"CornerbotTestPopUp\"")) << end;
    const ReplayOutcome replay = ReplayRecordFile(record);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    CloseCornerbot();
}

// A screenshot of a window, frame included, copied through its window DC as
// cornerbot copies the game under Wine: the screen's own DC there does not
// show another process's windows as they are now.
CaptureImage ScreenshotOf(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    CaptureImage shot{outer.right - outer.left, outer.bottom - outer.top, {}};
    const WindowDc windowDc(window, WindowDc::Area::Window);
    const UniqueMemoryDc copy(CreateCompatibleDC(windowDc.Get()));
    const UniqueBitmap bitmap(CreateCompatibleBitmap(windowDc.Get(), shot.width, shot.height));
    const SelectionGuard selection(copy.Get(), bitmap.Get());
    BitBlt(copy.Get(), 0, 0, shot.width, shot.height, windowDc.Get(), 0, 0, SRCCOPY);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            shot.pixels.push_back(GetPixel(copy.Get(), x, y));
        }
    }
    return shot;
}

// The colour of the main window's picture at a point of the capture, in a
// screenshot: Image1 lies at (8, 8) in the client area, and the client area
// where ClientToScreen says.
COLORREF PictureColour(HWND mainWindow, const CaptureImage& shot, Point capture) {
    RECT outer{};
    GetWindowRect(mainWindow, &outer);
    POINT client{0, 0};
    ClientToScreen(mainWindow, &client);
    const int x = client.x - outer.left + 8 + capture.x;
    const int y = client.y - outer.top + 8 + capture.y;
    return shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                       static_cast<std::size_t>(x)];
}

// The pop-up over cell (10, 10) copies as black, and the picture shows a
// magenta frame round that cell, at (283, 331) in the capture, once play has
// stopped there: the player sees where the cover lies.
TEST_F(EndToEndTest, CoveredCellIsMarkedInThePictureWhereTheCoverLies) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "on Windows the capture draws the covered cell whole, and play stops at a click";
    }
    StartGame(L"--seed 5");
    StartCornerbot();
    const PopUp popUp(CellPoint(GameOrigin(), 10, 10), 20);
    ASSERT_TRUE(popUp.Shown());
    PressGo();
    ExpectMessage(CoveredMessage);
    constexpr COLORREF Magenta = RGB(255, 0, 255);
    const Point frame[] = {{269, 331}, {296, 331}, {283, 317}, {283, 344}};
    CaptureImage shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shot = ScreenshotOf(mainWindow_);
            return PictureColour(mainWindow_, shot, frame[0]) == Magenta;
        },
        10s))
        << "no mark left of cell (10, 10)";
    for (const Point& p : frame) {
        EXPECT_EQ(PictureColour(mainWindow_, shot, p), Magenta) << "the frame at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(PictureColour(mainWindow_, shot, {283, 331}), RGB(0, 0, 0)) << "the cover, inside the frame";
    EXPECT_NE(PictureColour(mainWindow_, shot, {255, 331}), Magenta) << "cell (9, 10)";
    CloseCornerbot();
}

// A record that could be written at the start and cannot be when a run
// starts (another program holds it, with no sharing) leaves the run as it
// would be without one, and nothing is written in its stead.
TEST_F(EndToEndTest, UnwritableRecordLeavesTheRunUntouched) {
    const std::filesystem::path record = folder_ / "run.txt";
    StartGame(L"--seed 11 --moves 3");
    StartCornerbot(L"--record \"" + record.wstring() + L"\"");
    const UniqueKernelHandle held(
        CreateFileW(record.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    PressGo();
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 90s)) << "the game did not end";
    const std::vector<std::wstring> memo = MemoLines();
    // The run ends at the game-over screen with no message, as without a
    // record.
    CloseCornerbot();
    EXPECT_EQ(memo.size(), 4u);
    const GameLog log = ReadGameLog();
    EXPECT_EQ(log.moves.size(), 3u);
    EXPECT_EQ(log.clicks.size(), 12u);
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
        written.push_back(entry.path().filename());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::filesystem::path>{"game.log", "run.txt"}));
    EXPECT_EQ(std::filesystem::file_size(record), 0u);
}

struct BadCommandLine {
    std::wstring arguments;
    std::wstring says;
};

// A command line cornerbot cannot read or use is explained in a box
// captioned with its title, and the program ends with exit code 2 before its
// window opens: a record FILE it cannot write too, since a run would write no
// record and tell nobody.
TEST_F(EndToEndTest, BadCommandLineIsExplainedBeforeTheWindowOpens) {
    const std::filesystem::path aFolder = folder_ / "a folder";
    std::filesystem::create_directories(aFolder);
    const std::wstring throughTwoMissing = (folder_ / "a" / "b" / "run.txt").wstring();
    // A name with no extension, beside the player's picture of that name.
    const std::wstring holiday = (folder_ / "holiday").wstring();
    std::ofstream(folder_ / "holiday.bmp", std::ios::binary) << "the player's holiday";
    // A pipe that connects and never reads.
    const std::wstring pipeName = L"\\\\.\\pipe\\cornerbot-e2e-record";
    const UniqueKernelHandle pipe(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND,
                                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr));
    ASSERT_TRUE(pipe);
    const BadCommandLine cases[] = {
        {L"--recrod x.txt", L"Unknown option: \"--recrod\"."},
        {L"--record", L"The option --record needs a FILE to write the record to."},
        {L"game.txt", L"Unknown option: \"game.txt\"."},
        {L"--record a.txt --record b.txt", L"The option --record is given twice"},
        {L"--record \"" + aFolder.wstring() + L"\"",
         L"cornerbot cannot write the record to \"" + aFolder.wstring() + L"\": it is a folder."},
        {L"--record \"" + throughTwoMissing + L"\"",
         L"cornerbot cannot write the record to \"" + throughTwoMissing + L"\": "},
        {L"--record NUL", L"cornerbot cannot write the record to \"NUL\": it is a device"},
        {L"--record COM1",
         L"cornerbot cannot write the record to \"COM1\": it is a device (a console, a serial port, a "
         L"printer or "
         L"NUL), not a file on a disk."},
        {L"--record con.log",
         L"cornerbot cannot write the record to \"con.log\": it is a device (a console, a serial port, a "
         L"printer or NUL), not a file on a disk."},
        {L"--record \"" + holiday + L"\"",
         L"cornerbot cannot write the record to \"" + holiday +
             L"\": the capture beside it, \"holiday.bmp\", is a file cornerbot did not write."},
        {L"--record " + pipeName,
         L"cornerbot cannot write the record to \"" + pipeName + L"\": it is a pipe, not a file on a disk."},
    };
    for (const BadCommandLine& badCase : cases) {
        SCOPED_TRACE(WideToUtf8(badCase.arguments));
        const Process process(CornerbotProgram, badCase.arguments);
        ASSERT_TRUE(process.Started());
        const auto box = WaitForMessageBox(process.Id(), 30s);
        ASSERT_TRUE(box.has_value()) << "no message box";
        EXPECT_EQ(box->caption, L"cornerbot");
        EXPECT_TRUE(box->text.starts_with(badCase.says)) << WideToUtf8(box->text);
        EXPECT_NE(box->text.find(L"Usage: cornerbot.exe [--record FILE]"), std::wstring::npos);
        EXPECT_EQ(FindTopLevelWindow(process.Id(), L"TForm1"), nullptr);
        PressOk(*box);
        EXPECT_EQ(process.WaitForExit(10s), std::optional<DWORD>(2));
    }
    EXPECT_EQ(ReadWholeFile(folder_ / "holiday.bmp"), "the player's holiday");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "holiday"));
}

TEST_F(EndToEndTest, PlaysASeededGameToItsEnd) {
    StartGame(L"--seed 11 --moves 5");
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 90s)) << "the game did not end";
    const std::vector<std::wstring> memo = MemoLines();
    // The turn after the last move reads the game-over screen and ends the
    // run, with no message and no click.
    CloseCornerbot();

    ASSERT_EQ(memo.size(), 6u);
    EXPECT_EQ(memo[0], L"Memo1");
    const std::vector<std::wstring> moves(memo.begin() + 1, memo.end());
    const GameLog log = ReadGameLog();
    ASSERT_EQ(log.clicks.size(), 20u);
    ASSERT_EQ(log.moves.size(), 5u);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(Utf8ToWide(log.moves[i].rect), moves[i]) << "move " << i;
    }
    ExpectClicksOf(moves, log.clicks, 0, origin);
    // The pauses as the game saw them, when the system queued each click:
    // at least as long as cornerbot waits, however loaded the machine.
    for (std::size_t i = 1; i < log.clicks.size(); ++i) {
        const long long pause = log.clicks[i].atMs - log.clicks[i - 1].atMs;
        EXPECT_GE(pause, i % 4 == 0 ? expected::MovePauseMs : expected::CornerPauseMs)
            << "before click " << i;
    }
}

TEST_F(EndToEndTest, NoGameWindow) {
    StartCornerbot();
    PressGo();
    ExpectMessage(GameMissingMessage);
    EXPECT_EQ(MemoLines(), std::vector<std::wstring>{L"Memo1"});
    CloseCornerbot();
}

TEST_F(EndToEndTest, BoardWithoutRectangle) {
    const std::filesystem::path board = folder_ / "board.txt";
    std::ofstream(board) << NoRectangleBoard;
    StartGame(L"--board \"" + board.wstring() + L"\"");
    StartCornerbot();
    PressGo();
    ExpectMessage(NoMoveMessage);
    EXPECT_EQ(MemoLines(), std::vector<std::wstring>{L"Memo1"});
    // With no move found in this run there is nothing to play: the run ends.
    CloseCornerbot();
    EXPECT_TRUE(ReadGameLog().clicks.empty());
}

TEST_F(EndToEndTest, GameMovedBetweenTurns) {
    // Down, still clear of cornerbot's main window.
    const Point moved{gamePlace_.x, gamePlace_.y + 240};
    if (moved.y + practice::WindowHeight > WorkArea().bottom) {
        GTEST_SKIP() << "the screen is too low for the game moved 240 pixels down";
    }
    StartGame(L"--seed 3 --moves 3");
    StartCornerbot();
    const Point before = GameOrigin();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    // Within the pause after the first move's last click.
    SetWindowPos(gameWindow_, nullptr, moved.x, moved.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return GameOrigin() == moved; }, 5s));
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 60s));
    const std::vector<std::wstring> memo = MemoLines();
    CloseCornerbot();

    ASSERT_EQ(memo.size(), 4u);
    const GameLog log = ReadGameLog();
    ASSERT_EQ(log.clicks.size(), 12u);
    ExpectClicksOf({memo[1]}, log.clicks, 0, before);
    ExpectClicksOf({memo[2], memo[3]}, log.clicks, 4, moved);
}

TEST_F(EndToEndTest, GameClosedDuringARun) {
    StartGame(L"--seed 5");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    PostMessageW(gameWindow_, WM_CLOSE, 0, 0);
    ASSERT_EQ(game_->WaitForExit(10s), std::optional<DWORD>(0));
    ExpectMessage(GameMissingMessage);
    EXPECT_EQ(MemoLines().size(), 2u);
    CloseCornerbot();
}

TEST_F(EndToEndTest, ClosingDuringARunLetsPlayEnd) {
    StartGame(L"--seed 9 --moves 3");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
    // The window stays and play goes on to the end of the game; then the
    // program ends by itself.
    EXPECT_TRUE(WaitForMoves(2));
    EXPECT_FALSE(cornerbot_->WaitForExit(0ms).has_value());
    EXPECT_TRUE(IsWindow(mainWindow_));
    EXPECT_EQ(cornerbot_->WaitForExit(60s), std::optional<DWORD>(0));
    const GameLog log = ReadGameLog();
    EXPECT_TRUE(log.over);
    EXPECT_EQ(log.moves.size(), 3u);
    EXPECT_EQ(log.clicks.size(), 12u);
}

// A second press of "Go" during a run starts a run inside it; when the game
// goes, each of the two runs ends at its own lookup, with a message each.
TEST_F(EndToEndTest, GoDuringARunNestsASecondRun) {
    StartGame(L"--seed 13");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    PressGo();
    ASSERT_TRUE(WaitForMoves(3));
    PostMessageW(gameWindow_, WM_CLOSE, 0, 0);
    ASSERT_EQ(game_->WaitForExit(10s), std::optional<DWORD>(0));
    ExpectMessage(GameMissingMessage);
    ExpectMessage(GameMissingMessage);
    CloseCornerbot();
}

// A window of another program appears over the last corner while the move is
// being played: that corner gets no click, neither the game's cell nor the
// window on top, and the player learns why play stopped.
TEST_F(EndToEndTest, PopUpOverTheLastCornerGetsNoClick) {
    const std::filesystem::path board = folder_ / "board.txt";
    {
        std::ofstream file(board);
        for (int row = 0; row < 10; ++row) {
            file << "1111111111\n";
        }
    }
    StartGame(L"--board \"" + board.wstring() + L"\"");
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    // The move is 1 1 10 10; its first click leaves 600 ms before the last.
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return !log.clicks.empty(); }, 30s));
    const PopUp popUp(CellPoint(origin, 10, 10), 40);
    ASSERT_TRUE(popUp.Shown());
    ExpectMessage(CoveredMessage);
    EXPECT_EQ(MemoLines(), (std::vector<std::wstring>{L"Memo1", L"1 1 10 10"}));
    CloseCornerbot();
    const GameLog log = ReadGameLog();
    ASSERT_EQ(log.clicks.size(), 3u);
    const Point corners[] = {CellPoint(origin, 1, 1), CellPoint(origin, 10, 1), CellPoint(origin, 1, 10)};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.clicks[i].screen, corners[i]) << "click " << i;
    }
    EXPECT_EQ(popUp.Clicks(), 0);
}

// Another program moves the cursor during the long pause after a move, as the
// user's hand would: the run stops before the next move's line and clicks.
TEST_F(EndToEndTest, CursorMovedDuringTheLongPauseStopsTheRun) {
    StartGame(L"--seed 5");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    SetCursorPos(cursor.x - 200, cursor.y + 100);
    ExpectMessage(MouseMovedMessage);
    EXPECT_EQ(MemoLines().size(), 2u);
    CloseCornerbot();
    const GameLog log = ReadGameLog();
    EXPECT_EQ(log.clicks.size(), 4u);
    EXPECT_EQ(log.moves.size(), 1u);
}

// Whether front lies in front of behind in the Z order.
bool InFrontOf(HWND front, HWND behind) {
    for (HWND window = GetWindow(behind, GW_HWNDPREV); window != nullptr;
         window = GetWindow(window, GW_HWNDPREV)) {
        if (window == front) {
            return true;
        }
    }
    return false;
}

// A stop while cornerbot's window lies behind the game: its box opens in
// front of the game, where the player sees it.
TEST_F(EndToEndTest, StopsBoxOpensInFrontOfTheGame) {
    StartGame(L"--seed 5");
    StartCornerbot();
    SetWindowPos(gameWindow_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(gameWindow_);
    ASSERT_TRUE(WaitUntil([&] { return InFrontOf(gameWindow_, mainWindow_); }, 10s))
        << "cornerbot's window is not behind the game";
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    SetCursorPos(cursor.x - 200, cursor.y + 100);
    Say("waiting for the stop's message");
    const auto box = WaitForMessageBox(cornerbot_->Id(), 30s);
    ASSERT_TRUE(box.has_value()) << "no message box";
    EXPECT_EQ(box->text, MouseMovedMessage);
    EXPECT_TRUE(InFrontOf(box->box, gameWindow_)) << "the box opened behind the game";
    EXPECT_EQ(GetForegroundWindow(), box->box);
    PressOk(*box);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->box); }, 10s));
    CloseCornerbot();
}

// A left-handed user's buttons, swapped for every program of this case's
// prefix: Wine gives the game the left button cornerbot sends, and the
// game plays on with no right click.
TEST_F(EndToEndTest, SwappedButtonsStillGiveTheGameLeftClicks) {
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSEBUTTONSWAP, TRUE, nullptr, SPIF_UPDATEINIFILE));
    struct Unswap {
        ~Unswap() { SystemParametersInfoW(SPI_SETMOUSEBUTTONSWAP, FALSE, nullptr, SPIF_UPDATEINIFILE); }
    } unswap;
    ASSERT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    StartGame(L"--seed 11 --moves 2");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over || !log.rightClicks.empty(); }, 60s))
        << "the game did not end";
    const std::vector<std::wstring> memo = MemoLines();
    CloseCornerbot();
    const GameLog log = ReadGameLog();
    EXPECT_EQ(log.rightClicks.size(), 0u);
    EXPECT_EQ(log.clicks.size(), 8u);
    EXPECT_EQ(log.moves.size(), 2u);
    EXPECT_EQ(memo.size(), 3u);
}

// Posted presses of "Go" nest runs at once; from 16 runs under way the rest
// are ignored. The program stays alive, answers, plays the game to its end
// and closes with exit code 0.
TEST_F(EndToEndTest, TwoThousandPressesOfGoLeaveTheProgramPlaying) {
    StartGame(L"--seed 7 --moves 4");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    for (int i = 0; i < 2000; ++i) {
        PressGo();
    }
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 60s)) << "play did not go on";
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(mainWindow_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0)
        << "cornerbot does not answer";
    CloseCornerbot();
    const GameLog log = ReadGameLog();
    EXPECT_EQ(log.moves.size(), 4u);
    EXPECT_EQ(log.clicks.size(), 16u);
}

// Pixels of the memo's second line, as the screen shows them, that are dark
// enough to be text. Copied through the main window's DC, as cornerbot
// copies the game under Wine: the screen's own DC there, and a child
// window's, do not show another process's windows as they are now.
int TextPixelsOfSecondLine(HWND mainWindow, HWND memo) {
    RECT outer;
    GetWindowRect(mainWindow, &outer);
    POINT memoOrigin{0, 0};
    ClientToScreen(memo, &memoOrigin);
    const int left = memoOrigin.x - outer.left;
    const int top = memoOrigin.y - outer.top;
    const WindowDc windowDc(mainWindow, WindowDc::Area::Window);
    const UniqueMemoryDc copy(CreateCompatibleDC(windowDc.Get()));
    const UniqueBitmap bitmap(
        CreateCompatibleBitmap(windowDc.Get(), outer.right - outer.left, outer.bottom - outer.top));
    const SelectionGuard selection(copy.Get(), bitmap.Get());
    BitBlt(copy.Get(), 0, 0, outer.right - outer.left, outer.bottom - outer.top, windowDc.Get(), 0, 0,
           SRCCOPY);
    int dark = 0;
    // A line of the memo's 8-point font is 13 pixels high.
    for (int y = 14; y < 28; ++y) {
        for (int x = 1; x < 120; ++x) {
            const COLORREF pixel = GetPixel(copy.Get(), left + x, top + y);
            if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 600) {
                ++dark;
            }
        }
    }
    return dark;
}

// The log line shows the moment it is written, before the move's clicks and
// pauses: the screen shows it during the long pause after the move, while
// cornerbot answers nothing.
TEST_F(EndToEndTest, LogLineShowsDuringTheMovesPauses) {
    StartGame(L"--seed 5");
    StartCornerbot();
    // Only "Memo1" before the first move, once the window is on the screen.
    EXPECT_TRUE(WaitUntil([&] { return TextPixelsOfSecondLine(mainWindow_, memo_) == 0; }, 5s));
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    EXPECT_GT(TextPixelsOfSecondLine(mainWindow_, memo_), 0);
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeoutW(mainWindow_, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result), 0)
        << "read during the pause";
    PostMessageW(gameWindow_, WM_CLOSE, 0, 0);
    ExpectMessage(GameMissingMessage);
    CloseCornerbot();
}

// A game whose window stops answering after its first move is neither
// captured nor clicked again.
TEST_F(EndToEndTest, GameThatStopsAnsweringStopsTheRun) {
    StartGame(L"--seed 3 --freeze-after 1");
    StartCornerbot();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    ExpectMessage(NoAnswerMessage);
    EXPECT_EQ(MemoLines().size(), 2u);
    CloseCornerbot();
    EXPECT_EQ(ReadGameLog().clicks.size(), 4u);
}

// A second copy started while the first plays shows its own message and
// ends with a code that is not 0; the first copy plays the game on to its
// end, every move's four clicks on its corners, with no message.
TEST_F(EndToEndTest, ASecondCopyEndsAndLeavesTheFirstPlaying) {
    StartGame(L"--seed 11 --moves 5");
    StartCornerbot();
    const Point origin = GameOrigin();
    PressGo();
    ASSERT_TRUE(WaitForMoves(1));
    {
        const Process second(CornerbotProgram, L"");
        ASSERT_TRUE(second.Started()) << "cannot start a second cornerbot: error " << second.StartError();
        const auto box = WaitForMessageBox(second.Id(), 30s);
        ASSERT_TRUE(box.has_value()) << "the second copy shows no message";
        EXPECT_EQ(box->caption, L"cornerbot");
        EXPECT_EQ(box->text, L"cornerbot已在运行");
        EXPECT_EQ(FindTopLevelWindow(second.Id(), L"TForm1"), nullptr);
        PressOk(*box);
        EXPECT_EQ(second.WaitForExit(10s), std::optional<DWORD>(2));
    }
    ASSERT_TRUE(WaitForGameLog([](const GameLog& log) { return log.over; }, 90s)) << "the game did not end";
    ExpectLoggedMovesPlayed(origin);
    CloseCornerbot();
}

}  // namespace
}  // namespace cornerbot::test

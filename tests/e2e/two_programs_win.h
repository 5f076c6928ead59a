// What the end-to-end tests share: cornerbot and the practice game started
// as two processes on one desktop, driven only through their windows, with a
// folder of the case's own for the game's log, which is the witness of every
// click that reached the game.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/desktop_driver_win.h"
#include "tests/support/expected.h"
#include "tests/support/game_log.h"
#include "tests/support/screen_win.h"
#include "win32/text_win.h"

namespace cornerbot::test {

inline const std::wstring CornerbotProgram = WindowsPathOf(CORNERBOT_EXE);
inline const std::wstring GameProgram = WindowsPathOf(PRACTICE_GAME_EXE);
inline const std::wstring GameTitle = Utf8ToWide(expected::GameWindowTitle);

// The texts of cornerbot's message boxes, as the box shows them.
inline const std::wstring GameMissingMessage = Utf8ToWide(expected::GameMissingText);
inline const std::wstring NoMoveMessage = Utf8ToWide(expected::NoMoveText);
inline const std::wstring CoveredMessage = Utf8ToWide(expected::GameCoveredText);
inline const std::wstring MouseMovedMessage = Utf8ToWide(expected::MouseMovedText);
inline const std::wstring NoAnswerMessage = Utf8ToWide(expected::NoAnswerText);
inline const std::wstring UnchangedMessage = Utf8ToWide(expected::UnchangedText);
inline const std::wstring OffScreenMessage = Utf8ToWide(expected::OffScreenText);

// The game's window below the screen's top.
inline constexpr int GameTop = 60;

// Each step a case waits for, named by the case, so that a case that hangs
// shows where.
inline void Say(const std::string& what) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::cout << "[" << (test != nullptr ? test->name() : "") << "] " << what << std::endl;
}

class TwoProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FindWindowW(nullptr, GameTitle.c_str()), nullptr) << "a game window is already open";
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) {
            if (c == '/') {
                c = '.';
            }
        }
        folder_ = std::filesystem::temp_directory_path() / ("cornerbot-" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        gameLog_ = (folder_ / "game.log").wstring();
    }
    void TearDown() override {
        // A box left open means cornerbot stopped for a reason the test did
        // not expect: say which.
        if (cornerbot_) {
            if (const auto box = WaitForMessageBox(cornerbot_->Id(), 0ms)) {
                ADD_FAILURE() << "cornerbot shows: " << WideToUtf8(box->text);
            }
        }
        game_.reset();
        cornerbot_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Starts the game with its outer top-left corner at place and the extra
    // options, logging to gameLog_.
    void StartGame(POINT place, const std::wstring& options) {
        const std::wstring at = std::to_wstring(place.x) + L"," + std::to_wstring(place.y);
        game_ = std::make_unique<Process>(GameProgram,
                                          L"--pos " + at + L" --log \"" + gameLog_ + L"\" " + options);
        ASSERT_TRUE(game_->Started()) << "cannot start the practice game: error " << game_->StartError();
        // Visible, as cornerbot looks for it: FindWindow finds the window
        // already while it is being made, before it is shown.
        Say("waiting for the game window");
        ASSERT_TRUE(WaitUntil(
            [&] {
                gameWindow_ = FindWindowW(nullptr, GameTitle.c_str());
                return gameWindow_ != nullptr && IsWindowVisible(gameWindow_);
            },
            30s))
            << "the game window did not appear";
        Say("waiting for the game window at " + WideToUtf8(at));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return GameOrigin() == Point{place.x, place.y};
            },
            5s))
            << "the game window is not where it was placed";
    }

    void StartCornerbot(const std::wstring& arguments = L"") {
        cornerbot_ = std::make_unique<Process>(CornerbotProgram, arguments);
        ASSERT_TRUE(cornerbot_->Started()) << "cannot start cornerbot: error " << cornerbot_->StartError();
        Say("waiting for cornerbot's main window");
        mainWindow_ = WaitForVisibleWindow(cornerbot_->Id(), L"TForm1", L"Form1", 30s);
        ASSERT_NE(mainWindow_, nullptr) << "cornerbot's main window did not appear";
        goButton_ = FindWindowExW(mainWindow_, nullptr, L"Button", L"Go");
        memo_ = FindWindowExW(mainWindow_, nullptr, L"Edit", nullptr);
        ASSERT_NE(goButton_, nullptr);
        ASSERT_NE(memo_, nullptr);
    }

    // A posted click: a sent one would wait for the whole run.
    void PressGo() { PostMessageW(goButton_, BM_CLICK, 0, 0); }

    // The memo is never empty ("Memo1" at least): an empty text means that
    // cornerbot, inside a pause, did not answer in time.
    std::vector<std::wstring> MemoLines() {
        std::wstring text;
        Say("waiting for cornerbot's memo");
        EXPECT_TRUE(WaitUntil([&] { return !(text = TextOf(memo_, 3s)).empty(); }, 20s));
        return LinesOf(text);
    }

    GameLog ReadGameLog() const { return ParseGameLog(ReadLines(gameLog_)); }

    // Waits until the game has logged count moves; false after timeout.
    bool WaitForMoves(std::size_t count, Milliseconds timeout = 30s, Where where = Where::current()) const {
        return WaitUntil([&] { return ReadGameLog().moves.size() == count; }, timeout, where);
    }

    RECT GameRect() const {
        RECT rect{};
        GetWindowRect(gameWindow_, &rect);
        return rect;
    }
    Point GameOrigin() const { return {GameRect().left, GameRect().top}; }

    // Opens within timeout, is cornerbot's and says text; pressed, it closes.
    void ExpectMessage(const std::wstring& text, Milliseconds timeout = 30s) {
        Say("waiting for the message " + WideToUtf8(text));
        const auto box = WaitForMessageBox(cornerbot_->Id(), timeout);
        ASSERT_TRUE(box.has_value()) << "no message box";
        EXPECT_EQ(box->caption, L"cornerbot");
        EXPECT_EQ(box->text, text);
        PressOk(*box);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->box); }, 10s));
    }

    // Closes cornerbot's main window and expects the process to end with 0,
    // with no message box on the way. A run still under way finishes first,
    // so every message it has left to show comes before the exit: what the
    // run does after the test's last look at it is seen here. Once cornerbot
    // has ended, no click of its can reach the game.
    void CloseCornerbot(Milliseconds timeout = 30s) {
        PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
        Say("waiting for cornerbot to exit");
        std::optional<MessageBoxSeen> box;
        const bool ended = WaitUntil(
            [&] {
                box = WaitForMessageBox(cornerbot_->Id(), 0ms);
                return box || cornerbot_->WaitForExit(0ms);
            },
            timeout);
        if (box) {
            ADD_FAILURE() << "unexpected message: " << WideToUtf8(box->text);
            PressOk(*box);
        }
        EXPECT_TRUE(ended) << "cornerbot did not end";
        EXPECT_EQ(cornerbot_->WaitForExit(timeout), std::optional<DWORD>(0));
    }

    // The four clicks of each of these moves, in corner order, at the game
    // window's place origin.
    static void ExpectClicksOf(const std::vector<std::wstring>& moves,
                               const std::vector<GameClick>& clicks,
                               std::size_t firstClick,
                               Point origin) {
        for (std::size_t i = 0; i < moves.size(); ++i) {
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t index = firstClick + 4 * i + k;
                ASSERT_LT(index, clicks.size());
                const auto [column, row] = CornerOf(moves[i], k);
                EXPECT_EQ(clicks[index].screen, CellPoint(origin, column, row)) << "click " << index;
                EXPECT_EQ(clicks[index].column, column) << "click " << index;
                EXPECT_EQ(clicks[index].row, row) << "click " << index;
            }
        }
    }

    // The moves cornerbot logged (the memo's lines after its first) are the
    // game's, in order, and each was clicked on its four corners, with no
    // other click, the game window's place at origin.
    void ExpectLoggedMovesPlayed(Point origin) {
        std::vector<std::wstring> moves = MemoLines();
        ASSERT_FALSE(moves.empty());
        moves.erase(moves.begin());
        const GameLog log = ReadGameLog();
        std::vector<std::wstring> gameMoves;
        for (const GameMove& move : log.moves) {
            gameMoves.push_back(Utf8ToWide(move.rect));
        }
        EXPECT_EQ(gameMoves, moves);
        ASSERT_EQ(log.clicks.size(), 4 * moves.size()) << "a click that is no move's corner";
        ExpectClicksOf(moves, log.clicks, 0, origin);
    }

    std::filesystem::path folder_;
    std::wstring gameLog_;
    std::unique_ptr<Process> game_;
    std::unique_ptr<Process> cornerbot_;
    HWND gameWindow_ = nullptr;
    HWND mainWindow_ = nullptr;
    HWND goButton_ = nullptr;
    HWND memo_ = nullptr;
};

}  // namespace cornerbot::test

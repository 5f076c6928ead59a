// Where the windows lie: the game over cornerbot's main window or under it,
// past an edge of the screen with every cell on it, and a second copy's box
// while the game lies at the screen's centre. cornerbot and the practice game
// run as two processes; the game's log is the witness of every click.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/desktop_driver_win.h"
#include "tests/support/game_log.h"
#include "tests/support/screen_win.h"
#include "tools/practice_game/layout.h"
#include "vision/board.h"
#include "win32/text_win.h"

namespace cornerbot::test {
namespace {

const std::wstring CornerbotProgram = WindowsPathOf(CORNERBOT_EXE);
const std::wstring GameProgram = WindowsPathOf(PRACTICE_GAME_EXE);
constexpr wchar_t GameTitle[] = L"Macromedia Flash Player 8";

void Say(const std::string& what) {
    std::cout << "[placement_e2e] " << what << std::endl;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class PlacementTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FindWindowW(nullptr, GameTitle), nullptr) << "a game window is already open";
        const auto name = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = std::filesystem::temp_directory_path() / "cornerbot-placement";
        folder_ /= std::filesystem::path(name).filename();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        gameLog_ = (folder_ / "game.log").wstring();
    }
    void TearDown() override {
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

    void StartGame(POINT place, const std::wstring& options) {
        const std::wstring at = std::to_wstring(place.x) + L"," + std::to_wstring(place.y);
        game_ = std::make_unique<Process>(GameProgram,
                                          L"--pos " + at + L" --log \"" + gameLog_ + L"\" " + options);
        ASSERT_TRUE(game_->Started()) << "cannot start the practice game";
        Say("waiting for the game window at " + WideToUtf8(at));
        ASSERT_TRUE(WaitUntil(
            [&] {
                gameWindow_ = FindWindowW(nullptr, GameTitle);
                return gameWindow_ != nullptr && GameRect().left == place.x && GameRect().top == place.y;
            },
            30s))
            << "the game window did not appear at its place";
    }

    void StartCornerbot() {
        cornerbot_ = std::make_unique<Process>(CornerbotProgram, L"");
        ASSERT_TRUE(cornerbot_->Started()) << "cannot start cornerbot";
        Say("waiting for cornerbot's main window");
        mainWindow_ = WaitForVisibleWindow(cornerbot_->Id(), L"TForm1", L"Form1", 30s);
        ASSERT_NE(mainWindow_, nullptr) << "cornerbot's main window did not appear";
        goButton_ = FindWindowExW(mainWindow_, nullptr, L"Button", L"Go");
        memo_ = FindWindowExW(mainWindow_, nullptr, L"Edit", nullptr);
        ASSERT_NE(goButton_, nullptr);
        ASSERT_NE(memo_, nullptr);
    }

    // As a user presses it: the mouse on the button, pressed and released.
    void ClickGo() {
        RECT button{};
        ASSERT_TRUE(GetWindowRect(goButton_, &button));
        const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        ASSERT_EQ(GetAncestor(WindowFromPoint(centre), GA_ROOT), mainWindow_) << "something lies over Go";
        Say("clicking Go");
        SetCursorPos(centre.x, centre.y);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }
    void PostGo() { PostMessageW(goButton_, BM_CLICK, 0, 0); }

    RECT GameRect() const {
        RECT rect{};
        GetWindowRect(gameWindow_, &rect);
        return rect;
    }

    GameLog ReadGameLog() const { return ParseGameLog(ReadLines(gameLog_)); }

    // Waits for the game's end, and expects the moves cornerbot logged to be
    // the game's, each clicked on its four corners where the game lay.
    void ExpectGamePlayedToItsEnd() {
        const Point origin{GameRect().left, GameRect().top};
        Say("waiting for the game's end");
        std::optional<MessageBoxSeen> box;
        ASSERT_TRUE(WaitUntil(
            [&] {
                return ReadGameLog().over || (box = WaitForMessageBox(cornerbot_->Id(), 0ms)).has_value();
            },
            30s))
            << "the game did not end";
        if (box) {
            PressOk(*box);
            FAIL() << "cornerbot stopped with " << WideToUtf8(box->text);
        }
        std::wstring text;
        ASSERT_TRUE(WaitUntil([&] { return !(text = TextOf(memo_, 3s)).empty(); }, 20s));
        std::vector<std::wstring> moves = LinesOf(text);
        ASSERT_FALSE(moves.empty());
        moves.erase(moves.begin());
        const GameLog log = ReadGameLog();
        std::vector<std::wstring> gameMoves;
        for (const GameMove& move : log.moves) {
            gameMoves.push_back(Utf8ToWide(move.rect));
        }
        EXPECT_EQ(gameMoves, moves);
        ASSERT_EQ(log.clicks.size(), 4 * moves.size()) << "a click that is no move's corner";
        for (std::size_t i = 0; i < log.clicks.size(); ++i) {
            int left = 0, top = 0, right = 0, bottom = 0;
            std::wistringstream(moves[i / 4]) >> left >> top >> right >> bottom;
            const int column = i % 2 == 0 ? left : right;
            const int row = i % 4 < 2 ? top : bottom;
            EXPECT_EQ(log.clicks[i].screen, CellPoint(origin, column, row)) << "click " << i;
        }
    }

    void CloseCornerbot() {
        PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
        Say("waiting for cornerbot to exit");
        EXPECT_EQ(cornerbot_->WaitForExit(30s), std::optional<DWORD>(0));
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

enum class Order { GameFirst, CornerbotFirst };

struct PlaceCase {
    const char* name;
    // The game's outer top-left corner in the work area.
    POINT (*place)(const RECT& work);
    Order order;
    bool clickGo;  // with the mouse; else posted
};

void PrintTo(const PlaceCase& place, std::ostream* out) {
    *out << place.name;
}

// The practice game is 320 × 392; cornerbot's main window opens at (211, 125).
const PlaceCase PlaceCases[] = {
    // "Go" clicked brings cornerbot's window over the game.
    {"GameOverTheMainWindowAtGo",
     [](const RECT&) {
         return POINT{300, 150};
     },
     Order::CornerbotFirst, true},
    {"MainWindowOverTheGame",
     [](const RECT&) {
         return POINT{300, 150};
     },
     Order::GameFirst, false},
    {"TopFiftyAboveTheScreen",
     [](const RECT& work) {
         return POINT{work.right - 400, work.top - 50};
     },
     Order::CornerbotFirst, false},
    // Row 1's sample points one pixel below the screen's top.
    {"TopSeventyEightAboveTheScreen",
     [](const RECT& work) {
         return POINT{work.right - 400, work.top - 78};
     },
     Order::CornerbotFirst, false},
    // Column 1's sample points 14 pixels right of the screen's left edge.
    {"LeftPastTheScreen",
     [](const RECT& work) {
         return POINT{work.left - 17, work.top + 100};
     },
     Order::CornerbotFirst, false},
    // Column 10's sample points 7 pixels left of the screen's right edge.
    {"RightPastTheScreen",
     [](const RECT& work) {
         return POINT{work.right - 290, work.top + 100};
     },
     Order::CornerbotFirst, false},
    // Row 10's sample points 9 pixels above the screen's bottom.
    {"BottomPastTheScreen",
     [](const RECT& work) {
         return POINT{work.right - 400, work.bottom - 340};
     },
     Order::CornerbotFirst, false},
};

class GamePlacementTest : public PlacementTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(GamePlacementTest, PlaysTheGameToItsEnd) {
    const PlaceCase& place = GetParam();
    const POINT at = place.place(WorkArea());
    if (place.order == Order::GameFirst) {
        StartGame(at, L"--seed 17 --moves 2");
        StartCornerbot();
    } else {
        StartCornerbot();
        StartGame(at, L"--seed 17 --moves 2");
    }
    if (place.clickGo) {
        ClickGo();
    } else {
        PostGo();
    }
    ExpectGamePlayedToItsEnd();
    CloseCornerbot();
}

INSTANTIATE_TEST_SUITE_P(Placement,
                         GamePlacementTest,
                         testing::ValuesIn(PlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// The second copy's box opens clear of the game, so the first copy's checks
// find nothing over it and play on to the game's end.
TEST_F(PlacementTest, SecondCopysBoxLeavesTheGameAtTheCentreUncovered) {
    const RECT work = WorkArea();
    StartGame({(work.left + work.right - practice::WindowWidth) / 2,
               (work.top + work.bottom - practice::WindowHeight) / 2},
              L"--seed 17 --moves 4");
    StartCornerbot();
    PostGo();
    Say("waiting for the game's first move");
    ASSERT_TRUE(WaitUntil([&] { return ReadGameLog().moves.size() == 1; }, 30s));
    {
        const Process second(CornerbotProgram, L"");
        ASSERT_TRUE(second.Started()) << "cannot start a second cornerbot";
        const auto box = WaitForMessageBox(second.Id(), 30s);
        ASSERT_TRUE(box.has_value()) << "the second copy shows no message";
        EXPECT_EQ(box->text, L"cornerbot已在运行");
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box->box) != FALSE; }, 10s));
        RECT boxRect{};
        ASSERT_TRUE(GetWindowRect(box->box, &boxRect));
        EXPECT_FALSE(Overlap(boxRect, GameRect())) << "the box lies over the game";
        Say("waiting for the game's second move with the box open");
        EXPECT_TRUE(WaitUntil([&] { return ReadGameLog().moves.size() >= 2; }, 30s));
        PressOk(*box);
        EXPECT_EQ(second.WaitForExit(10s), std::optional<DWORD>(2));
    }
    ExpectGamePlayedToItsEnd();
    CloseCornerbot();
}

}  // namespace
}  // namespace cornerbot::test

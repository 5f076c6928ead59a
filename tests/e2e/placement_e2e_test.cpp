// Where the windows lie: the game over cornerbot's main window or under it,
// past an edge of the screen with every cell on it, and a second copy's box
// while the game lies at the screen's centre. cornerbot and the practice game
// run as two processes; the game's log is the witness of every click.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/two_programs_win.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/game_log.h"
#include "tests/support/named_case.h"
#include "tests/support/screen_win.h"
#include "tools/practice_game/layout.h"
#include "vision/board.h"
#include "win32/text_win.h"

namespace cornerbot::test {
namespace {

using cornerbot::test::operator<<;

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class PlacementTest : public TwoProgramsTest {
protected:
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

    // Waits for the game's end, and expects the moves cornerbot logged to be
    // the game's, each clicked on its four corners where the game lay.
    void ExpectGamePlayedToItsEnd() {
        const Point origin = GameOrigin();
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
        ExpectLoggedMovesPlayed(origin);
    }
};

enum class Order { GameFirst, CornerbotFirst };

struct PlaceCase {
    const char* name;
    // The game's outer top-left corner in the work area.
    POINT (*place)(const RECT& work);
    Order order;
    bool clickGo;  // with the mouse; else posted
};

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

class GamePlacementTest : public PlacementTest, public ::testing::WithParamInterface<PlaceCase> {};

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
        PressGo();
    }
    ExpectGamePlayedToItsEnd();
    CloseCornerbot();
}

INSTANTIATE_TEST_SUITE_P(Placement,
                         GamePlacementTest,
                         ::testing::ValuesIn(PlaceCases),
                         cornerbot::test::CaseName);

// The second copy's box opens clear of the game, so the first copy's checks
// find nothing over it and play on to the game's end.
TEST_F(PlacementTest, SecondCopysBoxLeavesTheGameAtTheCentreUncovered) {
    const RECT work = WorkArea();
    StartGame({(work.left + work.right - practice::WindowWidth) / 2,
               (work.top + work.bottom - practice::WindowHeight) / 2},
              L"--seed 17 --moves 4");
    StartCornerbot();
    PressGo();
    Say("waiting for the game's first move");
    ASSERT_TRUE(WaitForMoves(1));
    {
        const Process second(CornerbotProgram, L"");
        ASSERT_TRUE(second.Started()) << "cannot start a second cornerbot: error " << second.StartError();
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

// A box that the system opens clear of every game window stays where the
// system puts it, in the middle of the work area, rather than going beside
// the running copy's main window.
TEST_F(PlacementTest, SecondCopysBoxClearOfTheGameStaysInTheMiddle) {
    const RECT work = WorkArea();
    StartGame({work.right - practice::WindowWidth, work.bottom - practice::WindowHeight}, L"--seed 17");
    StartCornerbot();
    const Process second(CornerbotProgram, L"");
    ASSERT_TRUE(second.Started()) << "cannot start a second cornerbot: error " << second.StartError();
    const auto box = WaitForMessageBox(second.Id(), 30s);
    ASSERT_TRUE(box.has_value()) << "the second copy shows no message";
    EXPECT_EQ(box->text, L"cornerbot已在运行");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box->box) != FALSE; }, 10s));
    RECT boxRect{};
    ASSERT_TRUE(GetWindowRect(box->box, &boxRect));
    ASSERT_FALSE(Overlap(boxRect, GameRect())) << "the game lies where the system puts the box";
    const long middleX = (work.left + work.right) / 2;
    const long middleY = (work.top + work.bottom) / 2;
    EXPECT_LE(std::abs((boxRect.left + boxRect.right) / 2 - middleX), 1)
        << "the box's middle at " << (boxRect.left + boxRect.right) / 2 << ", the work area's at " << middleX;
    EXPECT_LE(std::abs((boxRect.top + boxRect.bottom) / 2 - middleY), 1)
        << "the box's middle at " << (boxRect.top + boxRect.bottom) / 2 << ", the work area's at " << middleY;
    PressOk(*box);
    EXPECT_EQ(second.WaitForExit(10s), std::optional<DWORD>(2));
    CloseCornerbot();
}

}  // namespace
}  // namespace cornerbot::test

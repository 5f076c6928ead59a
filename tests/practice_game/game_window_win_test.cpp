// The game window in this test's own process, where PrintWindow reaches its
// WM_PRINT and clicks can be sent straight to it.

#include "tools/practice_game/game_window_win.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/practice_game/capture_win.h"
#include "tests/practice_game/shown.h"
#include "tests/practice_game/test_boards.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/game_log.h"
#include "tests/support/screen_win.h"
#include "tools/practice_game/game_log.h"
#include "tools/practice_game/layout.h"
#include "tools/practice_game/system_win.h"

namespace cornerbot::practice {
namespace {

constexpr std::uint64_t Seed = 11;
const POINT Place = test::AtRightEdge(WindowWidth, 60);
const int Left = Place.x;
const int Top = Place.y;
constexpr wchar_t LogPath[] = L"game_window_win_test.log";

// A log or an output file of the test's, whole.
std::string ReadTestFile(const std::wstring& path) {
    return ReadFileUpTo(path, 1 << 20).Text;
}

// The log's text with each click's time left out: when the clicks came
// depends on the machine.
std::string WithoutClickTimes(const std::string& text) {
    std::string untimed;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        untimed += test::WithoutTime(text.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return untimed + text.substr(start);
}

constexpr TColor Ground = MakeColor(160, 160, 160);
constexpr TColor White = MakeColor(255, 255, 255);

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A game and its window, open for one test.
class OpenGame {
public:
    OpenGame(const TKinds& kinds,
             const TPalette& palette,
             std::optional<int> moveLimit,
             std::optional<int> stopPaintingAfter = std::nullopt,
             std::optional<TOptions::TWander> wander = std::nullopt)
        : game_(Seed, kinds, moveLimit),
          window_(game_, palette, log_, std::nullopt, stopPaintingAfter, wander) {
        log_.Open(LogPath, "the log");
        window_.Create(GetModuleHandleW(nullptr), Left, Top);
        DispatchWaitingMessages();
    }

    bool Created() const { return window_.Handle() != nullptr; }
    Game& Model() { return game_; }
    HWND Handle() const { return window_.Handle(); }

    RECT WindowRect() const {
        RECT rect;
        GetWindowRect(Handle(), &rect);
        return rect;
    }

    POINT ClientOrigin() const {
        POINT client{0, 0};
        ClientToScreen(Handle(), &client);
        const RECT window = WindowRect();
        return {client.x - window.left, client.y - window.top};
    }

    // The whole window, as PrintWindow draws it.
    void Print(Capture& capture) const { PrintWindow(Handle(), capture.Dc(), 0); }

    // The whole window, frame included, as PrintWindow draws it.
    std::unique_ptr<Capture> Printed() const {
        const RECT window = WindowRect();
        auto capture = std::make_unique<Capture>(window.right - window.left, window.bottom - window.top);
        Print(*capture);
        return capture;
    }

    TKinds PrintedKinds() const { return Printed()->KindsAt(ClientOrigin()); }

    // The client area as WM_PRINTCLIENT paints it, every pixel.
    std::vector<TColor> PrintedClient() const {
        RECT client;
        GetClientRect(Handle(), &client);
        Capture capture(client.right, client.bottom);
        SendMessageW(Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(capture.Dc()), PRF_CLIENT);
        std::vector<TColor> pixels;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                pixels.push_back(capture.PixelAt(x, y));
            }
        }
        return pixels;
    }

    // Plays any move the board has, corner by corner.
    bool PlayAnyMove() const {
        const std::optional<std::array<TCell, 4>> corners = FindAnyMove(game_);
        if (!corners) {
            return false;
        }
        for (const TCell corner : *corners) {
            ClickCell(corner);
        }
        return true;
    }

    // A left click at the centre of the cell, as the system delivers it.
    void ClickCell(TCell cell) const {
        SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(shown::CentreX(cell.Column), shown::CentreY(cell.Row)));
    }

    // Where the system puts the client area's top-left corner on the screen.
    POINT ClientOnScreen() const {
        POINT client{0, 0};
        ClientToScreen(Handle(), &client);
        return client;
    }

private:
    Game game_;
    LogFile log_;
    GameWindow window_;
};

std::wstring MenuItemText(HMENU menu, UINT position) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

TEST(GameWindow, HasTheFlashPlayersTitleAFrameAndMenuBarAsItsWindowAndItsClientSizeAtItsPlace) {
    const OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt);
    ASSERT_TRUE(open.Created());
    wchar_t title[64] = {};
    GetWindowTextW(open.Handle(), title, 64);
    EXPECT_EQ(std::wstring(title), L"Macromedia Flash Player 8");
    const RECT window = open.WindowRect();
    EXPECT_EQ(window.left, Left);
    EXPECT_EQ(window.top, Top);
    RECT client;
    GetClientRect(open.Handle(), &client);
    EXPECT_EQ(client.right, shown::ClientWidth);
    EXPECT_EQ(client.bottom, shown::ClientHeight);
    const LONG_PTR style = GetWindowLongPtrW(open.Handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    const HMENU bar = GetMenu(open.Handle());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(MenuItemText(bar, 0), L"&Game");
    EXPECT_EQ(MenuItemText(bar, 1), L"&Help");
}

// The menu's one command that changes anything closes the window, as its
// close box does.
TEST(GameWindow, TheGameMenusCloseClosesTheWindow) {
    OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt);
    ASSERT_TRUE(open.Created());
    const HWND window = open.Handle();
    const HMENU game = GetSubMenu(GetMenu(window), 0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(MenuItemText(game, 0), L"&Close");
    SendMessageW(window, WM_COMMAND, GetMenuItemID(game, 0), 0);
    DispatchWaitingMessages();
    EXPECT_FALSE(IsWindow(window));
}

TEST(GameWindow, PrintWindowShowsTheBoardInItsClientAreaInBothPalettes) {
    for (const TPalette* palette : {&NormalPalette(), &HardPalette()}) {
        const OpenGame open(DiagonalKinds(), *palette, std::nullopt);
        ASSERT_TRUE(open.Created());
        EXPECT_EQ(open.PrintedKinds(), DiagonalKinds());
    }
}

TEST(GameWindow, ShowsGreyGroundAroundEachTile) {
    const OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt);
    ASSERT_TRUE(open.Created());
    const std::unique_ptr<Capture> capture = open.Printed();
    const POINT origin = open.ClientOrigin();
    for (int row = 1; row <= BoardSide; ++row) {
        for (int column = 1; column <= BoardSide; ++column) {
            const int x = origin.x + shown::CentreX(column), y = origin.y + shown::CentreY(row);
            const TColor tile = capture->PixelAt(x, y);
            EXPECT_EQ(capture->PixelAt(x - shown::TileBefore, y - shown::TileBefore), tile);
            EXPECT_EQ(capture->PixelAt(x + shown::TileAfter, y + shown::TileAfter), tile);
            EXPECT_EQ(capture->PixelAt(x + shown::TileAfter + 1, y), Ground) << column << ", " << row;
            EXPECT_EQ(capture->PixelAt(x - shown::TileBefore - 1, y), Ground) << column << ", " << row;
            EXPECT_EQ(capture->PixelAt(x, y + shown::TileAfter + 1), Ground) << column << ", " << row;
            EXPECT_EQ(capture->PixelAt(x, y - shown::TileBefore - 1), Ground) << column << ", " << row;
        }
    }
}

TEST(GameWindow, PrintClientPaintsTheClientArea) {
    const OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt);
    ASSERT_TRUE(open.Created());
    RECT client;
    GetClientRect(open.Handle(), &client);
    Capture capture(client.right, client.bottom);
    SendMessageW(open.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(capture.Dc()), PRF_CLIENT);
    EXPECT_EQ(capture.KindsAt({0, 0}), DiagonalKinds());
}

TEST(GameWindow, ASelectedTileKeepsItsColourInsideAMark) {
    OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt);
    ASSERT_TRUE(open.Created());
    const TCell cell{4, 6};
    const POINT origin = open.ClientOrigin();
    const int x = origin.x + shown::CentreX(cell.Column), y = origin.y + shown::CentreY(cell.Row);
    const std::unique_ptr<Capture> before = open.Printed();

    open.ClickCell(cell);
    ASSERT_TRUE(open.Model().IsSelected(cell));
    const std::unique_ptr<Capture> after = open.Printed();

    EXPECT_EQ(after->PixelAt(x, y), before->PixelAt(x, y));
    EXPECT_EQ(after->KindsAt(origin), DiagonalKinds());
    for (const POINT mark : {POINT{x + shown::TileAfter + 1, y}, POINT{x - shown::TileBefore - 1, y},
                             POINT{x, y + shown::TileAfter + 1}, POINT{x, y - shown::TileBefore - 1}}) {
        EXPECT_EQ(before->PixelAt(mark.x, mark.y), Ground) << mark.x << ", " << mark.y;
        EXPECT_EQ(after->PixelAt(mark.x, mark.y), White) << mark.x << ", " << mark.y;
    }
}

TEST(GameWindow, AMoveRefillsTheBoardAndTheLastLeavesNoTile) {
    OpenGame open(DiagonalKinds(), NormalPalette(), 2);
    ASSERT_TRUE(open.Created());
    for (const TCell corner : DiagonalMoveCorners) {
        open.ClickCell(corner);
    }
    ASSERT_EQ(open.Model().Moves(), 1);
    EXPECT_EQ(open.PrintedKinds(), KindsOf(open.Model()));

    const std::optional<std::array<TCell, 4>> second = FindAnyMove(open.Model());
    ASSERT_TRUE(second);
    for (const TCell corner : *second) {
        open.ClickCell(corner);
    }
    ASSERT_TRUE(open.Model().IsOver());
    EXPECT_EQ(open.PrintedKinds(), TKinds{});

    // Each click is logged at its screen point.
    const POINT client = open.ClientOnScreen();
    std::string expected;
    for (const TCell corner : DiagonalMoveCorners) {
        expected += test::WithoutTime(ClickLine(client.x + shown::CentreX(corner.Column),
                                                client.y + shown::CentreY(corner.Row), corner, 0)) +
                    "\n";
    }
    expected += MoveLine(DiagonalMove, 25) + "\n";
    for (const TCell corner : *second) {
        expected += test::WithoutTime(ClickLine(client.x + shown::CentreX(corner.Column),
                                                client.y + shown::CentreY(corner.Row), corner, 0)) +
                    "\n";
    }
    const TRect secondMove{(*second)[0].Column, (*second)[0].Row, (*second)[3].Column, (*second)[3].Row};
    expected += MoveLine(secondMove, 25 + AreaOf(secondMove)) + "\n";
    expected += OverLine(25 + AreaOf(secondMove)) + "\n";
    EXPECT_EQ(WithoutClickTimes(ReadTestFile(LogPath)), expected);
}

// Once the count of moves is reached the picture stays as that move left it,
// score and selection included, while the clicks the window still takes go
// on playing the game.
TEST(GameWindow, StopPaintingAfterKeepsThePictureWhilePlayGoesOn) {
    for (const int stopPaintingAfter : {0, 1, 2}) {
        OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt, stopPaintingAfter);
        ASSERT_TRUE(open.Created());
        for (int move = 0; move < stopPaintingAfter; ++move) {
            ASSERT_TRUE(open.PlayAnyMove()) << stopPaintingAfter;
        }
        ASSERT_EQ(open.Model().Moves(), stopPaintingAfter);
        const TKinds still = KindsOf(open.Model());
        EXPECT_EQ(open.PrintedKinds(), still) << stopPaintingAfter;
        const std::vector<TColor> picture = open.PrintedClient();

        ASSERT_TRUE(open.PlayAnyMove()) << stopPaintingAfter;
        open.ClickCell({1, 1});
        ASSERT_EQ(open.Model().Moves(), stopPaintingAfter + 1);
        ASSERT_TRUE(open.Model().IsSelected({1, 1}));
        ASSERT_NE(KindsOf(open.Model()), still) << stopPaintingAfter << ": the move changed no kind";
        RedrawWindow(open.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(open.PrintedKinds(), still) << stopPaintingAfter;
        EXPECT_TRUE(open.PrintedClient() == picture) << stopPaintingAfter << ": the picture changed";
    }
}

// With --wander, the cursor arriving over the window moves it 20 pixels
// left at once, and 20 more every 5 ms for 50 ms; then it is back at its
// place, and the log says when the wander began and ended. Neither the
// cursor arriving while it wanders nor the cursor left where it arrived
// begins another.
TEST(GameWindow, CursorArrivingSetsTheWindowWanderingAndItComesBack) {
    // The cursor at rest over the window as it opens, as a test before may
    // have left it: the system tells the window a move there.
    SetCursorPos(Left + 100, Top + 150);
    OpenGame open(DiagonalKinds(), NormalPalette(), std::nullopt, std::nullopt,
                  TOptions::TWander{-20, 5, 50});
    ASSERT_TRUE(open.Created());
    const RECT home = open.WindowRect();
    const auto arrive = [&](TCell cell) {
        SendMessageW(open.Handle(), WM_MOUSEMOVE, 0,
                     MAKELPARAM(shown::CentreX(cell.Column), shown::CentreY(cell.Row)));
    };
    arrive({1, 1});
    EXPECT_EQ(open.WindowRect().left, home.left - 20) << "the first step, made at once";
    const bool further = test::WaitUntil([&] {
        DispatchWaitingMessages();
        return open.WindowRect().left == home.left - 40;
    });
    arrive({2, 2});
    const bool over = test::WaitUntil([&] {
        DispatchWaitingMessages();
        return ReadTestFile(LogPath).find("wander over") != std::string::npos;
    });
    EXPECT_TRUE(further) << "no second step";
    ASSERT_TRUE(over) << "the wander never ended";
    const RECT back = open.WindowRect();
    EXPECT_EQ(back.left, home.left);
    EXPECT_EQ(back.top, home.top);
    // Where the first arrival was on the screen: cell (1, 1) with the window
    // at its place.
    arrive({1, 1});
    DispatchWaitingMessages();
    EXPECT_EQ(open.WindowRect().left, home.left) << "the cursor at rest began another";
    EXPECT_EQ(ReadTestFile(LogPath), "wander began\nwander over\n");
}

}  // namespace
}  // namespace cornerbot::practice

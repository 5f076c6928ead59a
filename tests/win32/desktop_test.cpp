// The Win32 desktop against windows of this process: lookup, measuring,
// capture, clicks, and no GDI or USER objects left behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/capture_surface_win.h"
#include "platform/desktop_win.h"
#include "play/play_loop.h"
#include "test_support_win.h"
#include "tests/support/expected.h"
#include "tests/support/screen_win.h"
#include "win32/error_win.h"
#include "win32/text_win.h"

namespace cornerbot {
namespace {

using test::ColourWindow;
using test::SolidWindow;

// At the screen's right edge, so that every point the tests click or copy is
// on the screen. Under Wine the capture copies the screen.
constexpr int WindowWidth = 330;
constexpr int WindowHeight = 400;
const POINT WindowPlace = test::AtRightEdge(WindowWidth, 40);
const int WindowLeft = WindowPlace.x;
const int WindowTop = WindowPlace.y;

class DesktopTest : public ::testing::Test {
protected:
    CaptureSurface surface;
    Win32Desktop desktop{surface};
};

TEST_F(DesktopTest, FindsAWindowByItsWholeTitle) {
    const wchar_t* const titles[] = {L"Macromedia Flash Player 8", L"\u6CA1\u6709\u627E\u5230Flash"};
    for (const wchar_t* title : titles) {
        const ColourWindow window(title, WindowLeft, WindowTop, WindowWidth, WindowHeight);
        EXPECT_EQ(desktop.FindWindowByTitle(WideToUtf8(title)),
                  reinterpret_cast<WindowHandle>(window.Handle()))
            << WideToUtf8(title);
        EXPECT_EQ(desktop.FindWindowByTitle(WideToUtf8(title).substr(0, 5)), 0U) << "a part of the title";
    }
    EXPECT_EQ(desktop.FindWindowByTitle("Macromedia Flash Player 8"), 0U) << "after the window has gone";
}

// Namesakes that lie in front of the game: hidden windows, minimised ones,
// and cornerbot's own application window when cornerbot is named after the
// game (its title is the file name with the later letters in lower case).
TEST_F(DesktopTest, FindsTheVisibleGameBeforeItsNamesakes) {
    const wchar_t* const title = L"Macromedia Flash Player 8";
    const ColourWindow game(title, WindowLeft, WindowTop, WindowWidth, WindowHeight);
    const auto gameHandle = reinterpret_cast<WindowHandle>(game.Handle());

    const ColourWindow hidden(title, WindowLeft, WindowTop, WindowWidth, WindowHeight);
    ShowWindow(hidden.Handle(), SW_HIDE);
    const ColourWindow minimized(title, WindowLeft, WindowTop, WindowWidth, WindowHeight);
    ShowWindow(minimized.Handle(), SW_SHOWMINNOACTIVE);
    const ColourWindow renamedCornerbot(L"Macromedia flash player 8", WindowLeft, WindowTop, WindowWidth,
                                        WindowHeight);
    test::PumpMessages();
    // Each of them lies in front of the game.
    for (const ColourWindow* namesake : {&hidden, &minimized, &renamedCornerbot}) {
        SetWindowPos(namesake->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ASSERT_TRUE(IsIconic(minimized.Handle()));
    EXPECT_EQ(desktop.FindWindowByTitle("Macromedia Flash Player 8"), gameHandle);
    // The game and the minimised namesake; not the hidden one, nor the one
    // whose title differs in case.
    EXPECT_EQ(desktop.CountWindowsByTitle("Macromedia Flash Player 8"), 2);
    EXPECT_EQ(desktop.FindWindowByTitle("Macromedia flash player 8"),
              reinterpret_cast<WindowHandle>(renamedCornerbot.Handle()))
        << "case counts";

    // With the game minimised too, the frontmost minimised namesake counts,
    // whichever of the two it is.
    ShowWindow(game.Handle(), SW_SHOWMINNOACTIVE);
    test::PumpMessages();
    for (const ColourWindow* front : {&game, &minimized, &game}) {
        SetWindowPos(front->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const WindowHandle found = desktop.FindWindowByTitle("Macromedia Flash Player 8");
        EXPECT_EQ(found, reinterpret_cast<WindowHandle>(front->Handle()))
            << (front == &game ? "the game" : "the other") << " in front";
        EXPECT_TRUE(desktop.IsMinimized(found));
    }
    EXPECT_FALSE(desktop.IsMinimized(reinterpret_cast<WindowHandle>(renamedCornerbot.Handle())));
}

TEST_F(DesktopTest, OnlyAHiddenNamesakeIsNoGame) {
    const ColourWindow hidden(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    ShowWindow(hidden.Handle(), SW_HIDE);
    EXPECT_EQ(desktop.FindWindowByTitle("Macromedia Flash Player 8"), 0U);
}

// The top-level window at a point: a child's own root, another window lying
// over the game, nothing beyond the screen's edge.
TEST_F(DesktopTest, TellsTheTopLevelWindowAtAPoint) {
    const ColourWindow game(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    // A button, which takes clicks: hit testing passes over a STATIC control.
    const HWND child = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 40, 40, 60,
                                       60, game.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    const test::SolidWindow cover(L"pop-up", RGB(255, 255, 255), WindowLeft + 200, WindowTop + 200, 100, 100);
    test::PumpMessages();
    const POINT offset = game.ClientOffset();
    const auto gameHandle = reinterpret_cast<WindowHandle>(game.Handle());
    EXPECT_EQ(desktop.WindowAt({WindowLeft + 10, WindowTop + 150}), gameHandle);
    EXPECT_EQ(desktop.WindowAt({WindowLeft + offset.x + 60, WindowTop + offset.y + 60}), gameHandle)
        << "on the child";
    EXPECT_EQ(desktop.WindowAt({WindowLeft + 250, WindowTop + 250}),
              reinterpret_cast<WindowHandle>(cover.Handle()));
    EXPECT_EQ(desktop.WindowAt({-5, 100}), 0U);
    EXPECT_EQ(desktop.WindowAt({100, GetSystemMetrics(SM_CYVIRTUALSCREEN) + 5}), 0U);
}

// Off the screen a click lands nowhere, whatever the system's hit test
// answers there: the desktop has no window beyond the screen's edges.
HWND WINAPI DesktopEverywhere(POINT) {
    return GetDesktopWindow();
}

TEST_F(DesktopTest, PointOffTheScreenHasNoWindowWhateverTheSystemAnswers) {
    Win32Desktop anywhere(surface, CaptureMethod::ScreenCopy, {}, {}, {}, {&DesktopEverywhere});
    const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_EQ(anywhere.WindowAt({100, 100}), reinterpret_cast<WindowHandle>(GetDesktopWindow()))
        << "on the screen, the system's answer";
    const TPoint offScreen[] = {{-5, 100}, {100, -5}, {right, 100}, {100, bottom}};
    for (const TPoint& point : offScreen) {
        EXPECT_EQ(anywhere.WindowAt(point), 0U) << point.x << ", " << point.y;
    }
}

TEST_F(DesktopTest, AsksWhetherTheWindowAnswers) {
    WindowHandle handle = 0;
    {
        const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth,
                                  WindowHeight);
        handle = reinterpret_cast<WindowHandle>(window.Handle());
        EXPECT_EQ(desktop.AskWindow(handle), TAnswer::Answered);
    }
    EXPECT_EQ(desktop.AskWindow(handle), TAnswer::Gone);
}

// A game whose thread is busy for a second (loading a level, say) answers
// within the wait: it is no hung game.
TEST_F(DesktopTest, GameBusyForASecondAnswers) {
    std::promise<HWND> made;
    std::thread gameThread([&made] {
        const HWND game =
            CreateWindowExW(0, L"STATIC", L"Macromedia Flash Player 8", WS_POPUP, WindowLeft, WindowTop,
                            WindowWidth, WindowHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        made.set_value(game);
        // The game's work, not a wait of the test: its thread reads no
        // message for a second, then reads them until it is told to quit.
        Sleep(1000);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
        if (game != nullptr) {
            DestroyWindow(game);
        }
    });
    const HWND game = made.get_future().get();
    const TAnswer answer =
        game != nullptr ? desktop.AskWindow(reinterpret_cast<WindowHandle>(game)) : TAnswer::Gone;
    const DWORD thread = game != nullptr ? GetWindowThreadProcessId(game, nullptr) : 0;
    while (thread != 0 && !PostThreadMessageW(thread, WM_QUIT, 0, 0)) {
        std::this_thread::yield();
    }
    gameThread.join();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(answer, TAnswer::Answered);
}

// While it waits for a game that does not answer, cornerbot serves no
// message sent to it (a press of "Go" sent by another program would start a
// run inside the wait): the message waits until the answer has timed out.
TEST_F(DesktopTest, ServesNoMessageSentToCornerbotWhileItWaitsForAnAnswer) {
    // The game: a window whose thread reads no message until the case ends.
    std::promise<HWND> made;
    std::promise<void> release;
    std::thread gameThread([&made, released = release.get_future()] {
        const HWND game =
            CreateWindowExW(0, L"STATIC", L"Macromedia Flash Player 8", WS_POPUP, WindowLeft, WindowTop,
                            WindowWidth, WindowHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        made.set_value(game);
        released.wait();
        if (game != nullptr) {
            DestroyWindow(game);
        }
    });
    const HWND game = made.get_future().get();
    // Cornerbot's own window, in this thread; another program sets its text.
    const HWND own = CreateWindowExW(0, L"STATIC", L"before", WS_POPUP, WindowLeft, WindowTop, 10, 10,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::atomic<bool> asking = false;
    std::atomic<bool> sending = false;
    std::thread sender([&] {
        while (!asking) {
            std::this_thread::yield();
        }
        sending = true;
        DWORD_PTR result = 0;
        SendMessageTimeoutW(own, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"sent"), SMTO_NORMAL, 10000,
                            &result);
    });

    asking = true;
    const TAnswer answer = desktop.AskWindow(reinterpret_cast<WindowHandle>(game));
    const bool sentDuringTheWait = sending;
    const std::wstring textAfterTheWait = test::TextOf(own);
    const bool served = test::WaitUntil([&] { return test::TextOf(own) == L"sent"; });

    sender.join();
    release.set_value();
    gameThread.join();
    DestroyWindow(own);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(answer, TAnswer::NoAnswer);
    ASSERT_TRUE(sentDuringTheWait) << "the message was sent only after the wait";
    EXPECT_EQ(textAfterTheWait, L"before") << "served inside the wait";
    EXPECT_TRUE(served) << "served at the next message point";
}

TEST_F(DesktopTest, ReadsTheCursorBackWhereItMovedIt) {
    const TPoint points[] = {{100, 200}, {WindowLeft + 5, WindowTop + 7}};
    for (const TPoint& point : points) {
        desktop.MoveCursor(point.x, point.y);
        EXPECT_EQ(desktop.CursorPosition(), point);
    }
}

TEST_F(DesktopTest, MeasuresTheOuterRectangleUntilTheWindowGoes) {
    WindowHandle handle = 0;
    {
        const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth,
                                  WindowHeight);
        handle = desktop.FindWindowByTitle("Macromedia Flash Player 8");
        EXPECT_EQ(desktop.MeasureWindow(handle),
                  (TRect{WindowLeft, WindowTop, WindowLeft + WindowWidth, WindowTop + WindowHeight}));
    }
    EXPECT_EQ(desktop.MeasureWindow(handle), std::nullopt);
}

TEST_F(DesktopTest, CapturesTheWholeWindowWithItsFrame) {
    const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    const POINT offset = window.ClientOffset();
    ASSERT_GT(offset.y, offset.x) << "a caption above the client area";
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());

    // Client points, among them the board's first and last sample points.
    const POINT samples[] = {{5, 5}, {31, 79}, {150, 100}, {283, 331}, {300, 360}, {WindowWidth - 12, 20}};
    // What the screen shows may lag behind the painting by a moment.
    TSurfaceView view;
    const bool matched = test::WaitUntil([&] {
        if (!desktop.CaptureWindow(handle, WindowWidth, WindowHeight, {})) {
            return false;
        }
        view = surface.View();
        for (const POINT& p : samples) {
            if (PixelAt(view, p.x + offset.x, p.y + offset.y) != ColourWindow::ColorAt(p.x, p.y)) {
                return false;
            }
        }
        return true;
    });
    EXPECT_EQ(view.width, WindowWidth);
    EXPECT_EQ(view.height, WindowHeight);
    EXPECT_EQ(view.stride, WindowWidth * 4);
    EXPECT_EQ(desktop.SampleCapture({}), SampleBoard(view, {}))
        << "the sample points' colours of this capture";
    for (const POINT& p : samples) {
        EXPECT_EQ(PixelAt(view, p.x + offset.x, p.y + offset.y), ColourWindow::ColorAt(p.x, p.y))
            << "client point " << p.x << ", " << p.y;
    }
    EXPECT_TRUE(matched);
}

// A copy from the screen of a game window whose left part lies past the
// screen's edge: that part is black, never the grey of what a capture did
// not draw or an earlier picture, in the picture and in the copy kept for
// the record alike.
TEST_F(DesktopTest, PartOffTheScreenIsBlackInThePictureAndTheKeptCapture) {
    Win32Desktop copying(surface, CaptureMethod::ScreenCopy);
    constexpr int Left = -100;
    const ColourWindow window(L"Macromedia Flash Player 8", Left, WindowTop, WindowWidth, WindowHeight);
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
    const POINT offset = window.ClientOffset();
    // Client point (150, 100) is on the screen; (40, 100), 60 pixels left of
    // the screen's edge, is not.
    const bool onScreenDrawn = test::WaitUntil([&] {
        return copying.CaptureWindow(handle, WindowWidth, WindowHeight, {}) &&
               PixelAt(surface.View(), 150 + offset.x, 100 + offset.y) == ColourWindow::ColorAt(150, 100);
    });
    EXPECT_TRUE(onScreenDrawn);
    EXPECT_EQ(PixelAt(surface.View(), 40 + offset.x, 100 + offset.y), RGB(0, 0, 0)) << "in the picture";
    const std::optional<CaptureImage> kept = copying.CopyCapture(400, 450);
    ASSERT_TRUE(kept);
    const auto at = [&](int x, int y) {
        return kept->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(kept->width) +
                            static_cast<std::size_t>(x)];
    };
    EXPECT_EQ(at(40 + offset.x, 100 + offset.y), RGB(0, 0, 0)) << "in the kept capture";
    EXPECT_EQ(at(150 + offset.x, 100 + offset.y), ColourWindow::ColorAt(150, 100));
}

// A layered window that lets clicks through, half transparent, over part of
// the game: the click goes through it to the game, but the screen copy
// shows it over the game, and says which window it is. One wholly
// transparent shows nothing of itself on Windows, where the copy shows the
// game through it; Wine's X server shows it opaque, as any other window.
TEST_F(DesktopTest, TellsTheClickThroughWindowTheScreenCopyShowsOverTheGame) {
    const ColourWindow game(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    const auto gameHandle = reinterpret_cast<WindowHandle>(game.Handle());
    const auto clickThrough = [](const test::SolidWindow& window, BYTE alpha) {
        SetWindowLongPtrW(
            window.Handle(), GWL_EXSTYLE,
            GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT);
        SetLayeredWindowAttributes(window.Handle(), 0, alpha, LWA_ALPHA);
        SetWindowPos(window.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    };
    const test::SolidWindow overlay(L"overlay", RGB(255, 255, 255), WindowLeft + 100, WindowTop + 100, 80,
                                    80);
    clickThrough(overlay, 128);
    const test::SolidWindow invisible(L"invisible", RGB(255, 255, 255), WindowLeft + 200, WindowTop + 200, 80,
                                      80);
    clickThrough(invisible, 0);
    test::PumpMessages();
    const TPoint underOverlay{WindowLeft + 140, WindowTop + 140};
    const TPoint underInvisible{WindowLeft + 240, WindowTop + 240};
    const TPoint uncovered{WindowLeft + 60, WindowTop + 300};

    Win32Desktop copying(surface, CaptureMethod::ScreenCopy);
    ASSERT_TRUE(copying.CaptureWindow(gameHandle, WindowWidth, WindowHeight, {}));
    EXPECT_EQ(copying.WindowAt(underOverlay), gameHandle) << "the click goes through";
    EXPECT_EQ(copying.WindowShownOver(gameHandle, underOverlay),
              reinterpret_cast<WindowHandle>(overlay.Handle()));
    if (RunningUnderWine()) {
        EXPECT_EQ(copying.WindowShownOver(gameHandle, underInvisible),
                  reinterpret_cast<WindowHandle>(invisible.Handle()))
            << "wholly transparent, drawn opaque";
        EXPECT_EQ(PixelAt(surface.View(), 240, 240), RGB(0, 0, 0)) << "wholly transparent, drawn opaque";
    } else {
        EXPECT_EQ(copying.WindowShownOver(gameHandle, underInvisible), 0U) << "wholly transparent";
        EXPECT_EQ(PixelAt(surface.View(), 240, 240),
                  ColourWindow::ColorAt(240 - game.ClientOffset().x, 240 - game.ClientOffset().y))
            << "wholly transparent";
    }
    EXPECT_EQ(copying.WindowShownOver(gameHandle, uncovered), 0U);
}

TEST_F(DesktopTest, ClickLandsOnTheCellsScreenPoint) {
    ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    SetForegroundWindow(window.Handle());
    const WindowHandle handle = desktop.FindWindowByTitle("Macromedia Flash Player 8");
    const TRect windowRect = desktop.MeasureWindow(handle).value();
    const POINT offset = window.ClientOffset();
    const POINT cells[] = {{1, 1}, {10, 1}, {1, 10}, {10, 10}, {4, 6}};
    for (const POINT& cell : cells) {
        window.pressed = window.released = false;
        const TPoint target =
            TPoint{windowRect.Left + 31 + 28 * (cell.x - 1), windowRect.Top + 79 + 28 * (cell.y - 1)};
        EXPECT_EQ(ClickAt(desktop, target), std::nullopt) << "cell " << cell.x << ", " << cell.y;
        EXPECT_TRUE(test::WaitUntil([&] { return window.pressed && window.released; }))
            << "cell " << cell.x << ", " << cell.y;
        const POINT expected{target.x - windowRect.Left - offset.x, target.y - windowRect.Top - offset.y};
        EXPECT_EQ(window.pressPoint.x, expected.x);
        EXPECT_EQ(window.pressPoint.y, expected.y);
        EXPECT_EQ(window.releasePoint.x, expected.x);
        EXPECT_EQ(window.releasePoint.y, expected.y);
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, target.x);
        EXPECT_EQ(cursor.y, target.y);
    }
}

// A stand-in for the system's PrintWindow: what it draws for flags 0 and for
// PW_RENDERFULLCONTENT, as the test says. Windows draws nothing, or black,
// for a window it composes; Wine draws nothing for another process's window.
enum class Print { Nothing, Black, Tiles, OneTile, Fails };
struct ScriptedPrint {
    Print plain = Print::Nothing;
    Print fullContent = Print::Nothing;
};
ScriptedPrint scriptedPrint;

// The colour of a tile, as the game paints one.
const TColor TileColour = MakeColor(230, 30, 60);
const TColor Grey = MakeColor(128, 128, 128);

BOOL WINAPI ScriptedPrintWindow(HWND, HDC dc, UINT flags) {
    const Print print = flags == 0   ? scriptedPrint.plain
                        : flags == 2 ? scriptedPrint.fullContent
                                     : Print::Fails;
    const UniqueBrush tile(CreateSolidBrush(TileColour));
    const RECT all{0, 0, 10000, 10000};
    switch (print) {
        case Print::Nothing:
            return TRUE;
        case Print::Black:
            return PatBlt(dc, 0, 0, 10000, 10000, BLACKNESS);
        case Print::Tiles:
            return FillRect(dc, &all, tile.Get()) != 0;
        case Print::OneTile:
            // At cell 1 1 of a board 13 pixels below its usual place.
            return SetPixel(dc, 31, 92, TileColour) != CLR_INVALID;
        case Print::Fails:
            return FALSE;
    }
    return FALSE;
}

// A PrintWindow capture whose sample points all read one colour that is no
// tile is taken again with the composed content, then from the screen where
// the game lies wholly on it with no other window over its points; the first
// that shows something is the picture, the way it came by is told. A
// PrintWindow that fails is the capture's failure.
TEST(DesktopCaptureWayTest, PictureThatShowsNothingIsTakenAnotherWay) {
    enum class Place { Clear, Covered, PartlyOffTheScreen };
    struct Case {
        const char* name;
        ScriptedPrint print;
        Place place;
        TPoint boardOffset;
        std::optional<CaptureWay> way;
        // Cell 1 1's colour in the picture; nullopt: the game's own, as the
        // screen shows it.
        std::optional<TColor> cell11;
    };
    const Case cases[] = {
        {"PrintWindowDraws",
         {Print::Tiles, Print::Nothing},
         Place::Clear,
         {},
         CaptureWay::PrintWindow,
         TileColour},
        {"NothingThenTheComposedContent",
         {Print::Nothing, Print::Tiles},
         Place::Clear,
         {},
         CaptureWay::PrintWindowFullContent,
         TileColour},
        {"NothingTwiceThenTheScreen",
         {Print::Nothing, Print::Nothing},
         Place::Clear,
         {},
         CaptureWay::ScreenCopy,
         std::nullopt},
        {"BlackTwiceThenTheScreen",
         {Print::Black, Print::Black},
         Place::Clear,
         {},
         CaptureWay::ScreenCopy,
         std::nullopt},
        {"NothingThenRefusedThenTheScreen",
         {Print::Nothing, Print::Fails},
         Place::Clear,
         {},
         CaptureWay::ScreenCopy,
         std::nullopt},
        {"OneTileWhereTheBoardLies",
         {Print::OneTile, Print::Nothing},
         Place::Clear,
         {0, 13},
         CaptureWay::PrintWindow,
         TileColour},
        {"OneTileAwayFromTheBoard",
         {Print::OneTile, Print::Nothing},
         Place::Clear,
         {},
         CaptureWay::ScreenCopy,
         std::nullopt},
        {"ScreenRefusedUnderAnotherWindow",
         {Print::Nothing, Print::Nothing},
         Place::Covered,
         {},
         CaptureWay::PrintWindowFullContent,
         Grey},
        {"BlackAndScreenRefusedUnderAnotherWindow",
         {Print::Black, Print::Black},
         Place::Covered,
         {},
         CaptureWay::PrintWindowFullContent,
         MakeColor(0, 0, 0)},
        {"ComposedRefusedAndScreenRefused",
         {Print::Black, Print::Fails},
         Place::Covered,
         {},
         CaptureWay::PrintWindow,
         MakeColor(0, 0, 0)},
        {"ScreenRefusedPartlyOffTheScreen",
         {Print::Nothing, Print::Nothing},
         Place::PartlyOffTheScreen,
         {},
         CaptureWay::PrintWindowFullContent,
         Grey},
        {"PrintWindowFails", {Print::Fails, Print::Tiles}, Place::Clear, {}, std::nullopt, std::nullopt},
    };
    // One surface for every case: what a capture does not draw is grey, never
    // the board of the capture before.
    CaptureSurface surface;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT place =
            c.place == Place::PartlyOffTheScreen ? POINT{test::WorkArea().left - 10, WindowTop} : WindowPlace;
        const ColourWindow window(L"Macromedia Flash Player 8", place.x, place.y, WindowWidth, WindowHeight);
        std::optional<SolidWindow> cover;
        if (c.place == Place::Covered) {
            cover.emplace(L"Notepad", RGB(255, 255, 255), place.x + 20, place.y + 100, 60, 60);
        }
        SetForegroundWindow(cover ? cover->Handle() : window.Handle());
        const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
        const POINT offset = window.ClientOffset();
        const TColor shown =
            ColourWindow::ColorAt(31 + c.boardOffset.x - offset.x, 79 + c.boardOffset.y - offset.y);
        // What the screen shows may lag behind the painting by a moment.
        CaptureSurface screenSurface;
        Win32Desktop copying(screenSurface, CaptureMethod::ScreenCopy);
        if (c.place == Place::Clear) {
            ASSERT_TRUE(test::WaitUntil([&] {
                const std::optional<CaptureWay> way =
                    copying.CaptureWindow(handle, WindowWidth, WindowHeight, {});
                return way && copying.SampleCapture(c.boardOffset).value()[0][0] == shown;
            }));
        }

        scriptedPrint = c.print;
        Win32Desktop desktop(surface, CaptureMethod::PrintWindow, {}, {}, {&ScriptedPrintWindow});
        EXPECT_EQ(desktop.CaptureWindow(handle, WindowWidth, WindowHeight, c.boardOffset), c.way);
        const std::optional<BoardColors> colors = desktop.SampleCapture(c.boardOffset);
        if (!c.way) {
            EXPECT_EQ(colors, std::nullopt) << "nothing to read after a failed capture";
            continue;
        }
        ASSERT_TRUE(colors);
        EXPECT_EQ(ColorAt(*colors, 1, 1), c.cell11.value_or(shown));
    }
}

// A capture the game draws itself shows no other window over it: there a
// click-through window over a cell is no cover.
TEST(DesktopCaptureWayTest, CaptureTheGameDrawsShowsNoWindowOverIt) {
    const test::ColourWindow game(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth,
                                  WindowHeight);
    const auto gameHandle = reinterpret_cast<WindowHandle>(game.Handle());
    const test::SolidWindow overlay(L"overlay", RGB(255, 255, 255), WindowLeft + 100, WindowTop + 100, 80,
                                    80);
    SetWindowLongPtrW(overlay.Handle(), GWL_EXSTYLE,
                      GetWindowLongPtrW(overlay.Handle(), GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    SetLayeredWindowAttributes(overlay.Handle(), 0, 128, LWA_ALPHA);
    SetWindowPos(overlay.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    test::PumpMessages();
    scriptedPrint = {Print::Tiles, Print::Tiles};
    CaptureSurface surface;
    Win32Desktop printing(surface, CaptureMethod::PrintWindow, {}, {}, {&ScriptedPrintWindow});
    ASSERT_EQ(printing.CaptureWindow(gameHandle, WindowWidth, WindowHeight, {}), CaptureWay::PrintWindow);
    EXPECT_EQ(printing.WindowShownOver(gameHandle, {WindowLeft + 140, WindowTop + 140}), 0U);
}

// Grey too beyond the window's own size, where a larger surface reaches.
TEST_F(DesktopTest, CaptureLargerThanTheWindowIsGreyBeyondIt) {
    const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
    ASSERT_TRUE(desktop.CaptureWindow(handle, WindowWidth + 40, WindowHeight + 40, {}));
    EXPECT_EQ(PixelAt(surface.View(), WindowWidth + 20, 10), MakeColor(128, 128, 128));
    EXPECT_EQ(PixelAt(surface.View(), 10, WindowHeight + 20), MakeColor(128, 128, 128));
}

// The copy kept beside the record is the capture's own size when that is
// within the largest asked for.
TEST_F(DesktopTest, CopyOfACaptureWithinTheLargestIsTheCapturesSize) {
    const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, 300, 400);
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
    ASSERT_TRUE(desktop.CaptureWindow(handle, 300, 400, {}));
    const std::optional<CaptureImage> copy = desktop.CopyCapture(400, 450);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width, 300);
    EXPECT_EQ(copy->height, 400);
    EXPECT_EQ(copy->pixels.size(), std::size_t{300} * 400);
}

// A game window taller than the copy's width: the copy keeps its height
// apart, up to the largest asked for.
TEST_F(DesktopTest, CopyOfATallCaptureIsCutToTheLargestHeight) {
    const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, 300, 500);
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
    ASSERT_TRUE(desktop.CaptureWindow(handle, 300, 500, {}));
    const std::optional<CaptureImage> copy =
        desktop.CopyCapture(expected::RecordCaptureWidth, expected::RecordCaptureHeight);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width, 300);
    EXPECT_EQ(copy->height, 450);
    EXPECT_EQ(copy->pixels.size(), std::size_t{300} * 450);
}

TEST_F(DesktopTest, CaptureOfAWindowThatHasGoneFails) {
    WindowHandle handle = 0;
    {
        const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth,
                                  WindowHeight);
        handle = reinterpret_cast<WindowHandle>(window.Handle());
    }
    for (const CaptureMethod method : {CaptureMethod::ScreenCopy, CaptureMethod::PrintWindow}) {
        Win32Desktop capturing(surface, method);
        EXPECT_FALSE(capturing.CaptureWindow(handle, WindowWidth, WindowHeight, {}))
            << static_cast<int>(method);
        EXPECT_EQ(capturing.SampleCapture({}), std::nullopt) << "nothing to read after a failed capture";
    }
}

// The largest capture takes the top-left part of a larger window, where the
// board is.
TEST_F(DesktopTest, WindowLargerThanTheLargestCaptureIsCapturedInItsTopLeftPart) {
    const ColourWindow window(L"Macromedia Flash Player 8", 0, 0, MaxCaptureSide + 800, 500);
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
    const TRect rect = desktop.MeasureWindow(handle).value();
    ASSERT_GT(rect.Right - rect.Left, MaxCaptureSide) << "the system kept the window smaller";
    const POINT offset = window.ClientOffset();
    std::optional<TSurfaceView> view;
    const bool matched = test::WaitUntil([&] {
        view.reset();
        if (desktop.CaptureWindow(handle, MaxCaptureSide, rect.Bottom - rect.Top, {})) {
            view = surface.View();
        }
        return view && PixelAt(*view, expected::FirstSampleX, expected::FirstSampleY) ==
                           ColourWindow::ColorAt(expected::FirstSampleX - offset.x,
                                                 expected::FirstSampleY - offset.y);
    });
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->width, expected::MaxCaptureSidePx);
    EXPECT_TRUE(matched);
    EXPECT_EQ(PixelAt(*view, 283, 331), ColourWindow::ColorAt(283 - offset.x, 331 - offset.y));
}

// One cycle as a turn makes it: lookup, measure, capture, read. The size
// changes every cycle, so every capture makes and deletes a bitmap.
TEST_F(DesktopTest, TwentyThousandCapturesLeaveNoGdiOrUserObjectBehind) {
    const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    TBoard board{};
    const auto cycle = [&](int i) {
        const WindowHandle handle = desktop.FindWindowByTitle("Macromedia Flash Player 8");
        const TRect rect = desktop.MeasureWindow(handle).value();
        ASSERT_TRUE(
            desktop.CaptureWindow(handle, rect.Right - rect.Left - i % 2, rect.Bottom - rect.Top, {}));
        ReadBoard(desktop.SampleCapture({}).value(), board);
    };
    cycle(0);
    const long gdiBefore = test::GuiObjectReading(GR_GDIOBJECTS);
    const long userBefore = test::GuiObjectReading(GR_USEROBJECTS);
    for (int i = 1; i <= 20000; ++i) {
        cycle(i);
    }
    EXPECT_EQ(test::GuiObjectReading(GR_GDIOBJECTS), gdiBefore);
    EXPECT_EQ(test::GuiObjectReading(GR_USEROBJECTS), userBefore);
}

// A stand-in for the system's SetCursorPos and SendInput: it records what it
// was asked and answers as the test says. A refusal sets the last error it
// is given; given none, it leaves the last error alone, as SendInput does
// under a window of a higher integrity level.
struct ScriptedInput {
    bool refuse = false;
    DWORD refusalError = ERROR_SUCCESS;
    std::vector<std::string> calls;
    // What SM_SWAPBUTTON says: the user's choice of buttons.
    int swapButton = 0;
    // The events SendInput takes, of those it is given; all unless set.
    std::optional<UINT> taken;
};
ScriptedInput scriptedInput;

BOOL WINAPI ScriptedSetCursorPos(int x, int y) {
    scriptedInput.calls.push_back("SetCursorPos " + std::to_string(x) + ' ' + std::to_string(y));
    if (scriptedInput.refuse) {
        if (scriptedInput.refusalError != ERROR_SUCCESS) {
            SetLastError(scriptedInput.refusalError);
        }
        return FALSE;
    }
    return TRUE;
}

UINT WINAPI ScriptedSendInput(UINT count, LPINPUT inputs, int size) {
    std::string call = "SendInput " + std::to_string(count);
    for (UINT i = 0; i < count; ++i) {
        call += inputs[i].type == INPUT_MOUSE ? " mouse " + std::to_string(inputs[i].mi.dwFlags) : " other";
    }
    scriptedInput.calls.push_back(call + (size == sizeof(INPUT) ? "" : " wrong size"));
    if (scriptedInput.refuse) {
        if (scriptedInput.refusalError != ERROR_SUCCESS) {
            SetLastError(scriptedInput.refusalError);
        }
        return 0;
    }
    return scriptedInput.taken.value_or(count);
}

int WINAPI ScriptedGetSystemMetrics(int index) {
    return index == SM_SWAPBUTTON ? scriptedInput.swapButton : GetSystemMetrics(index);
}

// A stand-in for OpenProcess that refuses with the error it is given.
DWORD scriptedOpenError = ERROR_SUCCESS;
HANDLE WINAPI ScriptedOpenProcess(DWORD, BOOL, DWORD) {
    SetLastError(scriptedOpenError);
    return nullptr;
}

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override { scriptedInput = {}; }

    CaptureSurface surface;
    Win32Desktop desktop{surface,
                         CaptureMethod::PrintWindow,
                         {&ScriptedSetCursorPos, &ScriptedSendInput, &ScriptedGetSystemMetrics}};
};

// The pauses between a move's clicks: never shorter than asked.
TEST_F(DesktopInputTest, PauseLastsAtLeastItsLength) {
    const auto start = std::chrono::steady_clock::now();
    desktop.Pause(expected::CornerPauseMs);
    const auto lasted =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(lasted.count(), expected::CornerPauseMs);
}

// One SendInput call of two events presses and releases: nothing else comes
// between them. With the buttons swapped on Windows the right button is sent
// (MOUSEEVENTF_RIGHTDOWN 8, RIGHTUP 16), which the system gives the game as
// its left; Wine swaps no injected button, and gets the left one (LEFTDOWN
// 2, LEFTUP 4) either way. The buttons are read at each click.
TEST(DesktopButtonsTest, ClicksWhatTheGameTakesForItsLeftButton) {
    struct Case {
        const char* name;
        bool swapsInjectedButtons;
        int swapButton;
        const char* sent;
    };
    const Case cases[] = {
        {"Windows", true, 0, "SendInput 2 mouse 2 mouse 4"},
        {"Windows, buttons swapped", true, 1, "SendInput 2 mouse 8 mouse 16"},
        {"Wine", false, 0, "SendInput 2 mouse 2 mouse 4"},
        {"Wine, buttons swapped", false, 1, "SendInput 2 mouse 2 mouse 4"},
    };
    for (const Case& c : cases) {
        CaptureSurface surface;
        Win32Desktop desktop{
            surface,
            CaptureMethod::PrintWindow,
            {&ScriptedSetCursorPos, &ScriptedSendInput, &ScriptedGetSystemMetrics, c.swapsInjectedButtons}};
        scriptedInput = {};
        desktop.MoveCursor(-12, 34);
        desktop.ClickLeftButton();
        scriptedInput.swapButton = c.swapButton;
        desktop.ClickLeftButton();
        EXPECT_EQ(scriptedInput.calls,
                  (std::vector<std::string>{"SetCursorPos -12 34", "SendInput 2 mouse 2 mouse 4", c.sent}))
            << c.name;
    }
}

// Each refusal throws, with the system's code and its text after what failed;
// a refusal that sets no last error (SendInput under a window of a higher
// integrity level) still fails, with no stale error of an earlier call.
TEST_F(DesktopInputTest, InputTheSystemRefusesThrowsWithTheSystemsReason) {
    struct Case {
        const char* name;
        void (*act)(Win32Desktop&);
        const char* what;
        DWORD refusalError;
        DWORD code;
    };
    const Case cases[] = {
        {"move", [](Win32Desktop& d) { d.MoveCursor(215, 269); }, "cannot move the mouse to 215, 269",
         ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {"click", [](Win32Desktop& d) { d.ClickLeftButton(); }, "cannot press the left mouse button",
         ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {"click short of memory", [](Win32Desktop& d) { d.ClickLeftButton(); },
         "cannot press the left mouse button", ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
        {"move without a reason", [](Win32Desktop& d) { d.MoveCursor(1, 2); },
         "cannot move the mouse to 1, 2", ERROR_SUCCESS, ERROR_GEN_FAILURE},
        {"click without a reason", [](Win32Desktop& d) { d.ClickLeftButton(); },
         "cannot press the left mouse button", ERROR_SUCCESS, ERROR_GEN_FAILURE},
    };
    for (const Case& c : cases) {
        scriptedInput = {true, c.refusalError, {}, 0, std::nullopt};
        SetLastError(ERROR_FILE_NOT_FOUND);
        try {
            c.act(desktop);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::error_code(static_cast<int>(c.code), Win32Category())) << c.name;
            const std::string expected = c.refusalError != ERROR_SUCCESS
                                             ? std::string(c.what) + ": " + SystemMessage(c.refusalError)
                                             : std::string(c.what);
            EXPECT_EQ(e.what(), expected) << c.name;
        }
        EXPECT_EQ(scriptedInput.calls.size(), 1U) << c.name;
    }
}

// SetCursorPos may succeed and leave the cursor where a program confines it:
// here the stand-in leaves it where the test put it. The cursor read back
// after the move decides: more than 8 pixels away in either direction, no
// press is sent.
TEST_F(DesktopInputTest, PressesOnlyWhereTheCursorWasMoved) {
    struct Case {
        const char* name;
        POINT heldAt;
        std::vector<std::string> calls;
        std::optional<ended::CursorHeldAway> heldAway;
    };
    const Case cases[] = {
        {"held 8 px off both ways",
         {408, 292},
         {"SetCursorPos 400 300", "SendInput 2 mouse 2 mouse 4"},
         std::nullopt},
        {"held 9 px left",
         {391, 300},
         {"SetCursorPos 400 300"},
         ended::CursorHeldAway{{400, 300}, TPoint{391, 300}}},
        {"held 9 px down",
         {400, 309},
         {"SetCursorPos 400 300"},
         ended::CursorHeldAway{{400, 300}, TPoint{400, 309}}},
        {"held far",
         {100, 200},
         {"SetCursorPos 400 300"},
         ended::CursorHeldAway{{400, 300}, TPoint{100, 200}}},
    };
    for (const Case& c : cases) {
        scriptedInput = {};
        ASSERT_TRUE(SetCursorPos(c.heldAt.x, c.heldAt.y));
        EXPECT_EQ(ClickAt(desktop, {400, 300}), c.heldAway) << c.name;
        EXPECT_EQ(scriptedInput.calls, c.calls) << c.name;
    }
}

// A press that went in without its release leaves the button down: it fails
// as a refused click does.
TEST_F(DesktopInputTest, ClickHalfTakenThrows) {
    scriptedInput.taken = 1;
    EXPECT_THROW(desktop.ClickLeftButton(), std::system_error);
}

// This process's own window: of its own rights. A process that cannot be
// opened counts as of higher rights; one gone meanwhile does not.
TEST(DesktopRightsTest, ReadsTheGamesRightsAndCountsAClosedProcessAsHigher) {
    const ColourWindow window(L"Macromedia Flash Player 8", WindowLeft, WindowTop, WindowWidth, WindowHeight);
    const auto handle = reinterpret_cast<WindowHandle>(window.Handle());
    CaptureSurface surface;
    Win32Desktop desktop{surface};
    const TRights own = desktop.RightsOf(handle);
    EXPECT_EQ(own.game, own.cornerbot);
    EXPECT_FALSE(own.gameClosed);

    struct Case {
        const char* name;
        DWORD openError;
        bool closed;
    };
    const Case cases[] = {
        {"access denied", ERROR_ACCESS_DENIED, true},
        {"process gone", ERROR_INVALID_PARAMETER, false},
    };
    for (const Case& c : cases) {
        scriptedOpenError = c.openError;
        Win32Desktop refused{surface, CaptureMethod::PrintWindow, {}, {&ScriptedOpenProcess}};
        const TRights rights = refused.RightsOf(handle);
        EXPECT_EQ(rights.gameClosed, c.closed) << c.name;
        EXPECT_EQ(rights.game, std::nullopt) << c.name;
        EXPECT_EQ(rights.cornerbot, own.cornerbot) << c.name;
    }
}

}  // namespace
}  // namespace cornerbot

// The main window made in this process: its layout read back from the live
// window, the keyboard, the log, the picture and scrolling, the message boxes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_host_win.h"
#include "app/application_win.h"
#include "app/form1_win.h"
#include "test_support_win.h"
#include "tests/support/screen_win.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"

// Found by argument-dependent lookup: RECT is a global type.
bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

namespace cornerbot {
namespace {

using namespace std::chrono_literals;

constexpr COLORREF Magenta = RGB(255, 0, 255);  // a hue of no tile kind: a run ends at its first reading

RECT RectIn(HWND parent, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class FormTest : public ::testing::Test {
public:
    // Every case starts from the form as the user first sees it: shown, with
    // the focus on "Go". A form that never gets there runs no case.
    void SetUp() override {
        application.ShowMainForm(form.Handle(), SW_SHOWNORMAL);
        ASSERT_TRUE(test::WaitUntil([this] { return GetFocus() == Button1(); }))
            << "the focus never reached Go";
    }

    HWND Button1() const { return GetWindow(form.Handle(), GW_CHILD); }
    HWND Memo1() const { return GetWindow(Button1(), GW_HWNDNEXT); }
    std::wstring MemoText() const { return test::TextOf(Memo1()); }

    // Keys as the user types them into the control with the focus.
    void PressKey(WPARAM key) {
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
        form.DispatchMessages();
    }
    void TypeIntoMemo(const std::wstring& keys) {
        for (const wchar_t key : keys) {
            SendMessageW(Memo1(), WM_CHAR, key, 1);
        }
    }

    TApplication application{L"cornerbot"};
    AppHost host{application};
    TForm1& form = host.Form();
};

TEST_F(FormTest, OpensAtItsStoredPlaceWithItsClassAndCaption) {
    RECT outer;
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(outer, test::MainWindowPlace);
    EXPECT_EQ(test::ClassNameOf(form.Handle()), L"TForm1");
    EXPECT_EQ(test::TextOf(form.Handle()), L"Form1");
    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW)
        << "sizeable, system menu, minimise, maximise";
    EXPECT_FALSE(IsZoomed(form.Handle()));
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0) << "the layout fits the client area";
}

TEST_F(FormTest, ControlsLieAtTheirStoredPlacesInTabOrder) {
    struct Expected {
        const wchar_t* className;
        const wchar_t* text;
        RECT bounds;
    };
    const Expected expected[] = {
        {L"Button", L"Go", {528, 8, 528 + 137, 8 + 33}},
        {L"Edit", L"Memo1", {480, 48, 480 + 209, 48 + 321}},
    };
    HWND control = GetWindow(form.Handle(), GW_CHILD);
    for (const Expected& e : expected) {
        ASSERT_NE(control, nullptr);
        const std::string name = WideToUtf8(e.className);
        EXPECT_EQ(_wcsicmp(test::ClassNameOf(control).c_str(), e.className), 0) << name;
        EXPECT_EQ(test::TextOf(control), e.text) << name;
        EXPECT_EQ(RectIn(form.Handle(), control), e.bounds) << name;
        EXPECT_NE(GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP, 0) << name;

        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif") << name;
        EXPECT_EQ(font.lfHeight, -11) << name;
        control = GetWindow(control, GW_HWNDNEXT);
    }
    EXPECT_EQ(control, nullptr) << "no other child window: Image1 is drawn on the form";
    EXPECT_EQ(GetNextDlgTabItem(form.Handle(), Button1(), FALSE), Memo1());
}

TEST_F(FormTest, ButtonIsAPlainPushButtonNotTheDefault) {
    EXPECT_EQ(GetWindowLongPtrW(Button1(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    const LRESULT code = SendMessageW(Button1(), WM_GETDLGCODE, 0, 0);
    EXPECT_NE(code & DLGC_UNDEFPUSHBUTTON, 0);
    EXPECT_EQ(code & DLGC_DEFPUSHBUTTON, 0);
}

TEST_F(FormTest, MemoIsEditableWrapsWordsAndHasNoScrollBars) {
    const LONG_PTR style = GetWindowLongPtrW(Memo1(), GWL_STYLE);
    EXPECT_NE(style & ES_MULTILINE, 0);
    EXPECT_EQ(style & ES_AUTOHSCROLL, 0) << "word wrap";
    EXPECT_EQ(style & ES_READONLY, 0);
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0);
}

TEST_F(FormTest, ButtonHasTheFocusAndTabMovesIt) {
    EXPECT_EQ(GetFocus(), Button1());
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), Memo1());
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), Button1());
}

TEST_F(FormTest, EscInTheMemoClosesNothing) {
    PressKey(VK_TAB);
    ASSERT_EQ(GetFocus(), Memo1());
    PressKey(VK_ESCAPE);
    test::PumpMessages();
    EXPECT_NE(form.Handle(), nullptr);
    EXPECT_FALSE(form.CloseRequested());
    EXPECT_EQ(MemoText(), L"Memo1");
}

TEST_F(FormTest, MinimisingHidesTheFormWithTheApplicationWindowUntilItsRestore) {
    struct Route {
        const char* name;
        HWND window;
    };
    const Route routes[] = {
        {"the form's minimise button", form.Handle()},
        {"the taskbar button", application.Handle()},
    };
    for (const Route& route : routes) {
        SendMessageW(route.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        test::PumpMessages();
        EXPECT_TRUE(IsIconic(application.Handle())) << route.name;
        EXPECT_FALSE(IsWindowVisible(form.Handle())) << route.name;
        EXPECT_FALSE(IsIconic(form.Handle())) << route.name;

        SendMessageW(application.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(test::WaitUntil([&] { return GetFocus() == Button1(); }))
            << route.name << ": active again, Button1 focused";
        EXPECT_FALSE(IsIconic(application.Handle())) << route.name;
        EXPECT_TRUE(IsWindowVisible(form.Handle())) << route.name;
        RECT outer;
        GetWindowRect(form.Handle(), &outer);
        EXPECT_EQ(outer, test::MainWindowPlace) << route.name;
    }
}

TEST_F(FormTest, TitleBarShowsTheThirtyTwoPixelIcon) {
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(form.Handle(), GCLP_HICON));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // Copies of the icon's bitmaps, the caller's to delete.
    const UniqueBitmap color(info.hbmColor);
    const UniqueBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    GetObjectW(color.Get(), sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    EXPECT_EQ(bitmap.bmHeight, 32);
}

TEST_F(FormTest, TaskbarButtonIsTheApplicationWindowsTitledWithTheApplicationTitle) {
    const HWND owner = GetWindow(form.Handle(), GW_OWNER);
    ASSERT_EQ(owner, application.Handle());
    EXPECT_EQ(test::TextOf(owner), L"cornerbot");
    // What gives a window a button: visible, unowned, no tool window.
    EXPECT_TRUE(IsWindowVisible(owner));
    EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "no button of its own";
}

TEST_F(FormTest, LogLineGoesOnALineOfItsOwnAfterWhatTheUserTyped) {
    struct Case {
        const char* name;
        bool replaceAll;  // the user selects all of the text first
        const wchar_t* keys;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"nothing typed", false, L"", L"Memo1\r\n4 6 5 7"},
        {"letters after Memo1", false, L"abc", L"Memo1abc\r\n4 6 5 7"},
        {"a line of its own", false, L"\rxy", L"Memo1\r\nxy\r\n4 6 5 7"},
        {"ending with Enter", false, L"\r", L"Memo1\r\n4 6 5 7"},
        {"all of it deleted", true, L"\b", L"4 6 5 7"},
        {"all of it replaced", true, L"mine", L"mine\r\n4 6 5 7"},
        {"a wrapping line", false,
         L" one two three four five six seven eight nine ten eleven twelve thirteen",
         L"Memo1 one two three four five six seven eight nine ten eleven twelve thirteen\r\n4 6 5 7"},
    };
    for (const Case& c : cases) {
        SetWindowTextW(Memo1(), L"Memo1");
        SetFocus(Memo1());
        SendMessageW(Memo1(), EM_SETSEL, c.replaceAll ? 0 : 5, -1);
        TypeIntoMemo(c.keys);
        form.AppendLogLine("4 6 5 7");
        EXPECT_EQ(MemoText(), c.expected) << c.name;
    }
}

TEST_F(FormTest, LogLinesAccumulatePastTheMemosDefaultLimit) {
    std::wstring expected = L"Memo1";
    for (int i = 0; i < 4000; ++i) {
        const std::string line = std::to_string(i % 10 + 1) + " 1 10 " + std::to_string(i % 9 + 2);
        form.AppendLogLine(line);
        expected += L"\r\n" + Utf8ToWide(line);
    }
    ASSERT_GT(expected.size(), 32767U);
    EXPECT_EQ(MemoText(), expected);
}

TEST_F(FormTest, ImageShowsOnlyTheFaceColourBeforeTheFirstCapture) {
    UpdateWindow(form.Handle());
    const POINT samples[] = {{8, 8}, {200, 150}, {475, 371}, {300, 30}};
    for (const POINT& p : samples) {
        EXPECT_EQ(test::ClientPixel(form.Handle(), p.x, p.y), GetSysColor(COLOR_BTNFACE))
            << p.x << ", " << p.y;
    }
}

TEST_F(FormTest, ResizingOrMaximisingMovesNoControl) {
    const RECT button = RectIn(form.Handle(), Button1());
    const RECT memo = RectIn(form.Handle(), Memo1());
    struct Change {
        const char* name;
        void (*apply)(HWND);
    };
    const Change changes[] = {
        {"maximised", [](HWND w) { ShowWindow(w, SW_MAXIMIZE); }},
        {"restored", [](HWND w) { ShowWindow(w, SW_RESTORE); }},
        {"made larger", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER); }},
        {"made smaller", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER); }},
    };
    for (const Change& change : changes) {
        change.apply(form.Handle());
        test::PumpMessages();
        EXPECT_EQ(RectIn(form.Handle(), Button1()), button) << change.name;
        EXPECT_EQ(RectIn(form.Handle(), Memo1()), memo) << change.name;
    }
    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL) << "the small window scrolls";
}

// One run against a game window of no tile colours: one capture, then the
// run ends silently. The game lies at the screen's right edge. Under Wine the
// capture copies the screen, so there the game must lie clear of the main
// window and be on the screen before the run; PrintWindow has the game draw
// itself, so elsewhere it may lie behind the main window, as on a screen too
// small for the two side by side it must.
TEST_F(FormTest, CaptureShowsBeneathTheControlsAndScrollsWithTheContent) {
    constexpr int GameWidth = 680;
    constexpr int GameHeight = 450;
    constexpr LONG MainWindowRight = test::MainWindowPlace.right;
    const POINT place = test::AtRightEdge(GameWidth, 0);
    const bool screenCopy = DefaultCaptureMethod() == CaptureMethod::ScreenCopy;
    if (screenCopy && place.x < MainWindowRight) {
        GTEST_SKIP() << "under Wine the game, " << GameWidth << " wide, must lie right of the main window "
                     << "(x = " << MainWindowRight
                     << "), and the screen ends at x = " << test::WorkArea().right;
    }
    const test::SolidWindow game(L"Macromedia Flash Player 8", Magenta, place.x, place.y, GameWidth,
                                 GameHeight);
    if (screenCopy) {
        ASSERT_TRUE(test::WaitUntil([&] {
            const WindowDc screen(nullptr);
            return GetPixel(screen.Get(), place.x + 300, place.y + 200) == Magenta;
        }));
    } else {
        SetWindowPos(form.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    POINT client{0, 0};
    ClientToScreen(game.Handle(), &client);
    const POINT offset{client.x - place.x, client.y - place.y};

    SendMessageW(Button1(), BM_CLICK, 0, 0);
    UpdateWindow(form.Handle());

    EXPECT_EQ(test::ClientPixel(form.Handle(), 8 + offset.x + 50, 8 + offset.y + 50), Magenta);
    EXPECT_EQ(test::ClientPixel(form.Handle(), 8 + offset.x + 400, 8 + offset.y + 300), Magenta);
    const RECT button = RectIn(form.Handle(), Button1());
    EXPECT_NE(test::ClientPixel(form.Handle(), (button.left + button.right) / 2, button.top + 3), Magenta)
        << "the button stays in front of the picture";
    const RECT memo = RectIn(form.Handle(), Memo1());
    EXPECT_NE(test::ClientPixel(form.Handle(), memo.left + 100, memo.top + 100), Magenta)
        << "the memo stays in front of the picture";
    EXPECT_EQ(MemoText(), L"Memo1") << "no move, no log line";

    const LONG_PTR style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    ASSERT_EQ(style & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL)
        << "the picture, 8 + 680 × 8 + 450, reaches past the client area";

    SendMessageW(form.Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    SendMessageW(form.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    const POINT scrolled{GetScrollPos(form.Handle(), SB_HORZ), GetScrollPos(form.Handle(), SB_VERT)};
    RECT clientArea;
    GetClientRect(form.Handle(), &clientArea);
    // The content reaches to Memo1's right edge (689) and the picture's bottom (8 + 450).
    EXPECT_EQ(scrolled.x, 689 - clientArea.right);
    EXPECT_EQ(scrolled.y, 8 + GameHeight - clientArea.bottom);
    EXPECT_EQ(RectIn(form.Handle(), Button1()),
              (RECT{528 - scrolled.x, 8 - scrolled.y, 665 - scrolled.x, 41 - scrolled.y}));
    UpdateWindow(form.Handle());
    EXPECT_EQ(test::ClientPixel(form.Handle(), clientArea.right - 20, clientArea.bottom - 12), Magenta)
        << "the lower right part of the game's client area";

    ShowWindow(form.Handle(), SW_MAXIMIZE);
    test::PumpMessages();
    EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0) << "all of it fits";
    EXPECT_EQ(RectIn(form.Handle(), Button1()), button) << "back at its place";
}

// The message box the main thread shows, as a watcher on another thread
// finds it; the watcher then presses its OK.
std::thread WatchForMessageBox(std::optional<test::MessageBoxSeen>& seen, test::Milliseconds timeout = 10s) {
    return std::thread([&seen, timeout] {
        seen = test::WaitForMessageBox(GetCurrentProcessId(), timeout);
        if (seen) {
            test::PressOk(*seen);
        }
    });
}

// A game window without a frame, so that its client area is the capture: a
// 24-pixel amber tile (kind 1) round each cell's sample point, at
// (31 + 28 (c - 1), 79 + 28 (r - 1)), on a grey ground of no tile kind, and
// ground alone for the cells it shows empty. Its fourth click runs
// atFourthClick, inside the message point after the move.
class BoardWindow final : public WindowBase {
public:
    static constexpr int Width = 310;
    static constexpr int Height = 360;
    static constexpr COLORREF Ground = RGB(60, 60, 60);
    static constexpr COLORREF Tile = RGB(255, 170, 0);

    BoardWindow(POINT place, std::vector<POINT> emptyCells) : emptyCells_(std::move(emptyCells)) {
        WNDCLASSEXW windowClass{};
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"CornerbotBoardWindow";
        RegisterWindowClass(windowClass);
        Create(0, windowClass.lpszClassName, L"Macromedia Flash Player 8", WS_POPUP | WS_VISIBLE, place.x,
               place.y, Width, Height, nullptr, GetModuleHandleW(nullptr));
        UpdateWindow(Handle());
        test::PumpMessages();
    }
    BoardWindow(const BoardWindow&) = delete;
    BoardWindow& operator=(const BoardWindow&) = delete;
    ~BoardWindow() override {
        DestroyWindow(Handle());
        test::PumpMessages();
    }

    // The board shows these cells empty from now on, painted at once.
    void ShowEmpty(std::vector<POINT> cells) {
        emptyCells_ = std::move(cells);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    std::function<void()> atFourthClick;

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                PaintBoard(BeginPaint(Handle(), &paint));
                EndPaint(Handle(), &paint);
                return 0;
            }
            case WM_PRINTCLIENT:
                PaintBoard(reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_LBUTTONUP:
                if (++clicks_ == 4 && atFourthClick) {
                    atFourthClick();
                }
                return 0;
            default:
                return DefWindowProcW(Handle(), message, wParam, lParam);
        }
    }

    void PaintBoard(HDC dc) const {
        const RECT all{0, 0, Width, Height};
        SetDCBrushColor(dc, Ground);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        SetDCBrushColor(dc, Tile);
        for (int row = 1; row <= 10; ++row) {
            for (int column = 1; column <= 10; ++column) {
                if (IsEmpty(column, row)) {
                    continue;
                }
                const int x = 31 + 28 * (column - 1);
                const int y = 79 + 28 * (row - 1);
                const RECT tile{x - 12, y - 12, x + 12, y + 12};
                FillRect(dc, &tile, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            }
        }
    }

    bool IsEmpty(int column, int row) const {
        for (const POINT& cell : emptyCells_) {
            if (cell.x == column && cell.y == row) {
                return true;
            }
        }
        return false;
    }

    std::vector<POINT> emptyCells_;
    int clicks_ = 0;
};

// The form's picture beside a BoardWindow it plays: the form at the work
// area's left edge, the game at its right edge, clear of it, so that the
// screen copy under Wine shows the game and the clicks land on it.
class FormMarksTest : public FormTest {
public:
    void SetUp() override {
        FormTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const RECT work = test::WorkArea();
        SetWindowPos(form.Handle(), nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        RECT outer;
        GetWindowRect(form.Handle(), &outer);
        gamePlace = test::AtRightEdge(BoardWindow::Width, 0);
        if (gamePlace.x < outer.right) {
            GTEST_SKIP() << "the screen is too narrow for the main window and the game side by side";
        }
    }

    // Shows the game and waits until the screen shows its board.
    void ShowGame(std::vector<POINT> emptyCells) {
        game = std::make_unique<BoardWindow>(gamePlace, std::move(emptyCells));
        ASSERT_TRUE(test::WaitUntil([&] {
            const WindowDc screen(nullptr);
            return GetPixel(screen.Get(), gamePlace.x + 31, gamePlace.y + 79) == BoardWindow::Tile;
        })) << "the game's board never reached the screen";
    }

    // The form's client pixel, and the capture's, at a point of the capture:
    // Image1 lies at (8, 8) in the client area.
    COLORREF PicturePixel(POINT capture) const {
        return test::ClientPixel(form.Handle(), 8 + capture.x, 8 + capture.y);
    }

    static constexpr COLORREF White = RGB(255, 255, 255);
    POINT gamePlace{};
    std::unique_ptr<BoardWindow> game;
};

// The frame round a move's corner lies in the gap between tiles, 13 pixels
// left of the sample point; the end's frame one pixel further out, 14 left
// and 13 right of it. The tile at the sample point stays in sight.
TEST_F(FormMarksTest, MovesCornersAreMarkedUntilTheNextCaptureThenTheEndCell) {
    ShowGame({});
    // The move is 1 1 10 10. After it the game shows cell (4, 7) empty.
    const POINT cornerFrames[] = {{18, 79}, {270, 79}, {18, 331}, {270, 331}};
    const POINT cornerSamples[] = {{31, 79}, {283, 79}, {31, 331}, {283, 331}};
    std::vector<COLORREF> framesDuringMove;
    std::vector<COLORREF> samplesDuringMove;
    game->atFourthClick = [&] {
        for (const POINT& frame : cornerFrames) {
            framesDuringMove.push_back(PicturePixel(frame));
        }
        for (const POINT& sample : cornerSamples) {
            samplesDuringMove.push_back(PicturePixel(sample));
        }
        game->ShowEmpty({{4, 7}});
    };
    SendMessageW(Button1(), BM_CLICK, 0, 0);
    ASSERT_EQ(MemoText(), L"Memo1\r\n1 1 10 10");
    EXPECT_EQ(framesDuringMove, std::vector<COLORREF>(4, White))
        << "the four corners while the move is played";
    EXPECT_EQ(samplesDuringMove, std::vector<COLORREF>(4, BoardWindow::Tile)) << "their tiles stay in sight";

    UpdateWindow(form.Handle());
    for (const POINT& frame : cornerFrames) {
        EXPECT_EQ(PicturePixel(frame), BoardWindow::Ground)
            << "after the next capture, at " << frame.x << ", " << frame.y;
    }
    EXPECT_EQ(PicturePixel({101, 247}), Magenta) << "left of cell (4, 7)";
    EXPECT_EQ(PicturePixel({128, 247}), Magenta) << "right of cell (4, 7)";
    EXPECT_EQ(PicturePixel({115, 233}), Magenta) << "above cell (4, 7)";
    EXPECT_EQ(PicturePixel({115, 247}), BoardWindow::Ground) << "cell (4, 7) itself";
    EXPECT_EQ(PicturePixel({130, 247}), BoardWindow::Ground) << "past the frame";
}

// The mark lies over the picture, never in it: the next press of "Go", with
// no game, takes it away, and the picture shows the game as captured there.
TEST_F(FormMarksTest, CellThatIsNoTileIsMarkedOverTheCaptureUntilTheNextPressOfGo) {
    ShowGame({{4, 7}});
    SendMessageW(Button1(), BM_CLICK, 0, 0);
    UpdateWindow(form.Handle());
    EXPECT_EQ(MemoText(), L"Memo1") << "no move";
    const POINT frame[] = {{101, 247}, {128, 247}, {115, 233}, {115, 260}};
    for (const POINT& p : frame) {
        EXPECT_EQ(PicturePixel(p), Magenta) << "the picture at " << p.x << ", " << p.y;
    }

    game.reset();
    std::optional<test::MessageBoxSeen> seen;
    std::thread watcher = WatchForMessageBox(seen);
    SendMessageW(Button1(), BM_CLICK, 0, 0);
    watcher.join();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, Utf8ToWide("没有找到Flash，请启动"));
    UpdateWindow(form.Handle());
    for (const POINT& p : frame) {
        EXPECT_EQ(PicturePixel(p), BoardWindow::Ground) << "the picture at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(PicturePixel({87, 247}), BoardWindow::Tile) << "the picture still shows the capture";
}

TEST_F(FormTest, ClickSpaceOrEnterOnGoWithNoGameShowsTheMessageAndReturnsToIdle) {
    struct Press {
        const char* name;
        void (*press)(FormTest&);
    };
    const Press presses[] = {
        {"click", [](FormTest& t) { SendMessageW(t.Button1(), BM_CLICK, 0, 0); }},
        {"Space", [](FormTest& t) { t.PressKey(VK_SPACE); }},
        {"Enter", [](FormTest& t) { t.PressKey(VK_RETURN); }},
        {"click again", [](FormTest& t) { SendMessageW(t.Button1(), BM_CLICK, 0, 0); }},
    };
    for (const Press& press : presses) {
        SetFocus(Button1());
        std::optional<test::MessageBoxSeen> seen;
        std::thread watcher = WatchForMessageBox(seen);
        press.press(*this);
        watcher.join();
        ASSERT_TRUE(seen.has_value()) << press.name;
        EXPECT_EQ(seen->text, Utf8ToWide("没有找到Flash，请启动")) << press.name;
        EXPECT_EQ(seen->caption, L"cornerbot") << press.name;
        EXPECT_EQ(seen->owner, form.Handle()) << press.name;
        EXPECT_TRUE(seen->okVisible) << press.name;
        EXPECT_FALSE(seen->cancelVisible) << press.name;
        EXPECT_FALSE(seen->iconVisible) << press.name;
        EXPECT_EQ(MemoText(), L"Memo1") << press.name;
        EXPECT_TRUE(IsWindowEnabled(form.Handle())) << press.name;
    }
}

// A user holding Enter to close a message box leaves its repeats to Go once
// the box has gone: they start no run. Esc on Go does nothing either.
TEST_F(FormTest, HeldEnterAndEscOnGoStartNoRun) {
    struct Keys {
        const char* name;
        WPARAM key;
        LPARAM keyDown;
    };
    constexpr LPARAM Repeat = LPARAM{1} << 30 | 1;
    const Keys keys[] = {
        {"Enter repeated", VK_RETURN, Repeat}, {"Esc", VK_ESCAPE, 1}, {"Esc repeated", VK_ESCAPE, Repeat}};
    for (const Keys& k : keys) {
        SetFocus(Button1());
        std::optional<test::MessageBoxSeen> seen;
        std::thread watcher = WatchForMessageBox(seen, 1500ms);
        for (int i = 0; i < 3; ++i) {
            PostMessageW(Button1(), WM_KEYDOWN, k.key, k.keyDown);
        }
        PostMessageW(Button1(), WM_KEYUP, k.key, 0xC0000001);
        form.DispatchMessages();
        watcher.join();
        EXPECT_FALSE(seen.has_value()) << k.name << ": " << WideToUtf8(seen->text);
        EXPECT_TRUE(IsWindow(form.Handle())) << k.name;
    }
}

TEST_F(FormTest, ErrorBoxHasTheErrorIconAndTheApplicationTitle) {
    std::optional<test::MessageBoxSeen> seen;
    std::thread watcher = WatchForMessageBox(seen);
    form.ShowErrorBox("Out of system resources");
    watcher.join();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->text, L"Out of system resources");
    EXPECT_EQ(seen->caption, L"cornerbot");
    EXPECT_TRUE(seen->okVisible);
    EXPECT_FALSE(seen->cancelVisible);
    EXPECT_TRUE(seen->iconVisible);
}

// What each box the form shows is asked for, as the system would be: its
// text and its type's flags.
std::vector<std::pair<std::wstring, UINT>> boxesAsked;
int WINAPI AskedBox(HWND, LPCWSTR text, LPCWSTR, UINT type) {
    boxesAsked.emplace_back(text, type);
    return IDOK;
}

// Each box of a run's end or an error comes to the foreground
// (MB_SETFOREGROUND, 0x10000), also when the form lies behind the game; a
// press of "Go" with no game shows its message so.
TEST(FormBoxTest, EveryBoxComesToTheForeground) {
    boxesAsked.clear();
    TApplication application{L"cornerbot"};
    AppHost host{application, &AskedBox};
    TForm1& form = host.Form();
    application.ShowMainForm(form.Handle(), SW_SHOWNORMAL);
    form.ShowMessageBox("Flash窗口已移动，已停止");
    form.ShowErrorBox("Out of system resources");
    SendMessageW(GetWindow(form.Handle(), GW_CHILD), BM_CLICK, 0, 0);
    const std::vector<std::pair<std::wstring, UINT>> expected = {
        {Utf8ToWide("Flash窗口已移动，已停止"), 0x10000 | MB_OK},
        {L"Out of system resources", 0x10000 | MB_OK | MB_ICONERROR},
        {Utf8ToWide("没有找到Flash，请启动"), 0x10000 | MB_OK},
    };
    EXPECT_EQ(boxesAsked, expected);
}

TEST(ApplicationTitleOfTest, NameWithoutFolderCutAtTheFirstFullStopLowerCasedAfterTheFirstLetter) {
    struct Case {
        const wchar_t* path;
        const wchar_t* title;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\cornerbot\\cornerbot.exe", L"cornerbot"},
        {L"C:\\Bots\\CornerBot.exe", L"Cornerbot"},
        {L"D:\\games\\MYBOT.TEST.EXE", L"Mybot"},
        {L"Z:\\my.folder\\bot", L"bot"},
        {L"C:relative.exe", L"relative"},
        {L"/unix/style/Path.exe", L"Path"},
        {L"\\\\server\\share\\\u00C4RGER.exe", L"\u00C4rger"},
        {L"C:\\x\\.hidden.exe", L""},
        {L"C:\\x\\Q.exe", L"Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationTitleOf(c.path), c.title) << WideToUtf8(c.path);
    }
}

// The form over the game goes behind it where it lies; the window the user
// works in stays the active one.
TEST_F(FormTest, PlacedBehindTheGameKeepsItsPlaceAndTheActiveWindow) {
    const test::ColourWindow game(L"Macromedia Flash Player 8", 300, 150, 320, 392);
    const auto gameHandle = reinterpret_cast<WindowHandle>(game.Handle());
    SetWindowPos(form.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    form.DispatchMessages();
    const POINT overBoth{400, 300};
    ASSERT_EQ(GetAncestor(WindowFromPoint(overBoth), GA_ROOT), form.Handle()) << "the form is not in front";
    RECT before{};
    GetWindowRect(form.Handle(), &before);
    const HWND active = GetActiveWindow();

    EXPECT_TRUE(form.PlaceBehind(gameHandle));
    form.DispatchMessages();
    EXPECT_EQ(GetAncestor(WindowFromPoint(overBoth), GA_ROOT), game.Handle());
    RECT after{};
    GetWindowRect(form.Handle(), &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(form.IsMainWindow(reinterpret_cast<WindowHandle>(form.Handle())));
    EXPECT_FALSE(form.IsMainWindow(gameHandle));
}

}  // namespace
}  // namespace cornerbot

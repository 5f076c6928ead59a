#include "platform/desktop_win.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture_area.h"
#include "platform/frame_facts_win.h"
#include "platform/integrity_win.h"
#include "platform/window_handle_win.h"
#include "win32/error_win.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"
#include "win32/wine_win.h"

// Older mingw-w64 headers lack it; Windows 8.1 and later know it.
#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif

namespace cornerbot {

namespace {

// The state of one lookup through EnumWindows, which lists the top-level
// windows from the front of the Z order to its back.
struct TitleLookup {
    std::wstring title;
    HWND found = nullptr;
    HWND minimized = nullptr;  // the frontmost minimised namesake
    // Go on past the first that is not minimised, counting them all.
    bool countAll = false;
    int count = 0;
};

// GetWindowText of another process's top-level window reads the title the
// system keeps for it, without sending the window a message: a hung window
// cannot hold up the lookup.
BOOL CALLBACK LookAtWindow(HWND window, LPARAM lParam) {
    auto& lookup = *reinterpret_cast<TitleLookup*>(lParam);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    const int length = GetWindowTextLengthW(window);
    if (length != static_cast<int>(lookup.title.size())) {
        return TRUE;
    }
    std::wstring title(lookup.title.size() + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
    if (title != lookup.title) {
        return TRUE;
    }
    ++lookup.count;
    if (lookup.countAll) {
        return TRUE;
    }
    if (!IsIconic(window)) {
        lookup.found = window;
        return FALSE;
    }
    if (lookup.minimized == nullptr) {
        lookup.minimized = window;
    }
    return TRUE;
}

// A layered window of alpha 0 shows nothing of itself on Windows, where the
// screen copy shows the game through it. Wine draws layered windows opaque
// on an X server with no compositing manager (Xvfb shows alpha 0 as it
// shows 255), so there it is shown like any other. One drawn by
// UpdateLayeredWindow has no attributes to read, and counts as shown.
bool ShowsNothingOfItself(HWND window) {
    if (RunningUnderWine()) {
        return false;
    }
    if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) {
        return false;
    }
    BYTE alpha = 255;
    DWORD flags = 0;
    return GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) != 0 &&
           alpha == 0;
}

// The virtual screen's bounding rectangle. Under Wine each of its metrics
// costs about 150 µs, a query of the display devices, where a turn's own work
// is about a millisecond: it is read once a capture, and the first look asks
// for the window at hundreds of points.
TRect VirtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

// Under Wine, PrintWindow on another process's window sends it WM_PRINT with a
// device context that process cannot draw on, and returns TRUE with the bitmap
// left as it was. There the window is copied from the screen instead; a
// window lying over the game then shows in the capture as black. The one
// value the tests' setting takes is Windows' own way: on Windows it changes
// nothing, and under Wine it is set by the tests alone.
CaptureMethod DefaultCaptureMethod() {
    static const CaptureMethod method = [] {
        constexpr std::wstring_view Forced = L"print window";
        wchar_t value[Forced.size() + 2] = {};
        const DWORD length =
            GetEnvironmentVariableW(L"CORNERBOT_CAPTURE_METHOD", value, static_cast<DWORD>(std::size(value)));
        if (std::wstring_view(value, length < std::size(value) ? length : 0) == Forced) {
            return CaptureMethod::PrintWindow;
        }
        return RunningUnderWine() ? CaptureMethod::ScreenCopy : CaptureMethod::PrintWindow;
    }();
    return method;
}

Win32Desktop::Win32Desktop(CaptureSurface& surface,
                           CaptureMethod method,
                           InputCalls input,
                           ProcessCalls process,
                           CaptureCalls capture,
                           PointCalls point)
    : surface_(surface),
      method_(method),
      input_(input),
      process_(process),
      capture_(capture),
      point_(point),
      screen_(VirtualScreen()) {}

// FindWindow would do, but for three things: it returns hidden windows, so a
// hidden namesake in front hides the game; it ignores case, so a copy of
// cornerbot named after the game finds its own application window; and it
// may return a minimised namesake before the game that is on the screen.
WindowHandle Win32Desktop::FindWindowByTitle(std::string_view title) {
    TitleLookup lookup{Utf8ToWide(title)};
    EnumWindows(&LookAtWindow, reinterpret_cast<LPARAM>(&lookup));
    return ToHandle(lookup.found != nullptr ? lookup.found : lookup.minimized);
}

int Win32Desktop::CountWindowsByTitle(std::string_view title) {
    TitleLookup lookup{Utf8ToWide(title)};
    lookup.countAll = true;
    EnumWindows(&LookAtWindow, reinterpret_cast<LPARAM>(&lookup));
    return lookup.count;
}

std::optional<TRect> Win32Desktop::MeasureWindow(WindowHandle window) {
    RECT rect;
    if (!GetWindowRect(ToHwnd(window), &rect)) {
        return std::nullopt;
    }
    return ToTRect(rect);
}

bool Win32Desktop::IsMinimized(WindowHandle window) {
    return IsIconic(ToHwnd(window)) != FALSE;
}

// A capture on Windows waits for the window's thread, as long as it takes:
// the turn asks first.
TAnswer Win32Desktop::AskWindow(WindowHandle window) {
    if (AnswersInTime(ToHwnd(window))) {
        return TAnswer::Answered;
    }
    return IsWindow(ToHwnd(window)) ? TAnswer::NoAnswer : TAnswer::Gone;
}

// The surface is made anew only when its size changes: the grey fill first,
// so that what this capture does not draw never shows an earlier one's board.
std::optional<CaptureWay> Win32Desktop::CaptureWindow(WindowHandle window,
                                                      int width,
                                                      int height,
                                                      TPoint boardOffset) {
    // A surface that cannot be made anew throws and keeps the old one, with
    // the capture it holds; from here on it holds none until this capture
    // has succeeded.
    surface_.Resize(width, height);
    holdsCapture_ = false;
    capturedBy_.reset();
    ownWindows_.Forget();
    shownOver_.clear();
    captured_ = ToHwnd(window);
    screen_ = VirtualScreen();
    const CaptureWay first =
        method_ == CaptureMethod::ScreenCopy ? CaptureWay::ScreenCopy : CaptureWay::PrintWindow;
    if (surface_.Dc() == nullptr) {
        // A window of no size draws nothing; every sample point lies beyond
        // the empty surface.
        holdsCapture_ = true;
        capturedBy_ = first;
        return first;
    }
    std::optional<CaptureWay> way;
    if (first == CaptureWay::ScreenCopy) {
        if (Take(ToHwnd(window), first)) {
            way = first;
        }
    } else {
        way = PrintOrTakeOtherwise(ToHwnd(window), boardOffset);
    }
    // Wine gives a window that has gone a DC of the screen, and copies from
    // it: what it drew is not the game's.
    holdsCapture_ = way && IsWindow(ToHwnd(window));
    capturedBy_ = holdsCapture_ ? way : std::nullopt;
    return capturedBy_;
}

// PrintWindow may succeed and draw nothing, or black, for a window the
// system composes (Windows 8.1 and later): every cell would read as no tile
// and the run would end with no word to the player. Such a picture is taken
// again with the composed content, then copied from the screen where that
// shows the game itself. The first that shows something is the turn's; when
// none does, the last taken is the game's picture. Each turn begins with
// PrintWindow again: the game may have left the screen, or another window
// come over it, since the turn before.
std::optional<CaptureWay> Win32Desktop::PrintOrTakeOtherwise(HWND window, TPoint boardOffset) {
    if (!Take(window, CaptureWay::PrintWindow)) {
        return std::nullopt;
    }
    CaptureWay held = CaptureWay::PrintWindow;
    for (const CaptureWay way : {CaptureWay::PrintWindowFullContent, CaptureWay::ScreenCopy}) {
        if (!ShowsNothing(boardOffset)) {
            break;
        }
        if (way == CaptureWay::ScreenCopy && !ScreenShowsGame(window, boardOffset)) {
            break;
        }
        if (Take(window, way)) {
            held = way;
        } else if (!Take(window, held)) {
            // A refused way may have left part of a picture: the one before
            // is taken again, and a window that can no longer be taken so
            // has no capture.
            return std::nullopt;
        }
    }
    return held;
}

// Into the surface, grey first; whether the system drew the window.
bool Win32Desktop::Take(HWND window, CaptureWay way) {
    surface_.FillGrey();
    BOOL drawn = FALSE;
    switch (way) {
        case CaptureWay::PrintWindow:
            drawn = capture_.printWindow(window, surface_.Dc(), 0);
            break;
        case CaptureWay::PrintWindowFullContent:
            drawn = capture_.printWindow(window, surface_.Dc(), PW_RENDERFULLCONTENT);
            break;
        case CaptureWay::ScreenCopy: {
            // A window gone since it was measured has no rectangle: nothing to copy.
            RECT rect{};
            if (GetWindowRect(window, &rect)) {
                drawn = CopyFromScreen(window, ToTRect(rect));
            }
            break;
        }
    }
    // The pixels are read in place: GDI must have finished drawing them.
    GdiFlush();
    return drawn != FALSE;
}

// Every sample point of one colour, and that no tile's: grey where nothing
// was drawn, black where the system drew black.
bool Win32Desktop::ShowsNothing(TPoint boardOffset) const {
    const BoardColors colors = SampleBoard(surface_.View(), boardOffset);
    const TColor first = ColorAt(colors, 1, 1);
    TBoard board{};
    ReadBoard(colors, board);
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            if (ColorAt(colors, column, row) != first || CellAt(board, column, row) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Whether a copy from the screen shows the game and nothing else: the window
// lies wholly on monitors and, at every sample point, the window there is
// the game (what the covered stop asks).
bool Win32Desktop::ScreenShowsGame(HWND window, TPoint boardOffset) {
    RECT rect{};
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
        return false;
    }
    const TPoint corners[] = {{rect.left, rect.top},
                              {rect.right - 1, rect.top},
                              {rect.left, rect.bottom - 1},
                              {rect.right - 1, rect.bottom - 1}};
    if (!std::all_of(std::begin(corners), std::end(corners),
                     [&](TPoint corner) { return OnScreen(corner); })) {
        return false;
    }
    for (int row = 1; row <= BoardSize; ++row) {
        for (int column = 1; column <= BoardSize; ++column) {
            const TPoint point = SamplePoint(column, row, boardOffset);
            if (WindowAt({rect.left + point.x, rect.top + point.y}) != ToHandle(window)) {
                return false;
            }
        }
    }
    return true;
}

// Wine's window DC of a window whose top lies more than about 30 px above
// the screen copies the window shifted down, with its top rows black; the
// screen's own DC copies every part that is on a monitor where it belongs.
// What lies off the screen, and what another window covers, stays black, as
// Wine's window DC copies it: a cell under another window never reads as a
// tile of that window's colours. So does a part where the screen shows one
// of cornerbot's own windows that the Z order puts behind the game: no tile
// is read off cornerbot's own picture, which may show an earlier capture of
// the board.
bool Win32Desktop::CopyFromScreen(HWND window, const TRect& windowRect) {
    const int width = surface_.Width();
    const int height = surface_.Height();
    const auto blacken = [&](const TRect& screenArea) {
        if (const std::optional<TRect> area = CaptureAreaOf(screenArea, windowRect, width, height)) {
            PatBlt(surface_.Dc(), area->Left, area->Top, area->Right - area->Left, area->Bottom - area->Top,
                   BLACKNESS);
        }
    };
    blacken(windowRect);
    const TRect& screen = screen_;
    const std::optional<TRect> onScreen = CaptureAreaOf(screen, windowRect, width, height);
    if (!onScreen) {
        return true;
    }
    const WindowDc screenDc(nullptr);
    if (!screenDc || !BitBlt(surface_.Dc(), onScreen->Left, onScreen->Top, onScreen->Right - onScreen->Left,
                             onScreen->Bottom - onScreen->Top, screenDc.Get(),
                             windowRect.Left + onScreen->Left, windowRect.Top + onScreen->Top, SRCCOPY)) {
        return false;
    }
    std::vector<WindowInFront> inFront;
    ForEachWindowInFront(window, [&](HWND front) {
        RECT rect{};
        if (IsWindowVisible(front) && !IsIconic(front) && GetWindowRect(front, &rect)) {
            inFront.push_back({front, ToTRect(rect)});
        }
        return true;
    });
    GdiFlush();
    ownWindows_.Find(window, windowRect, *onScreen, surface_.View(), inFront);
    for (const WindowInFront& front : inFront) {
        if (!ShowsNothingOfItself(front.window)) {
            blacken(front.rect);
            shownOver_.push_back(front);
        }
    }
    for (const OwnWindowShown& own : ownWindows_.Shown()) {
        blacken(own.screenArea);
    }
    return true;
}

std::optional<BoardColors> Win32Desktop::SampleCapture(TPoint boardOffset) {
    if (!holdsCapture_) {
        return std::nullopt;
    }
    return SampleBoard(surface_.View(), boardOffset);
}

std::optional<TRect> Win32Desktop::ClientArea(WindowHandle window) {
    RECT client{};
    POINT corner{};
    if (!GetClientRect(ToHwnd(window), &client) || !ClientToScreen(ToHwnd(window), &corner)) {
        return std::nullopt;
    }
    return TRect{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
}

// WindowFromPoint passes over hidden and disabled windows and those that let
// clicks through, as the click itself would. It follows the Z order, and
// the click what the screen shows: where the latest capture found the
// screen showing one of cornerbot's own windows over the game, that window
// is there.
WindowHandle Win32Desktop::WindowAt(TPoint point) {
    if (!Contains(screen_, point)) {
        return 0;
    }
    const POINT at{point.x, point.y};
    const HWND window = point_.windowFromPoint(at);
    if (window == nullptr) {
        return 0;
    }
    const HWND root = GetAncestor(window, GA_ROOT);
    return ToHandle(ownWindows_.WindowAt(root != nullptr ? root : window, at));
}

// From the windows the screen copy found in front of the game: a layered
// window that lets clicks through (WS_EX_TRANSPARENT) is passed over by
// WindowFromPoint, but the copy shows it, black, over the tiles.
WindowHandle Win32Desktop::WindowShownOver(WindowHandle window, TPoint point) {
    if (capturedBy_ != CaptureWay::ScreenCopy || !holdsCapture_ || ToHwnd(window) != captured_) {
        return 0;
    }
    // Listed from the one right in front of the game to the frontmost.
    const auto front = std::find_if(shownOver_.rbegin(), shownOver_.rend(),
                                    [&](const WindowInFront& shown) { return Contains(shown.rect, point); });
    return front != shownOver_.rend() ? ToHandle(front->window) : 0;
}

// The virtual screen's bounding rectangle holds gaps between monitors of
// different sizes: only a monitor shows the game.
bool Win32Desktop::OnScreen(TPoint point) {
    return MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONULL) != nullptr;
}

// A cursor that did not move would take the press that follows to wherever
// it is: the click must not happen.
void Win32Desktop::MoveCursor(int x, int y) {
    SetLastError(ERROR_SUCCESS);
    if (!input_.setCursorPos(x, y)) {
        const DWORD error = GetLastError();
        ThrowError(error, "cannot move the mouse to " + std::to_string(x) + ", " + std::to_string(y));
    }
}

std::optional<TPoint> Win32Desktop::CursorPosition() {
    POINT cursor;
    if (!GetCursorPos(&cursor)) {
        return std::nullopt;
    }
    return TPoint{cursor.x, cursor.y};
}

// SendInput tells how many events it put into the input stream: none when
// input is blocked. Blocked by a window of a higher integrity level it sets
// no last error, and Win32Error then says only what failed. The press and
// the release go as one input, so that no other input comes between them.
// With the buttons swapped (SM_SWAPBUTTON, which the user may change at any
// time), Windows turns an injected left button into the game's right one:
// the right one is sent, which the game receives as its left.
void Win32Desktop::ClickLeftButton() {
    const bool swapped = input_.swapsInjectedButtons && input_.getSystemMetrics(SM_SWAPBUTTON) != 0;
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = swapped ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = swapped ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SetLastError(ERROR_SUCCESS);
    if (input_.sendInput(2, inputs, sizeof(INPUT)) != 2) {
        ThrowLastError("cannot press the left mouse button");
    }
}

TScaling Win32Desktop::ScalingOf(WindowHandle window) {
    return ScalingOfWindow(ToHwnd(window));
}

// A process of higher rights may be opened for its name but not its token
// (its token's label keeps a lower level out): either refusal counts as
// higher. A process gone meanwhile is the next turn's to find.
TRights Win32Desktop::RightsOf(WindowHandle window) {
    TRights rights;
    rights.cornerbot = IntegrityLevelOf(GetCurrentProcess());
    DWORD processId = 0;
    if (GetWindowThreadProcessId(ToHwnd(window), &processId) == 0) {
        return rights;
    }
    const HANDLE opened = process_.openProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    const DWORD openError = GetLastError();
    const UniqueKernelHandle process(opened);
    if (!process) {
        rights.gameClosed = openError == ERROR_ACCESS_DENIED;
        return rights;
    }
    HANDLE tokenHandle = nullptr;
    const BOOL tokenOpened = OpenProcessToken(process.Get(), TOKEN_QUERY, &tokenHandle);
    const DWORD tokenError = GetLastError();
    const UniqueKernelHandle token(tokenOpened ? tokenHandle : nullptr);
    if (!tokenOpened) {
        rights.gameClosed = tokenError == ERROR_ACCESS_DENIED;
        return rights;
    }
    rights.game = IntegrityLevelOfToken(token.Get());
    return rights;
}

void Win32Desktop::Pause(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

// The class name is at most 256 characters long.
std::string Win32Desktop::WindowClassOf(WindowHandle window) {
    wchar_t name[257];
    const int length = GetClassNameW(ToHwnd(window), name, static_cast<int>(std::size(name)));
    return length > 0 ? WideToUtf8({name, static_cast<std::size_t>(length)}) : std::string();
}

std::string Win32Desktop::FrameFactsOf(WindowHandle window) {
    return FrameFactsText(ToHwnd(window));
}

std::optional<CaptureImage> Win32Desktop::CopyCapture(int maxWidth, int maxHeight) {
    if (!holdsCapture_) {
        return std::nullopt;
    }
    return CopyOf(surface_.View(), maxWidth, maxHeight);
}

}  // namespace cornerbot

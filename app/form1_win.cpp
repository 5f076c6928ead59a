#include "app/form1_win.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/window_handle_win.h"
#include "win32/error_win.h"
#include "win32/message_box_win.h"
#include "win32/text_win.h"
#include "win32/wine_win.h"

namespace cornerbot {

namespace {

constexpr wchar_t FormClassName[] = L"TForm1";

// Whether the text of memo, length characters long (at least one), ends with
// a line break. Its last character is read in the memo's own buffer, so that
// a line costs the same at the end of a long game as at its start; a buffer
// that cannot be locked leaves the whole text to be read.
bool EndsWithLineBreak(HWND memo, int length) {
    const auto buffer = reinterpret_cast<HLOCAL>(SendMessageW(memo, EM_GETHANDLE, 0, 0));
    if (const auto* text = static_cast<const wchar_t*>(LocalLock(buffer))) {
        const bool endsWithLineBreak = text[length - 1] == L'\n';
        LocalUnlock(buffer);
        return endsWithLineBreak;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(memo, text.data(), length + 1)));
    return !text.empty() && text.back() == L'\n';
}

// The stored layout, for a screen of 96 pixels per inch. The form's bounds
// are outer bounds on the screen; the controls' are in its client area.
struct TBounds {
    int left;
    int top;
    int width;
    int height;
};
constexpr int LayoutPixelsPerInch = 96;
constexpr TBounds Form1Layout{211, 125, 701, 411};
constexpr TBounds Image1Layout{8, 8, 468, 364};
constexpr TBounds Button1Layout{528, 8, 137, 33};
constexpr TBounds Memo1Layout{480, 48, 209, 321};
constexpr wchar_t FontName[] = L"MS Sans Serif";
constexpr int FontHeight = -11;  // negative: the character height in pixels

// Neither IDOK nor IDCANCEL, which the keyboard interface sends for Enter and
// Esc: the button is neither the default nor the cancel button.
constexpr int Button1Id = 100;
constexpr int Memo1Id = 101;

constexpr int ScrollLine = 8;  // pixels per click on a scroll bar's arrow

// The marks are frames round a cell's tile, in the gap the game leaves
// between its 24-pixel tiles on a 28-pixel pitch, so the tile itself and
// its sample point stay in sight: the move's corners in white, as the game
// rings a selected tile, and the end in a wider magenta frame, a colour of
// no tile kind (its hue index, 83, lies in none of the four ranges).
struct MarkStyle {
    int half;  // from the sample point to the frame's outer edge
    int thickness;
    COLORREF color;
};
constexpr MarkStyle CornerMark{14, 2, RGB(255, 255, 255)};
constexpr MarkStyle EndMark{15, 3, RGB(255, 0, 255)};

// Draws style's frame round centre, the part of it inside shown.
void DrawMark(HDC dc, const RECT& shown, POINT centre, const MarkStyle& style) {
    const int t = style.thickness;
    const RECT outer{centre.x - style.half, centre.y - style.half, centre.x + style.half,
                     centre.y + style.half};
    const RECT strips[] = {
        {outer.left, outer.top, outer.right, outer.top + t},
        {outer.left, outer.bottom - t, outer.right, outer.bottom},
        {outer.left, outer.top + t, outer.left + t, outer.bottom - t},
        {outer.right - t, outer.top + t, outer.right, outer.bottom - t},
    };
    SetDCBrushColor(dc, style.color);
    for (const RECT& strip : strips) {
        RECT part;
        if (IntersectRect(&part, &strip, &shown)) {
            FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
    }
}

// Wine keeps what a window paints in a buffer of its own and puts it on the
// screen when the thread waits; a wait that returns at once, and dispatches
// nothing, puts it there now, before a pause in which nothing is dispatched.
void PutPaintOnScreen() {
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

int ScreenPixelsPerInch() {
    const WindowDc screen(nullptr);
    return screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : LayoutPixelsPerInch;
}

int Scaled(int value, int pixelsPerInch) {
    return MulDiv(value, pixelsPerInch, LayoutPixelsPerInch);
}

RECT ScaledRect(const TBounds& bounds, int pixelsPerInch) {
    const int left = Scaled(bounds.left, pixelsPerInch);
    const int top = Scaled(bounds.top, pixelsPerInch);
    return {left, top, left + Scaled(bounds.width, pixelsPerInch),
            top + Scaled(bounds.height, pixelsPerInch)};
}

HWND CreateControl(DWORD exStyle,
                   const wchar_t* className,
                   const wchar_t* text,
                   DWORD style,
                   const RECT& bounds,
                   HWND parent,
                   int id) {
    return CreateWindowExW(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | style, bounds.left,
        bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TForm1::TForm1(TApplication& application,
               FormOwner& owner,
               const CaptureSurface& picture,
               MessageBoxCall showBox)
    : application_(application), owner_(owner), picture_(picture), showBox_(showBox) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.hInstance = instance;
    windowClass.hIcon = application.Icon();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = FormClassName;
    if (!RegisterWindowClass(windowClass)) {
        ThrowLastError("cannot register the main window class");
    }

    // The process is DPI-unaware, so on Windows this is 96 but for the old
    // XP-style enlargement of the system font; the layout follows it there.
    const int pixelsPerInch = ScreenPixelsPerInch();
    const RECT image1 = ScaledRect(Image1Layout, pixelsPerInch);
    imageOrigin_ = {image1.left, image1.top};
    imageSize_ = {image1.right - image1.left, image1.bottom - image1.top};
    button1Bounds_ = ScaledRect(Button1Layout, pixelsPerInch);
    memo1Bounds_ = ScaledRect(Memo1Layout, pixelsPerInch);
    // Where "MS Sans Serif" is missing, the font mapper picks its substitute.
    font_.Reset(CreateFontW(Scaled(FontHeight, pixelsPerInch), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, FontName));
    if (!font_) {
        ThrowLastError("cannot create the main window's font");
    }

    // Opened at its stored place, not where the system would put it. The
    // children are clipped out of its painting, so the picture drawn on it
    // always stays beneath them.
    if (Create(0, FormClassName, L"Form1", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, Form1Layout.left,
               Form1Layout.top, Scaled(Form1Layout.width, pixelsPerInch),
               Scaled(Form1Layout.height, pixelsPerInch), application.Handle(), instance) == nullptr) {
        ThrowLastError("cannot create the main window");
    }
    // Made in tab order: Button1 first, then Memo1. A failure leaves the
    // window to the base's destructor, which destroys it as the exception
    // leaves the constructor.
    button1_ = CreateControl(0, L"BUTTON", L"Go", BS_PUSHBUTTON, button1Bounds_, Handle(), Button1Id);
    if (button1_ == nullptr) {
        ThrowLastError("cannot create the main window's controls");
    }
    // Without ES_AUTOHSCROLL the memo wraps words; ES_WANTRETURN keeps Enter
    // for a new line instead of the keyboard interface's default button.
    memo1_ = CreateControl(WS_EX_CLIENTEDGE, L"EDIT", L"Memo1", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                           memo1Bounds_, Handle(), Memo1Id);
    if (memo1_ == nullptr) {
        ThrowLastError("cannot create the main window's controls");
    }
    SubclassControl<&TForm1::Button1Proc>(button1_);
    SendMessageW(button1_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    SendMessageW(memo1_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    // The log grows for the life of the process: lift the memo's default
    // limit of 32,767 characters, which would cut off later lines.
    SendMessageW(memo1_, EM_SETLIMITTEXT, 0, 0);
    focus_ = button1_;
    UpdateScrollBars();
}

TForm1::~TForm1() {
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

void TForm1::SetPictureSize(int width, int height) {
    const SIZE size{std::max(width, 0), std::max(height, 0)};
    if (size.cx == imageSize_.cx && size.cy == imageSize_.cy) {
        return;
    }
    const RECT before = ImageRect();
    InvalidateRect(Handle(), &before, FALSE);
    imageSize_ = size;
    const RECT after = ImageRect();
    InvalidateRect(Handle(), &after, FALSE);
    UpdateScrollBars();
}

void TForm1::RepaintPicture(const PictureMarks& marks) {
    marks_ = marks;
    const RECT image = ImageRect();
    RedrawWindow(Handle(), &image, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The corners show during the move's clicks and pauses, in which nothing is
// dispatched: the picture paints itself now.
void TForm1::MarkPicture(const PictureMarks& marks) {
    marks_ = marks;
    const RECT image = ImageRect();
    RedrawWindow(Handle(), &image, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PutPaintOnScreen();
}

void TForm1::DispatchMessages() {
    MSG msg;
    bool quitSeen = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message box that a close request ended puts WM_QUIT back in the
        // queue; the request is already recorded, and the run goes on.
        if (msg.message == WM_QUIT) {
            quitSeen = true;
            continue;
        }
        DispatchToForm(Handle(), msg);
    }
    // This message point is a run's nested in a box that is still open: the
    // close request's WM_QUIT is that box's, which must close by itself so
    // that the outer run can end, and it goes back for the box's loop.
    if (quitSeen && openMessageBoxes_ > 0) {
        PostQuitMessage(0);
    }
}

void TForm1::ShowMessageBox(std::string_view text) {
    ShowBoxOverForm(text, MB_OK);
}

// A press of "Go" is the button's own input (a mouse click on it, Space while
// it has the focus) or a BM_CLICK posted to it; the form and the memo keep
// theirs. WM_PAINT is not among them: it cannot be removed from the queue.
void TForm1::DropWaitingPresses() {
    const std::pair<UINT, UINT> ranges[] = {
        {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {BM_CLICK, BM_CLICK}};
    for (const auto& [first, last] : ranges) {
        MSG msg;
        while (PeekMessageW(&msg, button1_, first, last, PM_REMOVE)) {
        }
    }
}

void TForm1::ShowErrorBox(std::string_view text) {
    ShowBoxOverForm(text, MB_OK | MB_ICONERROR);
}

void TForm1::ShowBoxOverForm(std::string_view text, UINT type) {
    const std::wstring wide = Utf8ToWide(text);
    ++openMessageBoxes_;
    ShowBoxInFront(Handle(), wide.c_str(), application_.Title().c_str(), type, showBox_);
    --openMessageBoxes_;
}

void TForm1::AppendLogLine(std::string_view line) {
    std::wstring text = Utf8ToWide(line);
    // A memo that is empty, or whose text (the user's typing, say) ends with a
    // line break, has an empty last line to take the log line; otherwise the
    // log line begins a new one.
    const int length = GetWindowTextLengthW(memo1_);
    if (length > 0 && !EndsWithLineBreak(memo1_, length)) {
        text.insert(0, L"\r\n");
    }
    SendMessageW(memo1_, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageW(memo1_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // The line shows before the move's 2.6 s of clicks and pauses: the memo
    // paints itself now, and nothing else is dispatched.
    UpdateWindow(memo1_);
    PutPaintOnScreen();
}

bool TForm1::IsMainWindow(WindowHandle window) const {
    return window == ToHandle(Handle());
}

// The form is owned by the application window, which the system keeps
// behind it: the owner goes behind the game first. The Z order is read back,
// since the system may keep a window in front (a topmost game, say).
bool TForm1::PlaceBehind(WindowHandle window) {
    const HWND game = ToHwnd(window);
    constexpr UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(application_.Handle(), game, 0, 0, 0, 0, Flags);
    SetWindowPos(Handle(), game, 0, 0, 0, 0, Flags);
    bool behind = false;
    ForEachWindowBehind(game, [&](HWND next) {
        behind = next == Handle();
        return !behind;
    });
    if (behind && RunningUnderWine()) {
        RaiseOnTheScreen(game);
    }
    return behind;
}

// Wine never lowers a window on the X screen, and raises one there only when
// a change of the Z order makes it the frontmost: the screen would go on
// showing the form over the game. A game that is the frontmost window, as it
// is when nothing but the form lay over it, goes behind the form and to the
// front again, which leaves the Z order as it was and raises it on the
// screen. The game's thread makes the changes: they are posted to it, so that
// a game that hangs meanwhile cannot hang cornerbot, and a message that asks
// for nothing, served after them, waits a while at most until they are made.
void TForm1::RaiseOnTheScreen(HWND game) {
    bool shownInFront = false;
    ForEachWindowInFront(game, [&](HWND front) {
        shownInFront = IsWindowVisible(front) != FALSE;
        return !shownInFront;
    });
    if (shownInFront) {
        return;
    }
    constexpr UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS;
    SetWindowPos(game, Handle(), 0, 0, 0, 0, Flags);
    SetWindowPos(game, HWND_TOP, 0, 0, 0, 0, Flags);
    AnswersInTime(game);
}

// Enter on the focused button clicks it, as Space does. The keyboard
// interface would turn it into IDOK for the form, so the button asks for it.
// A held Enter's repeats click nothing: a user holding it to close a
// message box must not start a run with them.
// The BUTTON class's own procedure, buttonProc, does all the rest.
LRESULT TForm1::Button1Proc(WNDPROC buttonProc, HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam == VK_RETURN) {
        constexpr LPARAM WasDown = LPARAM{1} << 30;  // a repeat of a held key
        switch (message) {
            case WM_GETDLGCODE:
                return CallWindowProcW(buttonProc, button, message, wParam, lParam) | DLGC_WANTMESSAGE;
            case WM_KEYDOWN:
                if ((lParam & WasDown) == 0) {
                    SendMessageW(button, BM_CLICK, 0, 0);
                }
                return 0;
            case WM_CHAR:
            case WM_KEYUP:
                return 0;
            default:
                break;
        }
    }
    return CallWindowProcW(buttonProc, button, message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == Button1Id && HIWORD(wParam) == BN_CLICKED) {
                Button1Click();
            }
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                application_.Minimize();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // The control that had the focus gets it back, Button1 at first.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(Handle(), focus)) {
                    focus_ = focus;
                }
            } else if (HIWORD(wParam) == 0) {
                SetFocus(focus_);
            }
            return 0;
        case WM_SETFOCUS:
            SetFocus(focus_);
            return 0;
        case WM_NEXTDLGCTL: {
            // Sent by the memo for Tab, which it takes from the keyboard
            // interface as a multiline EDIT does: to the next control, or to
            // the one named when the low word of lParam is set.
            const HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                                    : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0);
            if (target != nullptr) {
                SetFocus(target);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // Paint covers every pixel, picture and face colour alike
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                UpdateScrollBars();
            }
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(wParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

void TForm1::Button1Click() {
    owner_.GoPressed();
    // Closing during a run waited for the outermost run to end.
    if (closeRequested_ && !owner_.Playing()) {
        EndProgram();
    }
}

void TForm1::Close() {
    closeRequested_ = true;
    if (!owner_.Playing()) {
        EndProgram();
        return;
    }
    // The window stays while the run goes on. A message box open now closes
    // by itself: its modal loop ends on WM_QUIT.
    if (openMessageBoxes_ > 0) {
        PostQuitMessage(0);
    }
}

void TForm1::EndProgram() {
    DestroyWindow(Handle());
    PostQuitMessage(0);
}

RECT TForm1::ImageRect() const {
    const int left = imageOrigin_.x - scroll_.x;
    const int top = imageOrigin_.y - scroll_.y;
    return {left, top, left + imageSize_.cx, top + imageSize_.cy};
}

void TForm1::Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Handle(), &paint);
    // The capture at its natural size from Image1's top-left corner, cut to
    // Image1's bounds, with the marks over it; the face colour everywhere
    // else.
    const RECT image = ImageRect();
    const int width = std::min<int>(imageSize_.cx, picture_.Width());
    const int height = std::min<int>(imageSize_.cy, picture_.Height());
    if (width > 0 && height > 0) {
        BitBlt(dc, image.left, image.top, width, height, picture_.Dc(), 0, 0, SRCCOPY);
        PaintMarks(dc, {image.left, image.top, image.left + width, image.top + height});
        ExcludeClipRect(dc, image.left, image.top, image.left + width, image.top + height);
    }
    FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(Handle(), &paint);
}

// The marks over shown, the part of the picture that shows the capture; a
// mark whose sample point lies beyond it marks nothing the player can see.
void TForm1::PaintMarks(HDC dc, const RECT& shown) const {
    const auto draw = [&](TPoint point, const MarkStyle& style) {
        const POINT centre{shown.left + point.x, shown.top + point.y};
        if (PtInRect(&shown, centre)) {
            DrawMark(dc, shown, centre, style);
        }
    };
    for (const TPoint& corner : marks_.corners) {
        draw(corner, CornerMark);
    }
    if (marks_.end) {
        draw(*marks_.end, EndMark);
    }
}

void TForm1::UpdateScrollBars() {
    // Showing or hiding a scroll bar resizes the client area, which comes
    // back here through WM_SIZE.
    if (updatingScrollBars_ || Handle() == nullptr) {
        return;
    }
    updatingScrollBars_ = true;
    const RECT image = {imageOrigin_.x, imageOrigin_.y, imageOrigin_.x + imageSize_.cx,
                        imageOrigin_.y + imageSize_.cy};
    const int contentWidth = std::max({image.right, button1Bounds_.right, memo1Bounds_.right});
    const int contentHeight = std::max({image.bottom, button1Bounds_.bottom, memo1Bounds_.bottom});

    // The client area as it would be without scroll bars; one bar takes room
    // from the other direction, which may then need its bar too.
    RECT client;
    GetClientRect(Handle(), &client);
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int fullWidth = client.right + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int fullHeight = client.bottom + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    bool horizontal = contentWidth > fullWidth;
    bool vertical = contentHeight > fullHeight;
    if (horizontal && !vertical) {
        vertical = contentHeight > fullHeight - barHeight;
    }
    if (vertical && !horizontal) {
        horizontal = contentWidth > fullWidth - barWidth;
    }

    // A page at least as large as the whole range hides the bar.
    const auto setBar = [this](int bar, int content, int page) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = content - 1;
        info.nPage = static_cast<UINT>(std::max(page, 0));
        SetScrollInfo(Handle(), bar, &info, TRUE);
    };
    setBar(SB_HORZ, contentWidth, fullWidth - (vertical ? barWidth : 0));
    setBar(SB_VERT, contentHeight, fullHeight - (horizontal ? barHeight : 0));
    updatingScrollBars_ = false;
    ScrollTo(scroll_.x, scroll_.y);
}

void TForm1::Scroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);
    int position = info.nPos;
    switch (request) {
        case SB_LINEUP:
            position -= ScrollLine;
            break;
        case SB_LINEDOWN:
            position += ScrollLine;
            break;
        case SB_PAGEUP:
            position -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = 0;
            break;
        case SB_BOTTOM:
            position = info.nMax;
            break;
        default:
            return;
    }
    if (bar == SB_HORZ) {
        ScrollTo(position, scroll_.y);
    } else {
        ScrollTo(scroll_.x, position);
    }
}

void TForm1::ScrollTo(int x, int y) {
    const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    const auto limit = [this, style](int bar, LONG_PTR visible) {
        if ((style & visible) == 0) {
            return 0;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(Handle(), bar, &info);
        return std::max(0, info.nMax - info.nMin + 1 - static_cast<int>(info.nPage));
    };
    x = std::clamp(x, 0, limit(SB_HORZ, WS_HSCROLL));
    y = std::clamp(y, 0, limit(SB_VERT, WS_VSCROLL));
    if (x == scroll_.x && y == scroll_.y) {
        return;
    }
    scroll_ = {x, y};
    SetScrollPos(Handle(), SB_HORZ, x, TRUE);
    SetScrollPos(Handle(), SB_VERT, y, TRUE);
    PlaceControls();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TForm1::PlaceControls() {
    for (const auto& [control, bounds] :
         {std::pair{button1_, button1Bounds_}, std::pair{memo1_, memo1Bounds_}}) {
        SetWindowPos(control, nullptr, bounds.left - scroll_.x, bounds.top - scroll_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace cornerbot

// The thin Win32 wrappers of win32/: handle owners release what they own,
// once, and nothing else; the selection guard puts back what it replaced;
// WindowDc gets the DC it was asked for and gives it back; Win32Error keeps
// the error code and reads in UTF-8.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "win32/error_win.h"
#include "win32/handles_win.h"

namespace cornerbot {
namespace {

// Whether a handle still names an object of its kind.
bool IsKernelObject(void* handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

bool IsGdiObject(void* handle) {
    return GetObjectType(handle) != 0;
}

bool IsIcon(void* handle) {
    ICONINFO info{};
    if (!GetIconInfo(static_cast<HICON>(handle), &info)) {
        return false;
    }
    // GetIconInfo hands out copies of the icon's bitmaps.
    const UniqueBitmap color(info.hbmColor);
    const UniqueBitmap mask(info.hbmMask);
    return true;
}

HANDLE NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HFONT NewFont() {
    LOGFONTW font{};
    font.lfHeight = -11;
    wcscpy_s(font.lfFaceName, L"Tahoma");
    return CreateFontIndirectW(&font);
}

// Gives handle to an Owner, which then ends.
template <typename Owner>
void OwnAndEnd(void* handle) {
    const Owner owner(static_cast<decltype(Owner().Get())>(handle));
    EXPECT_TRUE(owner);
}

TEST(UniqueHandleTest, ReleasesWhatItOwnsWhenItEnds) {
    struct Case {
        const char* name;
        void* (*make)();
        void (*ownAndEnd)(void*);
        bool (*alive)(void*);
    };
    const Case cases[] = {
        {"UniqueKernelHandle of an event", []() -> void* { return NewEvent(); },
         OwnAndEnd<UniqueKernelHandle>, IsKernelObject},
        {"UniqueKernelHandle of a file",
         []() -> void* {
             wchar_t folder[MAX_PATH];
             wchar_t path[MAX_PATH];
             GetTempPathW(MAX_PATH, folder);
             GetTempFileNameW(folder, L"own", 0, path);
             return CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE,
                                nullptr);
         },
         OwnAndEnd<UniqueKernelHandle>, IsKernelObject},
        {"UniqueBitmap", []() -> void* { return CreateBitmap(8, 8, 1, 32, nullptr); },
         OwnAndEnd<UniqueBitmap>, IsGdiObject},
        {"UniqueBrush", []() -> void* { return CreateSolidBrush(RGB(12, 34, 56)); }, OwnAndEnd<UniqueBrush>,
         IsGdiObject},
        {"UniqueFont", []() -> void* { return NewFont(); }, OwnAndEnd<UniqueFont>, IsGdiObject},
        {"UniqueMemoryDc", []() -> void* { return CreateCompatibleDC(nullptr); }, OwnAndEnd<UniqueMemoryDc>,
         IsGdiObject},
        // A copy: the system's own icon is shared, and no one destroys it.
        {"UniqueIcon", []() -> void* { return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)); },
         OwnAndEnd<UniqueIcon>, IsIcon},
    };
    for (const Case& c : cases) {
        void* const handle = c.make();
        ASSERT_TRUE(c.alive(handle)) << c.name << ": made";
        c.ownAndEnd(handle);
        EXPECT_FALSE(c.alive(handle)) << c.name << ": released";
    }
}

TEST(UniqueHandleTest, EitherWayOfSayingNoHandleIsEmpty) {
    struct Case {
        const char* name;
        HANDLE handle;
    };
    const Case cases[] = {
        {"nullptr (CreateProcessW, CreateEventW)", nullptr},
        {"INVALID_HANDLE_VALUE (CreateFileW, CreateNamedPipeW)", INVALID_HANDLE_VALUE},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UniqueKernelHandle(c.handle)) << c.name;
        // An owner reset to it closes what it had and owns nothing.
        UniqueKernelHandle owner(NewEvent());
        const HANDLE event = owner.Get();
        owner.Reset(c.handle);
        EXPECT_FALSE(owner) << c.name << ": after Reset";
        EXPECT_FALSE(IsKernelObject(event)) << c.name << ": the event it had";
    }
    EXPECT_FALSE(UniqueKernelHandle()) << "made with no handle";
}

TEST(UniqueHandleTest, ResetClosesTheOldHandleAndKeepsTheNewOne) {
    UniqueKernelHandle owner(NewEvent());
    const HANDLE first = owner.Get();
    const HANDLE second = NewEvent();
    owner.Reset(second);
    EXPECT_FALSE(IsKernelObject(first));
    EXPECT_TRUE(IsKernelObject(second));
    EXPECT_EQ(owner.Get(), second);
    owner.Reset();
    EXPECT_FALSE(owner);
    EXPECT_FALSE(IsKernelObject(second));
}

// The handle moves on, and the source, empty, closes nothing when it ends.
TEST(UniqueHandleTest, MovingLeavesTheSourceEmpty) {
    struct Case {
        const char* name;
        void (*move)(UniqueKernelHandle& source, UniqueKernelHandle& target);
    };
    const Case cases[] = {
        {"construction",
         [](UniqueKernelHandle& source, UniqueKernelHandle& target) {
             UniqueKernelHandle moved(std::move(source));
             target.Reset(moved.Detach());
         }},
        {"assignment",
         [](UniqueKernelHandle& source, UniqueKernelHandle& target) { target = std::move(source); }},
    };
    for (const Case& c : cases) {
        UniqueKernelHandle target(NewEvent());
        const HANDLE replaced = target.Get();
        HANDLE event = nullptr;
        {
            UniqueKernelHandle source(NewEvent());
            event = source.Get();
            c.move(source, target);
            EXPECT_FALSE(source) << c.name;
        }
        EXPECT_EQ(target.Get(), event) << c.name;
        EXPECT_TRUE(IsKernelObject(event)) << c.name << ": the source closed it";
        EXPECT_FALSE(IsKernelObject(replaced)) << c.name << ": what the target had before";
    }
}

TEST(UniqueHandleTest, DetachGivesTheHandleUp) {
    HANDLE event = nullptr;
    {
        UniqueKernelHandle owner(NewEvent());
        event = owner.Detach();
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(IsKernelObject(event)) << "the owner closed it after all";
    OwnAndEnd<UniqueKernelHandle>(event);
}

// A memory DC and three objects of the kinds cornerbot selects into DCs.
class SelectionGuardTest : public ::testing::Test {
protected:
    struct Object {
        const char* name;
        UINT type;  // what GetCurrentObject asks for
        HGDIOBJ handle;
    };

    UniqueMemoryDc dc{CreateCompatibleDC(nullptr)};
    UniqueBitmap bitmap{CreateCompatibleBitmap(dc.Get(), 8, 8)};
    UniqueBrush brush{CreateSolidBrush(RGB(12, 34, 56))};
    UniqueFont font{NewFont()};
    const Object objects[3] = {
        {"a bitmap", OBJ_BITMAP, bitmap.Get()},
        {"a brush", OBJ_BRUSH, brush.Get()},
        {"a font", OBJ_FONT, font.Get()},
    };
};

TEST_F(SelectionGuardTest, PutsBackWhatItReplaced) {
    for (const Object& object : objects) {
        const HGDIOBJ before = GetCurrentObject(dc.Get(), object.type);
        ASSERT_NE(before, object.handle) << object.name;
        {
            const SelectionGuard selection(dc.Get(), object.handle);
            EXPECT_TRUE(selection.Selected()) << object.name;
            EXPECT_EQ(GetCurrentObject(dc.Get(), object.type), object.handle) << object.name;
        }
        EXPECT_EQ(GetCurrentObject(dc.Get(), object.type), before) << object.name;
    }
}

// What the DC holds when a refused guard ends is what was selected into it
// while the guard lived, not what it held when the guard began.
TEST_F(SelectionGuardTest, ARefusedSelectionPutsNothingBack) {
    const UniqueMemoryDc other(CreateCompatibleDC(nullptr));
    const UniqueBitmap elsewhere(CreateCompatibleBitmap(dc.Get(), 8, 8));
    const SelectionGuard held(other.Get(), elsewhere.Get());
    ASSERT_TRUE(held.Selected());
    struct Case {
        const char* name;
        HGDIOBJ object;
    };
    const Case cases[] = {
        {"no object", nullptr},
        {"a bitmap in another DC", elsewhere.Get()},
    };
    for (const Case& c : cases) {
        const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
        {
            const SelectionGuard refused(dc.Get(), c.object);
            EXPECT_FALSE(refused.Selected()) << c.name;
            SelectObject(dc.Get(), bitmap.Get());
        }
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get()) << c.name;
        SelectObject(dc.Get(), original);
    }
}

// A hidden window with a frame, so that its client area and the whole
// window begin at different points.
class WindowDcTest : public ::testing::Test {
protected:
    WindowDcTest() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, ClassName, L"cornerbot WindowDc test", WS_OVERLAPPEDWINDOW, 300, 200, 240,
                                 180, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~WindowDcTest() override { DestroyWindow(window); }

    static constexpr const wchar_t* ClassName = L"cornerbot WindowDc test";
    HWND window = nullptr;
};

TEST_F(WindowDcTest, GetsTheAreaItIsAskedForAndGivesItBack) {
    ASSERT_NE(window, nullptr);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    RECT outer;
    GetWindowRect(window, &outer);
    ASSERT_NE(client.y, outer.top) << "the window has a title bar";
    struct Case {
        const char* name;
        HWND window;
        WindowDc::Area area;
        POINT origin;  // of the DC, on the screen
    };
    const Case cases[] = {
        {"the screen's client area", nullptr, WindowDc::Area::Client, {0, 0}},
        {"the whole screen", nullptr, WindowDc::Area::Window, {0, 0}},
        {"the window's client area", window, WindowDc::Area::Client, client},
        {"the whole window", window, WindowDc::Area::Window, {outer.left, outer.top}},
    };
    for (const Case& c : cases) {
        HDC released = nullptr;
        {
            const WindowDc dc(c.window, c.area);
            ASSERT_TRUE(dc) << c.name;
            EXPECT_EQ(WindowFromDC(dc.Get()), c.window != nullptr ? c.window : GetDesktopWindow()) << c.name;
            POINT origin{-1, -1};
            GetDCOrgEx(dc.Get(), &origin);
            EXPECT_EQ(origin.x, c.origin.x) << c.name;
            EXPECT_EQ(origin.y, c.origin.y) << c.name;
            released = dc.Get();
        }
        // Window DCs come from the system's cache: a DC given back is the
        // one it hands out next for the same window and area, and one in
        // use it hands out to no one else.
        const WindowDc again(c.window, c.area);
        EXPECT_EQ(again.Get(), released) << c.name;
        const WindowDc second(c.window, c.area);
        EXPECT_NE(second.Get(), again.Get()) << c.name;
    }
}

// What a Win32Error caught as the std::system_error it is says.
struct Thrown {
    bool isWin32Error = false;
    std::error_code code;
    std::string what;
};

template <typename Throw>
Thrown Catch(Throw throwIt) {
    try {
        throwIt();
    } catch (const std::system_error& error) {
        return {dynamic_cast<const Win32Error*>(&error) != nullptr, error.code(), error.what()};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

TEST(Win32ErrorTest, KeepsTheCodeAndReadsWhatThenTheSystemsText) {
    struct Case {
        DWORD error;
        const char* what;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "cannot open the board file"},
        {ERROR_ACCESS_DENIED, "cannot write the log"},
        {ERROR_INVALID_WINDOW_HANDLE, "cannot capture the game"},
        {ERROR_NOT_ENOUGH_MEMORY, "没有找到Flash"},
        {ERROR_GEN_FAILURE, ""},
    };
    for (const Case& c : cases) {
        const std::string message = SystemMessage(c.error);
        EXPECT_FALSE(message.empty()) << c.error;
        EXPECT_NE(message, "error " + std::to_string(c.error)) << "the system has a text for " << c.error;
        EXPECT_NE(message.back(), '\n') << c.error;
        EXPECT_NE(message.back(), '\r') << c.error;
        const Thrown thrown = Catch([&] { ThrowError(c.error, c.what); });
        EXPECT_TRUE(thrown.isWin32Error) << c.error;
        EXPECT_EQ(thrown.code, std::error_code(static_cast<int>(c.error), Win32Category()));
        EXPECT_EQ(thrown.what, std::string(c.what) + ": " + message);
        EXPECT_EQ(thrown.code.message(), message) << "the code's own text, UTF-8 as what()";
    }
    EXPECT_NE(SystemMessage(ERROR_FILE_NOT_FOUND), SystemMessage(ERROR_ACCESS_DENIED));
}

// A call that failed without setting a last error reads as what failed
// alone: the system's text for ERROR_GEN_FAILURE would blame a device.
TEST(Win32ErrorTest, ThrowLastErrorThrowsTheLastErrorAndNeverSuccess) {
    struct Case {
        DWORD lastError;
        DWORD thrown;
        std::string what;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND,
         "finding the game: " + SystemMessage(ERROR_FILE_NOT_FOUND)},
        {ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER,
         "finding the game: " + SystemMessage(ERROR_INVALID_PARAMETER)},
        {ERROR_SUCCESS, ERROR_GEN_FAILURE, "finding the game"},
    };
    for (const Case& c : cases) {
        const Thrown thrown = Catch([&] {
            SetLastError(c.lastError);
            ThrowLastError("finding the game");
        });
        EXPECT_TRUE(thrown.isWin32Error) << c.lastError;
        EXPECT_EQ(thrown.code, std::error_code(static_cast<int>(c.thrown), Win32Category())) << c.lastError;
        EXPECT_EQ(thrown.what, c.what) << c.lastError;
    }
}

// The system's texts in Chinese, whatever the ANSI code page: the code's
// message() is the same UTF-8 as what(), where the library's own would be
// the ANSI text (GBK on a Chinese Windows, question marks on a Western one).
TEST(Win32ErrorTest, TheCodesTextIsUtf8InEveryLanguage) {
    // Windows takes the language of the thread's interface, Wine that of its locale.
    const LANGID uiLanguage = GetThreadUILanguage();
    const LCID locale = GetThreadLocale();
    const LANGID chinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    SetThreadUILanguage(chinese);
    SetThreadLocale(MAKELCID(chinese, SORT_DEFAULT));
    const std::string message = SystemMessage(ERROR_ACCESS_DENIED);
    const Thrown thrown = Catch([] { ThrowError(ERROR_ACCESS_DENIED, "cannot write the log"); });
    const std::string codeMessage = thrown.code.message();
    SetThreadLocale(locale);
    SetThreadUILanguage(uiLanguage);
    if (std::all_of(message.begin(), message.end(), [](char c) { return (c & 0x80) == 0; })) {
        GTEST_SKIP() << "the system has no Chinese text for ERROR_ACCESS_DENIED: " << message;
    }
    EXPECT_EQ(thrown.what, "cannot write the log: " + message);
    EXPECT_EQ(codeMessage, message);
}

TEST(Win32ErrorTest, ACodeTheSystemHasNoTextForReadsAsItsNumber) {
    struct Case {
        DWORD error;
        const char* message;
    };
    const Case cases[] = {
        {0x0000DEAD, "error 57005"},
        {0x2000ABCD, "error 536914893"},  // the bit Windows leaves to programs
        {0xFFFFFFFF, "error 4294967295"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemMessage(c.error), c.message);
        EXPECT_EQ(Win32Error(c.error, "moving").what(), std::string("moving: ") + c.message);
    }
}

}  // namespace
}  // namespace cornerbot

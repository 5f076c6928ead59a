// The game window's frame facts and the monitors, as the record gives them,
// against windows of this process; and the loader of the system functions
// that not every Windows has.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/frame_facts_win.h"
#include "tests/support/desktop_driver_win.h"
#include "tests/support/named_case.h"
#include "win32/dpi_win.h"
#include "win32/handles_win.h"
#include "win32/system_functions_win.h"
#include "win32/text_win.h"
#include "win32/window_win.h"
#include "win32/wine_win.h"

namespace cornerbot {
namespace {

using test::operator<<;

using UniqueMenu = UniqueHandle<HMENU, &DestroyMenu>;
using UniqueModule = UniqueHandle<HMODULE, &FreeLibrary>;

constexpr wchar_t FramedWindowClass[] = L"CornerbotFramedWindow";
constexpr DWORD Sizeable = WS_OVERLAPPEDWINDOW;
constexpr DWORD Fixed = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Where the windows lie, on any screen a test runs on.
constexpr int Left = 40;
constexpr int Top = 40;
constexpr int Width = 320;
constexpr int Height = 400;

// A top-level window of a style, with a menu bar of one item or none, that
// the system draws alone.
class FramedWindow final : public WindowBase {
public:
    FramedWindow(DWORD style, bool withMenuBar) {
        WNDCLASSEXW windowClass{};
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        windowClass.lpszClassName = FramedWindowClass;
        RegisterWindowClass(windowClass);
        Create(0, FramedWindowClass, L"frame facts", style | WS_VISIBLE, Left, Top, Width, Height, nullptr,
               GetModuleHandleW(nullptr));
        if (withMenuBar) {
            // The window destroys the menu it holds.
            UniqueMenu menu(CreateMenu());
            if (AppendMenuW(menu.Get(), MF_STRING, 1, L"Game") && SetMenu(Handle(), menu.Get())) {
                menu.Detach();
            }
        }
        UpdateWindow(Handle());
        test::PumpMessages();
    }
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;
    ~FramedWindow() override {
        DestroyWindow(Handle());
        test::PumpMessages();
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }
};

struct FrameCase {
    const char* name;
    DWORD style;
    bool menuBar;
    // The whole line under Wine 8, which draws its own frames (Decorated =
    // N): 4 px beside a sizeable client area with a caption of 23 px above
    // it, 3 px and 22 px for a fixed one, a menu bar of 19 px more. Its
    // dwmapi does not give the visible frame (E_NOTIMPL), and it makes
    // every program per-monitor DPI aware, with or without a manifest.
    const char* underWine;
};

const FrameCase FrameCases[] = {
    {"SizeableWithAMenuBar", Sizeable, true,
     "frame client 312 x 354 at 4 42 from the outer corner, menu bar 19 high, visible frame bounds unknown, "
     "cornerbot DPI per-monitor aware, game DPI per-monitor aware, game's monitor 96 dpi"},
    {"SizeableWithoutAMenuBar", Sizeable, false,
     "frame client 312 x 373 at 4 23 from the outer corner, no menu bar, visible frame bounds unknown, "
     "cornerbot DPI per-monitor aware, game DPI per-monitor aware, game's monitor 96 dpi"},
    {"FixedWithoutAMenuBar", Fixed, false,
     "frame client 314 x 375 at 3 22 from the outer corner, no menu bar, visible frame bounds unknown, "
     "cornerbot DPI per-monitor aware, game DPI per-monitor aware, game's monitor 96 dpi"},
};

class FrameFactsTest : public ::testing::TestWithParam<FrameCase> {};

INSTANTIATE_TEST_SUITE_P(Frames, FrameFactsTest, ::testing::ValuesIn(FrameCases), test::CaseName);

// Where the platform leaves them open, the numbers are the ones the system
// tells this test of its window, and each fact has one of its forms.
TEST_P(FrameFactsTest, TellsTheClientAreaTheMenuBarAndWhatTheSystemHas) {
    const FrameCase& c = GetParam();
    const FramedWindow window(c.style, c.menuBar);
    ASSERT_NE(window.Handle(), nullptr);
    const std::string text = FrameFactsText(window.Handle());

    RECT outer{};
    RECT client{};
    POINT corner{};
    ASSERT_TRUE(GetWindowRect(window.Handle(), &outer));
    ASSERT_TRUE(GetClientRect(window.Handle(), &client));
    ASSERT_TRUE(ClientToScreen(window.Handle(), &corner));
    const std::string menuBar = c.menuBar ? R"(menu bar [1-9]\d* high)" : "no menu bar";
    // A window has the DPI awareness of the thread that made it.
    const std::regex form(
        "frame client " + std::to_string(client.right) + " x " + std::to_string(client.bottom) + " at " +
        std::to_string(corner.x - outer.left) + ' ' + std::to_string(corner.y - outer.top) +
        " from the outer corner, " + menuBar +
        R"(, visible frame bounds (?:-?\d+ -?\d+ -?\d+ -?\d+ in the display's pixels|unknown|)"
        R"(not on this system), )"
        R"((?:cornerbot DPI (unaware|system aware|per-monitor aware), game DPI \1|)"
        R"(DPI awareness not on this system), )"
        R"(game's monitor (?:[1-9]\d* dpi|[1-9]\d* dpi as cornerbot sees it|dpi not on this system))");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
    if (RunningUnderWine()) {
        EXPECT_EQ(text, c.underWine);
    }
}

// The monitor's dpi is measured with the thread per-monitor aware for a
// moment; the line tells the awareness the thread has, and leaves it so.
TEST(FrameFactsOfAThreadTest, TellsAndLeavesItsDpiAwarenessAsItWas) {
    const auto setContext = LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext);
    const auto threadContext = LoadSystemFunction(system_functions::GetThreadDpiAwarenessContext);
    const auto awarenessOf = LoadSystemFunction(system_functions::GetAwarenessFromDpiAwarenessContext);
    if (setContext == nullptr || threadContext == nullptr || awarenessOf == nullptr) {
        GTEST_SKIP() << "needs the DPI awareness of threads, of Windows 10 1607 on";
    }
    const FramedWindow window(Fixed, false);
    const DPI_AWARENESS_CONTEXT before = setContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    ASSERT_NE(before, nullptr);
    const std::string text = FrameFactsText(window.Handle());
    const DPI_AWARENESS after = awarenessOf(threadContext());
    setContext(before);
    EXPECT_NE(text.find(", cornerbot DPI system aware, "), std::string::npos) << text;
    EXPECT_EQ(after, DPI_AWARENESS_SYSTEM_AWARE);
}

// The system's DPI awareness of threads, or nullptr where it has none.
struct ThreadDpi {
    decltype(LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext)) set =
        LoadSystemFunction(system_functions::SetThreadDpiAwarenessContext);
    decltype(LoadSystemFunction(system_functions::GetThreadDpiAwarenessContext)) get =
        LoadSystemFunction(system_functions::GetThreadDpiAwarenessContext);
    decltype(LoadSystemFunction(system_functions::GetAwarenessFromDpiAwarenessContext)) awarenessOf =
        LoadSystemFunction(system_functions::GetAwarenessFromDpiAwarenessContext);
    bool Known() const { return set != nullptr && get != nullptr && awarenessOf != nullptr; }
    DPI_AWARENESS Now() const { return awarenessOf(get()); }
};

// A window has the awareness of the thread that made it; cornerbot's is the
// thread's as it reads. Under Wine the monitor is at 96 dpi.
TEST(ScalingOfWindowTest, TellsTheAwarenessOfTheWindowAndOfTheThread) {
    const ThreadDpi dpi;
    if (!dpi.Known()) {
        GTEST_SKIP() << "needs the DPI awareness of threads, of Windows 10 1607 on";
    }
    struct Case {
        const char* name;
        DPI_AWARENESS_CONTEXT made;
        DPI_AWARENESS_CONTEXT reading;
        TDpiAwareness game;
        TDpiAwareness cornerbot;
    };
    const Case cases[] = {
        {"both unaware", DPI_AWARENESS_CONTEXT_UNAWARE, DPI_AWARENESS_CONTEXT_UNAWARE, TDpiAwareness::Unaware,
         TDpiAwareness::Unaware},
        {"aware game", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, DPI_AWARENESS_CONTEXT_UNAWARE,
         TDpiAwareness::PerMonitorAware, TDpiAwareness::Unaware},
        {"system aware cornerbot", DPI_AWARENESS_CONTEXT_UNAWARE, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE,
         TDpiAwareness::Unaware, TDpiAwareness::SystemAware},
    };
    for (const Case& c : cases) {
        const DPI_AWARENESS_CONTEXT before = dpi.set(c.made);
        const FramedWindow window(Fixed, false);
        dpi.set(c.reading);
        const TScaling scaling = ScalingOfWindow(window.Handle());
        const DPI_AWARENESS after = dpi.Now();
        dpi.set(before);
        EXPECT_EQ(scaling.game, c.game) << c.name;
        EXPECT_EQ(scaling.cornerbot, c.cornerbot) << c.name;
        EXPECT_EQ(dpi.awarenessOf(c.reading), after) << c.name << ": the thread left as it was";
        if (RunningUnderWine()) {
            EXPECT_EQ(scaling.monitorDpi, 96) << c.name;
        } else {
            EXPECT_GE(scaling.monitorDpi, 96) << c.name;
        }
    }
}

// Unaware for the owner's life, then as the thread was.
TEST(DpiUnawareThreadTest, MakesTheThreadUnawareForItsLife) {
    const ThreadDpi dpi;
    if (!dpi.Known()) {
        GTEST_SKIP() << "needs the DPI awareness of threads, of Windows 10 1607 on";
    }
    const DPI_AWARENESS_CONTEXT contexts[] = {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE,
                                              DPI_AWARENESS_CONTEXT_SYSTEM_AWARE,
                                              DPI_AWARENESS_CONTEXT_UNAWARE};
    for (const DPI_AWARENESS_CONTEXT context : contexts) {
        const DPI_AWARENESS_CONTEXT before = dpi.set(context);
        const DPI_AWARENESS was = dpi.Now();
        DPI_AWARENESS during = DPI_AWARENESS_INVALID;
        {
            const DpiUnawareThread unaware;
            during = dpi.Now();
        }
        const DPI_AWARENESS after = dpi.Now();
        dpi.set(before);
        EXPECT_EQ(during, DPI_AWARENESS_UNAWARE) << "from " << was;
        EXPECT_EQ(after, was);
    }
}

TEST(FrameFactsOfNoWindowTest, SaysTheWindowHasGone) {
    HWND gone = nullptr;
    {
        const FramedWindow window(Sizeable, true);
        gone = window.Handle();
    }
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(FrameFactsText(gone), "frame unknown, the game window has gone");
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The primary monitor's top-left corner is the screen's origin, and the
// screen's size is the primary monitor's.
TEST(MonitorsTextTest, ListsEveryMonitorThePrimaryAtTheOriginWithTheScreensSize) {
    const std::string text = MonitorsText();
    ASSERT_EQ(text.rfind("monitors ", 0), 0U) << text;
    const std::vector<std::string> monitors = Split(text.substr(9), "; ");
    EXPECT_EQ(monitors.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS))) << text;
    const std::string primary = "0 0 " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + ' ' +
                                std::to_string(GetSystemMetrics(SM_CYSCREEN)) + " primary";
    int primaries = 0;
    for (const std::string& monitor : monitors) {
        EXPECT_TRUE(std::regex_match(monitor, std::regex(R"(-?\d+ -?\d+ -?\d+ -?\d+( primary)?)"))) << text;
        if (monitor.find("primary") != std::string::npos) {
            ++primaries;
            EXPECT_EQ(monitor, primary) << text;
        }
    }
    EXPECT_EQ(primaries, 1) << text;
}

// A DLL that no Windows has, and a function that no DLL exports.
struct NoSuchDll {
    static constexpr const wchar_t* FileName = L"cornerbot-no-such-system.dll";
};
constexpr SystemFunction<NoSuchDll, BOOL(WINAPI*)()> InNoSuchDll{"DllMain"};
constexpr SystemFunction<User32, BOOL(WINAPI*)()> NoSuchFunction{"CornerbotNoSuchFunction"};

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return {folder, length < MAX_PATH ? length : 0};
}

std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return {path, length < MAX_PATH ? length : 0};
}

TEST(SystemFunctionsTest, FindsAFunctionEveryWindowsHas) {
    const auto rtlGetVersion = LoadSystemFunction(system_functions::RtlGetVersion);
    ASSERT_NE(rtlGetVersion, nullptr);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    EXPECT_EQ(rtlGetVersion(&info), 0);
    EXPECT_GE(info.dwMajorVersion, 6U) << "Windows 7 or later";
}

// dwmapi is not among the DLLs the test program is linked with: it comes
// from System32, once.
TEST(SystemFunctionsTest, LoadsADllFromSystem32AndKeepsIt) {
    const auto windowAttribute = LoadSystemFunction(system_functions::DwmGetWindowAttribute);
    ASSERT_NE(windowAttribute, nullptr);
    const HMODULE dwmapi = SystemDllModule<Dwmapi>();
    EXPECT_EQ(SystemDllModule<Dwmapi>(), dwmapi);
    EXPECT_EQ(GetModuleHandleW(L"dwmapi.dll"), dwmapi);
    EXPECT_EQ(ModulePath(dwmapi), SystemFolder() + L"\\dwmapi.dll");
}

TEST(SystemFunctionsTest, FindsNoneOfADllOrAFunctionThatIsNotThere) {
    EXPECT_EQ(LoadSystemDll(NoSuchDll::FileName), nullptr);
    EXPECT_EQ(LoadSystemFunction(InNoSuchDll), nullptr);
    EXPECT_EQ(LoadSystemFunction(NoSuchFunction), nullptr);
}

// A DLL in the current folder whose name System32 does not have: the
// ordinary search finds it there, the loader does not.
class DllInTheCurrentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temporary[MAX_PATH];
        const DWORD length = GetTempPathW(MAX_PATH, temporary);
        ASSERT_GT(length, 0U);
        ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
        folder_ = std::wstring(temporary, length) + L"cornerbot-frame-facts-" +
                  std::to_wstring(GetCurrentProcessId());
        // A run ended half way leaves its folder, which a later process of
        // the same id takes over.
        const bool made = CreateDirectoryW(folder_.c_str(), nullptr);
        const DWORD error = GetLastError();
        ASSERT_TRUE(made || error == ERROR_ALREADY_EXISTS) << WideToUtf8(folder_) << ": error " << error;
        // This program's own file is a module any Windows can map.
        ASSERT_TRUE(CopyFileW(ModulePath(nullptr).c_str(), (folder_ + L"\\" + DllName).c_str(), FALSE));
        wchar_t current[MAX_PATH];
        const DWORD currentLength = GetCurrentDirectoryW(MAX_PATH, current);
        ASSERT_GT(currentLength, 0U);
        ASSERT_LT(currentLength, static_cast<DWORD>(MAX_PATH));
        before_.assign(current, currentLength);
        ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    }
    void TearDown() override {
        if (!before_.empty()) {
            SetCurrentDirectoryW(before_.c_str());
        }
        DeleteFileW((folder_ + L"\\" + DllName).c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    static constexpr const wchar_t* DllName = L"cornerbot-beside.dll";

private:
    std::wstring folder_;
    std::wstring before_;
};

TEST_F(DllInTheCurrentFolderTest, IsNotLoaded) {
    {
        const UniqueModule found(LoadLibraryExW(DllName, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(found) << "the ordinary search finds the DLL in the current folder";
    }
    EXPECT_EQ(LoadSystemDll(DllName), nullptr);
}

}  // namespace
}  // namespace cornerbot

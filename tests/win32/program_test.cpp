// cornerbot.exe as the user runs it, in a process of its own: its title from
// its file name, its message box, how it starts and how it ends.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support_win.h"
#include "win32/text_win.h"

namespace cornerbot {
namespace {

constexpr std::chrono::seconds ProgramTimeout{30};

std::wstring TestFolder() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring CornerbotPath() {
    return TestFolder() + CORNERBOT_EXE_FROM_TEST;
}

// The program started as from a shortcut with this show command.
test::StartOptions ShownAs(WORD showWindow = SW_SHOWNORMAL) {
    return {showWindow, {}};
}

// The program's visible window of that class, once it has appeared.
HWND WaitForWindow(const test::Process& program, const wchar_t* className) {
    return test::WaitForVisibleWindow(program.Id(), className, nullptr, ProgramTimeout);
}

constexpr std::optional<DWORD> ExitCodeZero{0};

HWND ButtonOf(HWND form) {
    return FindWindowExW(form, nullptr, L"Button", L"Go");
}

TEST(ProgramTest, ClosingWhileIdleEndsTheProcessWithExitCodeZero) {
    struct Route {
        const char* name;
        const wchar_t* windowClass;
        UINT message;
        WPARAM wParam;
    };
    const Route routes[] = {
        {"close box or Alt+F4", L"TForm1", WM_SYSCOMMAND, SC_CLOSE},
        {"WM_CLOSE", L"TForm1", WM_CLOSE, 0},
        {"the taskbar button's Close", L"TApplication", WM_CLOSE, 0},
    };
    for (const Route& route : routes) {
        const test::Process program(CornerbotPath(), L"", ShownAs());
        ASSERT_TRUE(program.Started());
        const HWND window = WaitForWindow(program, route.windowClass);
        ASSERT_NE(window, nullptr) << route.name;
        ASSERT_NE(WaitForWindow(program, L"TForm1"), nullptr) << route.name;
        PostMessageW(window, route.message, route.wParam, 0);
        EXPECT_EQ(program.WaitForExit(ProgramTimeout), ExitCodeZero) << route.name;
    }
}

// Go with no game window: the play loop's message, captioned with the
// application title that the program file's name gives.
TEST(ProgramTest, TitleComesFromTheProgramFileName) {
    struct Case {
        const wchar_t* fileName;
        const wchar_t* title;
    };
    const Case cases[] = {
        {L"cornerbot.exe", L"cornerbot"},
        {L"CornerBot.Test.exe", L"Cornerbot"},
        {L"MYBOT.EXE", L"Mybot"},
    };
    for (const Case& c : cases) {
        const std::string name = WideToUtf8(c.fileName);
        const std::wstring copy = TestFolder() + c.fileName;
        ASSERT_TRUE(CopyFileW(CornerbotPath().c_str(), copy.c_str(), FALSE)) << name;
        {
            const test::Process program(copy, L"", ShownAs());
            ASSERT_TRUE(program.Started()) << name;
            const HWND form = WaitForWindow(program, L"TForm1");
            ASSERT_NE(form, nullptr) << name;
            EXPECT_EQ(test::TextOf(form), L"Form1") << name;
            EXPECT_EQ(test::TextOf(GetWindow(form, GW_OWNER)), c.title) << name << ": the taskbar button";

            PostMessageW(ButtonOf(form), BM_CLICK, 0, 0);
            const HWND box = WaitForWindow(program, L"#32770");
            ASSERT_NE(box, nullptr) << name;
            EXPECT_EQ(test::TextOf(box), c.title) << name << ": the message box's caption";
            EXPECT_EQ(test::TextOf(GetDlgItem(box, 0xFFFF)), Utf8ToWide("没有找到Flash，请启动")) << name;
            EXPECT_FALSE(IsWindowEnabled(form)) << name << ": modal";
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(test::WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(form); })) << name;

            PostMessageW(form, WM_CLOSE, 0, 0);
            EXPECT_EQ(program.WaitForExit(ProgramTimeout), ExitCodeZero) << name;
        }
        DeleteFileW(copy.c_str());
    }
}

TEST(ProgramTest, ClosingDuringARunClosesItsMessageBoxAndEndsTheProcess) {
    const test::Process program(CornerbotPath(), L"", ShownAs());
    const HWND form = WaitForWindow(program, L"TForm1");
    ASSERT_NE(form, nullptr);
    PostMessageW(ButtonOf(form), BM_CLICK, 0, 0);
    const HWND box = WaitForWindow(program, L"#32770");
    ASSERT_NE(box, nullptr);
    // The run is inside the message box; nobody presses its OK.
    PostMessageW(GetWindow(form, GW_OWNER), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(ProgramTimeout), ExitCodeZero);
}

TEST(ProgramTest, OpensAsTheProcessWasAskedToShowIt) {
    struct Case {
        const char* name;
        WORD showWindow;
        bool maximised;
        bool minimised;
    };
    const Case cases[] = {
        {"normal", SW_SHOWNORMAL, false, false},
        {"default", SW_SHOWDEFAULT, false, false},
        {"maximised", SW_SHOWMAXIMIZED, true, false},
        {"minimised without activation", SW_SHOWMINNOACTIVE, false, true},
        {"minimised", SW_SHOWMINIMIZED, false, true},
        {"minimise", SW_MINIMIZE, false, true},
        {"minimised even when hung", SW_FORCEMINIMIZE, false, true},
    };
    for (const Case& c : cases) {
        const test::Process program(CornerbotPath(), L"", ShownAs(c.showWindow));
        const HWND application = WaitForWindow(program, L"TApplication");
        ASSERT_NE(application, nullptr) << c.name;
        const HWND form = test::FindTopLevelWindow(program.Id(), L"TForm1");
        ASSERT_NE(form, nullptr) << c.name;
        EXPECT_TRUE(test::WaitUntil([&] {
            return IsZoomed(form) == c.maximised && IsIconic(application) == c.minimised &&
                   IsWindowVisible(form) == !c.minimised;
        })) << c.name;
        if (!c.maximised && !c.minimised) {
            RECT outer;
            GetWindowRect(form, &outer);
            EXPECT_EQ(outer.left, 211) << c.name;
            EXPECT_EQ(outer.top, 125) << c.name;
        }
        if (c.minimised) {
            PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
            EXPECT_TRUE(test::WaitUntil([&] { return IsWindowVisible(form) && !IsIconic(application); }))
                << c.name << ": restored by its taskbar button";
        }
        PostMessageW(form, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(ProgramTimeout), ExitCodeZero) << c.name;
    }
}

// MAINICON as the program file holds it: one image, 32 × 32, 16 colours.
TEST(ProgramTest, MainIconIsOneImageOfThirtyTwoPixelsInSixteenColours) {
#pragma pack(push, 2)
    struct IconDirectoryEntry {
        BYTE width;
        BYTE height;
        BYTE colorCount;
        BYTE reserved;
        WORD planes;
        WORD bitCount;
        DWORD bytesInResource;
        WORD id;
    };
    struct IconDirectory {
        WORD reserved;
        WORD type;
        WORD count;
        IconDirectoryEntry entries[1];
    };
#pragma pack(pop)
    const HMODULE module = LoadLibraryExW(CornerbotPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const HRSRC resource = FindResourceW(module, L"MAINICON", RT_GROUP_ICON);
    ASSERT_NE(resource, nullptr);
    const auto* directory = static_cast<const IconDirectory*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->type, 1);
    ASSERT_EQ(directory->count, 1);
    EXPECT_EQ(directory->entries[0].width, 32);
    EXPECT_EQ(directory->entries[0].height, 32);
    EXPECT_EQ(directory->entries[0].colorCount, 16);
    EXPECT_EQ(directory->entries[0].bitCount, 4);
    FreeLibrary(module);
}

// A second copy in the same session, under its own name or another: a box
// of its own and a non-zero exit, with the first copy left as it was.
TEST(ProgramTest, ASecondCopyShowsItsMessageAndEndsWhileTheFirstGoesOn) {
    constexpr std::optional<DWORD> AlreadyRunning{2};
    const test::Process first(CornerbotPath(), L"", ShownAs());
    const HWND form = WaitForWindow(first, L"TForm1");
    ASSERT_NE(form, nullptr);

    struct Case {
        const wchar_t* fileName;  // nullptr: the first copy's own file
        const wchar_t* title;
    };
    const Case cases[] = {
        {nullptr, L"cornerbot"},
        {L"MYBOT.EXE", L"Mybot"},
    };
    for (const Case& c : cases) {
        const std::wstring path = c.fileName == nullptr ? CornerbotPath() : TestFolder() + c.fileName;
        const std::string name = WideToUtf8(path);
        if (c.fileName != nullptr) {
            ASSERT_TRUE(CopyFileW(CornerbotPath().c_str(), path.c_str(), FALSE)) << name;
        }
        {
            const test::Process second(path, L"", ShownAs());
            ASSERT_TRUE(second.Started()) << name;
            const std::optional<test::MessageBoxSeen> box =
                test::WaitForMessageBox(second.Id(), ProgramTimeout);
            ASSERT_TRUE(box) << name;
            EXPECT_EQ(box->caption, c.title) << name;
            EXPECT_EQ(box->text, Utf8ToWide("cornerbot已在运行")) << name;
            EXPECT_EQ(GetWindow(box->box, GW_OWNER), nullptr) << name;
            EXPECT_EQ(GetWindowLongPtrW(box->box, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << name;
            EXPECT_EQ(test::FindTopLevelWindow(second.Id(), L"TForm1"), nullptr) << name;
            EXPECT_EQ(test::FindTopLevelWindow(second.Id(), L"TApplication"), nullptr) << name;
            // The first copy shows nothing new and is not disabled by the box.
            EXPECT_FALSE(test::WaitForMessageBox(first.Id(), std::chrono::milliseconds(0))) << name;
            EXPECT_TRUE(IsWindowEnabled(form)) << name;
            test::PressOk(*box);
            EXPECT_EQ(second.WaitForExit(ProgramTimeout), AlreadyRunning) << name;
        }
        if (c.fileName != nullptr) {
            DeleteFileW(path.c_str());
        }

        // The first copy still answers and runs: Go with no game gives its message.
        ASSERT_TRUE(IsWindowVisible(form)) << name;
        PostMessageW(ButtonOf(form), BM_CLICK, 0, 0);
        const std::optional<test::MessageBoxSeen> message =
            test::WaitForMessageBox(first.Id(), ProgramTimeout);
        ASSERT_TRUE(message) << name;
        EXPECT_EQ(message->text, Utf8ToWide("没有找到Flash，请启动")) << name;
        test::PressOk(*message);
        EXPECT_TRUE(test::WaitUntil([&] { return !IsWindow(message->box) && IsWindowEnabled(form); }))
            << name;
    }
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(ProgramTimeout), ExitCodeZero);
}

// Once a copy has ended, the next one starts as the only one, however the
// one before ended.
TEST(ProgramTest, ACopyStartedAfterTheOneBeforeHasEndedOpensItsWindow) {
    for (int copy = 0; copy < 3; ++copy) {
        const test::Process program(CornerbotPath(), L"", ShownAs());
        const HWND form = WaitForWindow(program, L"TForm1");
        ASSERT_NE(form, nullptr) << "copy " << copy;
        EXPECT_FALSE(test::WaitForMessageBox(program.Id(), std::chrono::milliseconds(0))) << "copy " << copy;
        if (copy == 1) {
            // Ended by force: the system lets go of what it held.
            continue;
        }
        PostMessageW(form, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(ProgramTimeout), ExitCodeZero) << "copy " << copy;
    }
}

}  // namespace
}  // namespace cornerbot

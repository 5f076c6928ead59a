// A start that fails says why in the system's own words. The failure that a
// test can cause cheaply: a class of cornerbot's name that another window
// procedure has registered in the process first.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/app_host_win.h"
#include "app/application_win.h"
#include "win32/error_win.h"

namespace cornerbot {
namespace {

// A class that sends its windows to DefWindowProcW, for the case's life.
class ForeignClass {
public:
    explicit ForeignClass(const wchar_t* name) : name_(name) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = name;
        registered_ = RegisterClassExW(&windowClass) != 0;
    }
    ForeignClass(const ForeignClass&) = delete;
    ForeignClass& operator=(const ForeignClass&) = delete;
    ~ForeignClass() {
        if (registered_) {
            UnregisterClassW(name_, GetModuleHandleW(nullptr));
        }
    }

    bool Registered() const { return registered_; }

private:
    const wchar_t* name_;
    bool registered_ = false;
};

struct ForeignClassCase {
    const wchar_t* className;
    const char* what;
};

const ForeignClassCase ForeignClassCases[] = {
    {L"TApplication", "cannot register the application window class"},
    {L"TForm1", "cannot register the main window class"},
};

TEST(StartUp, FailsWithTheSystemsTextWhenAClassOfItsNameGoesToAnotherProcedure) {
    for (const ForeignClassCase& foreignCase : ForeignClassCases) {
        SCOPED_TRACE(foreignCase.what);
        const ForeignClass foreign(foreignCase.className);
        ASSERT_TRUE(foreign.Registered());
        try {
            TApplication application(L"Cornerbot");
            const AppHost host(application);
            ADD_FAILURE() << "the main window was made";
        } catch (const Win32Error& error) {
            EXPECT_EQ(error.code().value(), ERROR_CLASS_ALREADY_EXISTS);
            EXPECT_EQ(std::string(error.what()),
                      std::string(foreignCase.what) + ": " + SystemMessage(ERROR_CLASS_ALREADY_EXISTS));
        }
    }
}

}  // namespace
}  // namespace cornerbot

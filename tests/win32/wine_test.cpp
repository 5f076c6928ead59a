// Whether the program runs under Wine, as Wine's own ntdll tells.

#include "win32/wine_win.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace cornerbot {
namespace {

TEST(RunningUnderWineTest, AgreesWithNtdll) {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    ASSERT_NE(ntdll, nullptr);
    EXPECT_EQ(RunningUnderWine(), GetProcAddress(ntdll, "wine_get_version") != nullptr);
}

}  // namespace
}  // namespace cornerbot

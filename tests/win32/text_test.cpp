// UTF-8 and UTF-16 text converted either way, as the program's texts and
// the system's are.

#include "win32/text_win.h"

#include <gtest/gtest.h>

namespace cornerbot {
namespace {

TEST(Utf8ToWideTest, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        const wchar_t* utf16;
    };
    const Case cases[] = {
        {"", L""},
        {"Go", L"Go"},
        {"没有找到Flash，请启动", L"\u6CA1\u6709\u627E\u5230Flash\uFF0C\u8BF7\u542F\u52A8"},
        {"找不到！", L"\u627E\u4E0D\u5230\uFF01"},
        {"4 6 5 7", L"4 6 5 7"},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(WideToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf8ToWideTest, IllFormedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b"),
              L"a\uFFFDb");
}

}  // namespace
}  // namespace cornerbot

#include "tools/practice_game/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cornerbot::practice {
namespace {

using Arguments = std::vector<std::string>;
using ::testing::HasSubstr;

TEST(ParseOptions, WithoutArgumentsGivesTheDefaults) {
    const TParsedOptions parsed = ParseOptions({});
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Seed, 1u);
    EXPECT_FALSE(parsed.Options.Moves);
    EXPECT_EQ(parsed.Options.X, 940);
    EXPECT_EQ(parsed.Options.Y, 60);
    EXPECT_EQ(parsed.Options.BoardFile, "");
    EXPECT_FALSE(parsed.Options.Hard);
    EXPECT_EQ(parsed.Options.LogFile, "");
    EXPECT_FALSE(parsed.Options.FreezeAfter);
    EXPECT_FALSE(parsed.Options.StopPaintingAfter);
    EXPECT_FALSE(parsed.Options.Wander);
    EXPECT_FALSE(parsed.Options.Help);
}

TEST(ParseOptions, ReadsEveryOption) {
    const TParsedOptions parsed =
        ParseOptions({"--hard", "--log", "game log.txt", "--seed", "18446744073709551615", "--pos",
                      "-1600,25", "--moves", "0", "--board", "board.txt", "--freeze-after", "3",
                      "--stop-painting-after", "2", "--wander", "20,2,900"});
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Seed, 18446744073709551615u);
    EXPECT_EQ(parsed.Options.Moves, 0);
    EXPECT_EQ(parsed.Options.X, -1600);
    EXPECT_EQ(parsed.Options.Y, 25);
    EXPECT_EQ(parsed.Options.BoardFile, "board.txt");
    EXPECT_TRUE(parsed.Options.Hard);
    EXPECT_EQ(parsed.Options.LogFile, "game log.txt");
    EXPECT_EQ(parsed.Options.FreezeAfter, 3);
    EXPECT_EQ(parsed.Options.StopPaintingAfter, 2);
    EXPECT_EQ(parsed.Options.Wander, (TOptions::TWander{20, 2, 900}));
    EXPECT_FALSE(parsed.Options.Help);
}

TEST(ParseOptions, ReadsTheWanderAtItsBounds) {
    struct TCase {
        const char* value;
        TOptions::TWander wander;
    };
    const TCase cases[] = {
        {"1,1,1", {1, 1, 1}},           {"200,1000,60000", {200, 1000, 60000}},
        {"020,002,0900", {20, 2, 900}}, {"-200,1,1", {-200, 1, 1}},
        {"-1,2,900", {-1, 2, 900}},
    };
    for (const TCase& c : cases) {
        const TParsedOptions parsed = ParseOptions({"--wander", c.value});
        ASSERT_EQ(parsed.Error, "") << c.value;
        EXPECT_EQ(parsed.Options.Wander, c.wander) << c.value;
    }
}

TEST(ParseOptions, ReadsNumbers) {
    struct TCase {
        Arguments arguments;
        std::uint64_t seed;
        std::optional<int> moves;
        int x;
        int y;
    };
    const TCase cases[] = {
        {{"--seed", "0"}, 0, std::nullopt, 940, 60},
        {{"--seed", "007"}, 7, std::nullopt, 940, 60},
        {{"--moves", "2147483647"}, 1, 2147483647, 940, 60},
        {{"--moves", "00"}, 1, 0, 940, 60},
        {{"--pos", "-0,-0"}, 1, std::nullopt, 0, 0},
        {{"--pos", "0,0"}, 1, std::nullopt, 0, 0},
        {{"--pos", "1200,-30"}, 1, std::nullopt, 1200, -30},
        // The window's far corner at the last 16-bit coordinate, and the first.
        {{"--pos", "32447,32375"}, 1, std::nullopt, 32447, 32375},
        {{"--pos", "-32768,-32768"}, 1, std::nullopt, -32768, -32768},
    };
    for (const TCase& c : cases) {
        const TParsedOptions parsed = ParseOptions(c.arguments);
        ASSERT_EQ(parsed.Error, "") << c.arguments[0] << " " << c.arguments[1];
        EXPECT_EQ(parsed.Options.Seed, c.seed) << c.arguments[1];
        EXPECT_EQ(parsed.Options.Moves, c.moves) << c.arguments[1];
        EXPECT_EQ(parsed.Options.X, c.x) << c.arguments[1];
        EXPECT_EQ(parsed.Options.Y, c.y) << c.arguments[1];
    }
}

const std::string WanderNeeds =
    "--wander needs STEP,EVERY,FOR: whole numbers, STEP from -200 to 200 but 0, EVERY from 1 to 1000, FOR "
    "from "
    "1 to 60000, not ";

TEST(ParseOptions, NamesWhatIsWrong) {
    struct TCase {
        Arguments arguments;
        std::string error;
    };
    const TCase cases[] = {
        {{"--speed", "3"}, "unknown option '--speed'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--hlep"}, "unknown option '--hlep'"},
        {{"--a\tb"}, "unknown option '--a\\x09b'"},
        {{"b\x1B[2Jc"}, "unexpected argument 'b\\x1B[2Jc'"},
        {{"board.txt"}, "unexpected argument 'board.txt'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--log", "--hard"}, "--log needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--seed", "12x"}, "--seed needs a whole number from 0 to 18446744073709551615, not '12x'"},
        {{"--seed", "+5"}, "--seed needs a whole number from 0 to 18446744073709551615, not '+5'"},
        {{"--seed", ""}, "--seed needs a whole number from 0 to 18446744073709551615, not ''"},
        {{"--moves", "-1"}, "--moves needs a whole number from 0 to 2147483647, not '-1'"},
        {{"--moves", "-0"}, "--moves needs a whole number from 0 to 2147483647, not '-0'"},
        {{"--moves", "4294967296"}, "--moves needs a whole number from 0 to 2147483647, not '4294967296'"},
        {{"--moves", "2147483648"}, "--moves needs a whole number from 0 to 2147483647, not '2147483648'"},
        {{"--moves", "five"}, "--moves needs a whole number from 0 to 2147483647, not 'five'"},
        {{"--pos", "940"}, "--pos needs a screen point X,Y of two whole numbers, not '940'"},
        {{"--pos", "940,"}, "--pos needs a screen point X,Y of two whole numbers, not '940,'"},
        {{"--pos", ",60"}, "--pos needs a screen point X,Y of two whole numbers, not ',60'"},
        {{"--pos", "940, 60"}, "--pos needs a screen point X,Y of two whole numbers, not '940, 60'"},
        {{"--pos", "940,60,1"}, "--pos needs a screen point X,Y of two whole numbers, not '940,60,1'"},
        // CW_USEDEFAULT, and a window that would reach past 16-bit coordinates.
        {{"--pos", "-2147483648,60"},
         "--pos needs X from -32768 to 32447 and Y from -32768 to 32375, not '-2147483648,60'"},
        {{"--pos", "940,-2147483648"},
         "--pos needs X from -32768 to 32447 and Y from -32768 to 32375, not '940,-2147483648'"},
        {{"--pos", "-32769,60"},
         "--pos needs X from -32768 to 32447 and Y from -32768 to 32375, not '-32769,60'"},
        {{"--pos", "32448,60"},
         "--pos needs X from -32768 to 32447 and Y from -32768 to 32375, not '32448,60'"},
        {{"--pos", "940,32376"},
         "--pos needs X from -32768 to 32447 and Y from -32768 to 32375, not '940,32376'"},
        {{"--freeze-after"}, "--freeze-after needs a value"},
        {{"--freeze-after", "-1"}, "--freeze-after needs a whole number from 0 to 2147483647, not '-1'"},
        {{"--freeze-after", "2147483648"},
         "--freeze-after needs a whole number from 0 to 2147483647, not '2147483648'"},
        {{"--freeze-after", "1", "--freeze-after", "2"}, "--freeze-after is given twice"},
        {{"--freeze-after", "-0"}, "--freeze-after needs a whole number from 0 to 2147483647, not '-0'"},
        {{"--stop-painting-after"}, "--stop-painting-after needs a value"},
        {{"--stop-painting-after", "-0"},
         "--stop-painting-after needs a whole number from 0 to 2147483647, not '-0'"},
        {{"--stop-painting-after", "2147483648"},
         "--stop-painting-after needs a whole number from 0 to 2147483647, not '2147483648'"},
        {{"--stop-painting-after", "1", "--stop-painting-after", "1"},
         "--stop-painting-after is given twice"},
        {{"--wander", "20,2"}, WanderNeeds + "'20,2'"},
        {{"--wander", "20,2,900,1"}, WanderNeeds + "'20,2,900,1'"},
        {{"--wander", "0,2,900"}, WanderNeeds + "'0,2,900'"},
        {{"--wander", "-0,2,900"}, WanderNeeds + "'-0,2,900'"},
        {{"--wander", "201,2,900"}, WanderNeeds + "'201,2,900'"},
        {{"--wander", "-201,2,900"}, WanderNeeds + "'-201,2,900'"},
        {{"--wander", "20,0,900"}, WanderNeeds + "'20,0,900'"},
        {{"--wander", "20,1001,900"}, WanderNeeds + "'20,1001,900'"},
        {{"--wander", "20,2,0"}, WanderNeeds + "'20,2,0'"},
        {{"--wander", "20,2,60001"}, WanderNeeds + "'20,2,60001'"},
        {{"--wander", "20,,900"}, WanderNeeds + "'20,,900'"},
        {{"--wander", "20, 2,900"}, WanderNeeds + "'20, 2,900'"},
        {{"--wander", ""}, WanderNeeds + "''"},
        {{"--wander"}, "--wander needs a value"},
        {{"--seed", "1\n2"}, "--seed needs a whole number from 0 to 18446744073709551615, not '1\\x0A2'"},
        {{"--moves", "\xFF"}, "--moves needs a whole number from 0 to 2147483647, not '\\xFF'"},
        // An error before --help is still an error.
        {{"--seed", "x", "--help"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"--board", ""}, "--board needs a file name"},
        {{"--log", ""}, "--log needs a file name"},
        {{"--hard", "--hard"}, "--hard is given twice"},
        {{"--seed", "1", "--moves", "2", "--seed", "3"}, "--seed is given twice"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ParseOptions(c.arguments).Error, c.error) << c.arguments[0];
    }
}

TEST(ParseOptions, HelpAsksForTheUsageWhateverFollows) {
    const Arguments cases[] = {
        {"--help"}, {"-h"}, {"--seed", "3", "--help"}, {"-h", "--no-such-option"}, {"--help", "--help"},
    };
    for (const Arguments& arguments : cases) {
        const TParsedOptions parsed = ParseOptions(arguments);
        EXPECT_EQ(parsed.Error, "") << arguments.back();
        EXPECT_TRUE(parsed.Options.Help) << arguments.back();
    }
    // As a value, it is the option's value.
    const TParsedOptions logged = ParseOptions({"--board", "-h"});
    EXPECT_FALSE(logged.Options.Help);
    EXPECT_EQ(logged.Options.BoardFile, "-h");
}

TEST(Quoted, EscapesControlCharactersAndBytesThatAreNotUtf8) {
    struct TCase {
        std::string text;
        std::string quoted;
    };
    const TCase cases[] = {
        {"", "''"},
        {"board.txt", "'board.txt'"},
        {"C:\\games\\my board.txt", "'C:\\games\\my board.txt'"},
        {"找不到！", "'找不到！'"},
        {"\xF0\x9F\x98\x80 4 bytes", "'\xF0\x9F\x98\x80 4 bytes'"},
        {"a\tb\r\n", R"('a\x09b\x0D\x0A')"},
        {std::string("nul\0here", 8), "'nul\\x00here'"},
        {"\x1B[31mred", "'\\x1B[31mred'"},
        {"del\x7F", "'del\\x7F'"},
        // C1 controls are well-formed UTF-8, and still controls.
        {"next\xC2\x85line", "'next\\xC2\\x85line'"},
        {"\xC2\xA0nbsp", "'\xC2\xA0nbsp'"},
        // A lone continuation byte, a lead byte cut short, an overlong
        // slash, a surrogate, a code point above U+10FFFF, a byte no UTF-8 has.
        {"\x80", "'\\x80'"},
        {"\xE6\x89", "'\\xE6\\x89'"},
        {"\xE6\x89x", "'\\xE6\\x89x'"},
        {"\xC0\xAF", "'\\xC0\\xAF'"},
        {"\xED\xA0\x80", R"('\xED\xA0\x80')"},
        {"\xF4\x90\x80\x80", R"('\xF4\x90\x80\x80')"},
        {"\xFF", "'\\xFF'"},
        {"\xE6\x89\xBE", "'\xE6\x89\xBE'"},
        // Characters that show nothing, or turn the text after them around:
        // a byte-order mark, a zero-width space, a right-to-left override.
        {"\xEF\xBB\xBF"
         "1",
         R"('\xEF\xBB\xBF1')"},
        {"a\xE2\x80\x8B"
         "b",
         R"('a\xE2\x80\x8Bb')"},
        {"txt.\xE2\x80\xAE"
         "exe",
         R"('txt.\xE2\x80\xAEexe')"},
        // Their neighbours are ordinary characters.
        {"\xE2\x80\x90-\xE2\x81\xB0", "'\xE2\x80\x90-\xE2\x81\xB0'"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
    }
}

TEST(ParseOptions, TheUsageNamesEveryOption) {
    for (const char* option : {"--seed N", "--moves N", "--pos X,Y", "--board FILE", "--hard", "--log FILE",
                               "--freeze-after N", "--stop-painting-after N", "-h, --help"}) {
        EXPECT_THAT(std::string(Usage), HasSubstr(option));
    }
}

constexpr const char* GoodBoard =
    "1234123412\n"
    "2341234123\n"
    "3412341234\n"
    "4123412341\n"
    "1111111111\n"
    "2222222222\n"
    "3333333333\n"
    "4444444444\n"
    "1212121212\n"
    "4343434343\n";

TEST(ParseBoardText, ReadsTheKindsRowByRow) {
    const TParsedBoard parsed = ParseBoardText(GoodBoard);
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(KindAt(parsed.Kinds, {1, 1}), 1);
    EXPECT_EQ(KindAt(parsed.Kinds, {4, 1}), 4);
    EXPECT_EQ(KindAt(parsed.Kinds, {10, 2}), 3);
    EXPECT_EQ(KindAt(parsed.Kinds, {1, 4}), 4);
    EXPECT_EQ(KindAt(parsed.Kinds, {7, 7}), 3);
    EXPECT_EQ(KindAt(parsed.Kinds, {1, 10}), 4);
    EXPECT_EQ(KindAt(parsed.Kinds, {10, 10}), 3);
}

TEST(ParseBoardText, TakesCrLfAndAMissingLastLineEnd) {
    std::string crlf;
    for (const char c : std::string(GoodBoard)) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    std::string unended(GoodBoard);
    unended.pop_back();
    // As Notepad saves it: a byte-order mark first.
    const std::string marked = "\xEF\xBB\xBF" + crlf;
    const TKinds expected = ParseBoardText(GoodBoard).Kinds;
    for (const std::string& text : {crlf, unended, marked}) {
        const TParsedBoard parsed = ParseBoardText(text);
        EXPECT_EQ(parsed.Error, "");
        EXPECT_EQ(parsed.Kinds, expected);
    }
}

TEST(ParseBoardText, NamesTheLineAtFault) {
    const std::string good(GoodBoard);
    const std::string nineLines = good.substr(0, 99);
    struct TCase {
        std::string text;
        std::string error;
    };
    const TCase cases[] = {
        {"", "the file is empty"},
        {nineLines, "9 lines where a board needs 10"},
        {good + "1234123412\n", "line 11: a board has only 10 lines"},
        {good + "\n", "line 11: a board has only 10 lines"},
        {"123412341\n" + good.substr(11), "line 1: 9 characters where a row needs 10 digits"},
        {good.substr(0, 44) + "12341234123\n" + good.substr(55),
         "line 5: 11 characters where a row needs 10 digits"},
        {good.substr(0, 22) + "34123 1234\n" + good.substr(33),
         "line 3, column 6: ' ' is not a tile kind 1 to 4"},
        {good.substr(0, 33) + "0123412341\n" + good.substr(44),
         "line 4, column 1: '0' is not a tile kind 1 to 4"},
        {good.substr(0, 99) + "434343434x\n", "line 10, column 10: 'x' is not a tile kind 1 to 4"},
        {good.substr(0, 55) + "5222222222\n" + good.substr(66),
         "line 6, column 1: '5' is not a tile kind 1 to 4"},
        {good.substr(0, 55) + "\n" + good.substr(55), "line 6: 0 characters where a row needs 10 digits"},
        // What is not a digit shows as a whole character, or as an escaped byte.
        {good.substr(0, 11) +
             "23412\xC3\xA9"
             "123\n" +
             good.substr(22),
         "line 2, column 6: '\xC3\xA9' is not a tile kind 1 to 4"},
        {good.substr(0, 11) +
             "23412\xE9"
             "123x\n" +
             good.substr(22),
         "line 2, column 6: '\\xE9' is not a tile kind 1 to 4"},
        {good.substr(0, 11) + "2341\t41231\n" + good.substr(22),
         "line 2, column 5: '\\x09' is not a tile kind 1 to 4"},
        {good.substr(0, 11) +
             std::string("2\0"
                         "41234123\n",
                         11) +
             good.substr(22),
         "line 2, column 2: '\\x00' is not a tile kind 1 to 4"},
        // A byte-order mark anywhere but first, and a file that is nothing else.
        {good.substr(0, 11) + "\xEF\xBB\xBF" + good.substr(11),
         R"(line 2, column 1: '\xEF\xBB\xBF' is not a tile kind 1 to 4)"},
        {"\xEF\xBB\xBF", "the file is empty"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ParseBoardText(c.text).Error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace cornerbot::practice

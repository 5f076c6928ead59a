#include "vision/hue.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ios>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/support/plain_double_hue.h"
#include "vision/extended.h"

namespace cornerbot {
namespace {

constexpr std::uint32_t ColorCount = 1u << 24;

struct Rgb {
    int red, green, blue;
};

TColor ColorOf(Rgb rgb) {
    return MakeColor(rgb.red, rgb.green, rgb.blue);
}

// The same formulas with every intermediate result rounded to double, the
// product H × 100 included.
int PlainDoubleHueIndex(TColor color) {
    const std::optional<double> hue = test::PlainDoubleHue(
        (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
    if (!hue) {
        return 0;
    }
    const volatile double hundredfold = *hue * 100;
    return static_cast<int>(std::nearbyint(hundredfold));
}

struct HueCase {
    Rgb rgb;
    int hueIndex;
    TTileKind kind;
};

void PrintTo(const HueCase& c, std::ostream* os) {
    *os << '(' << c.rgb.red << ", " << c.rgb.green << ", " << c.rgb.blue << ')';
}

class HueTableTest : public testing::TestWithParam<HueCase> {};

TEST_P(HueTableTest, HueIndexAndKind) {
    const HueCase& c = GetParam();
    EXPECT_EQ(HueIndex(ColorOf(c.rgb)), c.hueIndex);
    EXPECT_EQ(TileKindOf(ColorOf(c.rgb)), c.kind);
}

INSTANTIATE_TEST_SUITE_P(RangesAndFormulas,
                         HueTableTest,
                         testing::Values(HueCase{{0, 0, 0}, 0, 0},
                                         HueCase{{128, 128, 128}, 0, 0},
                                         HueCase{{255, 255, 255}, 0, 0},
                                         HueCase{{255, 0, 0}, 0, 0},
                                         HueCase{{1, 0, 0}, 0, 0},
                                         HueCase{{255, 0, 1}, 100, 3},
                                         HueCase{{255, 0, 84}, 95, 3},
                                         HueCase{{255, 0, 85}, 94, 0},
                                         HueCase{{255, 114, 0}, 7, 0},
                                         HueCase{{255, 115, 0}, 8, 1},
                                         HueCase{{255, 170, 0}, 11, 1},
                                         HueCase{{255, 221, 0}, 14, 1},
                                         HueCase{{255, 222, 0}, 15, 0},
                                         HueCase{{255, 255, 0}, 17, 0},
                                         HueCase{{59, 255, 0}, 29, 0},
                                         HueCase{{58, 255, 0}, 30, 2},
                                         HueCase{{0, 255, 0}, 33, 2},
                                         HueCase{{0, 255, 48}, 36, 2},
                                         HueCase{{0, 255, 49}, 37, 0},
                                         HueCase{{0, 255, 255}, 50, 0},
                                         HueCase{{0, 141, 255}, 57, 0},
                                         HueCase{{0, 140, 255}, 58, 4},
                                         HueCase{{0, 34, 255}, 64, 4},
                                         HueCase{{0, 33, 255}, 65, 0},
                                         HueCase{{0, 0, 255}, 67, 0},
                                         HueCase{{255, 0, 255}, 83, 0},
                                         HueCase{{2, 1, 0}, 8, 1},
                                         HueCase{{255, 245, 230}, 10, 1}));

TEST(HueTest, InvalidColorReadsAsWhite) {
    EXPECT_EQ(ColorToHue(InvalidColor), 0.0);
    EXPECT_EQ(HueIndex(InvalidColor), 0);
    EXPECT_EQ(TileKindOf(InvalidColor), 0);
}

TEST(HueTest, HighByteIsIgnored) {
    for (const TColor color : {MakeColor(255, 170, 0), MakeColor(0, 140, 255), MakeColor(132, 32, 65)}) {
        EXPECT_EQ(HueIndex(color | 0xFF000000), HueIndex(color));
        EXPECT_EQ(ColorToHue(color | 0x5A000000), ColorToHue(color));
    }
}

TEST(HueTest, HuesOfTheFormulas) {
    EXPECT_EQ(ColorToHue(ColorOf({0, 255, 255})), 0.5);
    EXPECT_EQ(ColorToHue(ColorOf({0, 255, 0})), 1.0 / 3.0);
    EXPECT_EQ(ColorToHue(ColorOf({255, 0, 0})), 0.0);
    EXPECT_NEAR(ColorToHue(ColorOf({255, 0, 1})), 0.99935, 1e-5);
    EXPECT_EQ(ColorToHue(ColorOf({255, 0, 255})), 5.0 / 6.0);
}

struct HalfwayCase {
    Rgb rgb;
    int hueIndex;
    TTileKind kind;
    int plainDoubleHueIndex;
};

void PrintTo(const HalfwayCase& c, std::ostream* os) {
    *os << '(' << c.rgb.red << ", " << c.rgb.green << ", " << c.rgb.blue << ')';
}

class HalfwayTest : public testing::TestWithParam<HalfwayCase> {};

// Colours whose exact hue × 100 lies half-way between two integers, where the
// extended-precision steps decide the index.
TEST_P(HalfwayTest, ExtendedPrecisionDecides) {
    const HalfwayCase& c = GetParam();
    const TColor color = ColorOf(c.rgb);
    EXPECT_EQ(HueIndex(color), c.hueIndex);
    EXPECT_EQ(TileKindOf(color), c.kind);
    EXPECT_EQ(PlainDoubleHueIndex(color), c.plainDoubleHueIndex);
}

INSTANTIATE_TEST_SUITE_P(EdgesOfTheRanges,
                         HalfwayTest,
                         testing::Values(HalfwayCase{{20, 9, 0}, 7, 0, 8},
                                         HalfwayCase{{44, 33, 24}, 8, 1, 8},
                                         HalfwayCase{{4, 3, 0}, 12, 1, 12},
                                         HalfwayCase{{100, 87, 0}, 14, 1, 14},
                                         HalfwayCase{{103, 90, 3}, 15, 0, 14},
                                         HalfwayCase{{23, 100, 0}, 29, 0, 30},
                                         HalfwayCase{{155, 232, 132}, 30, 2, 30},
                                         HalfwayCase{{0, 100, 19}, 36, 2, 36},
                                         HalfwayCase{{0, 4, 1}, 38, 0, 38},
                                         HalfwayCase{{0, 33, 60}, 57, 0, 58},
                                         HalfwayCase{{0, 11, 20}, 58, 4, 58},
                                         HalfwayCase{{0, 1, 4}, 62, 4, 62},
                                         HalfwayCase{{119, 132, 219}, 64, 4, 64},
                                         HalfwayCase{{0, 13, 100}, 65, 0, 64},
                                         HalfwayCase{{4, 0, 3}, 88, 0, 88},
                                         HalfwayCase{{100, 0, 33}, 94, 0, 94},
                                         HalfwayCase{{132, 32, 65}, 95, 3, 94}));

// Half-way points between two indices of one kind: the kind is the same
// either way, the index still the emulation's.
INSTANTIATE_TEST_SUITE_P(InsideTheRanges,
                         HalfwayTest,
                         testing::Values(HalfwayCase{{230, 30, 60}, 97, 3, 98},
                                         HalfwayCase{{243, 3, 39}, 97, 3, 98},
                                         HalfwayCase{{4, 104, 5}, 33, 2, 34}));

struct HueBitsCase {
    Rgb rgb;
    std::uint64_t hueBits;
};

void PrintTo(const HueBitsCase& c, std::ostream* os) {
    *os << '(' << c.rgb.red << ", " << c.rgb.green << ", " << c.rgb.blue << ')';
}

class HueBitsTest : public testing::TestWithParam<HueBitsCase> {};

// Colours whose raw hue, as the long division first finds it, sits just
// above a tie of two extended values: only the division's nonzero remainder
// rounds it up, and without it H ends one or two units lower or higher in
// its last place. The hue index stays the same, so only the exact bits show
// it. The bits are the x87's.
TEST_P(HueBitsTest, ExactBits) {
    const HueBitsCase& c = GetParam();
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ColorToHue(ColorOf(c.rgb))), c.hueBits)
        << std::hex << "colour 0x" << ColorOf(c.rgb);
}

constexpr auto StickyDivisionCases = std::to_array<HueBitsCase>({
    {{180, 174, 54}, 0x3fc4514514514515},  // red largest
    {{141, 15, 75}, 0x3fed75d75d75d75d},
    {{223, 99, 27}, 0x3faf58d0fac687d7},
    {{75, 126, 0}, 0x3fcdf7df7df7df7d},  // green largest
    {{16, 142, 55}, 0x3fd8a28a28a28a29},
    {{151, 229, 5}, 0x3fccc30c30c30c30},
    {{139, 31, 199}, 0x3fe8c30c30c30c31},  // blue largest
    {{0, 78, 252}, 0x3fe3aebaebaebaeb},
    {{68, 39, 95}, 0x3fe8186186186187},
});

INSTANTIATE_TEST_SUITE_P(StickyDivision, HueBitsTest, testing::ValuesIn(StickyDivisionCases));

TEST(TileKindTest, EveryHueIndex) {
    for (int index = 0; index <= 100; ++index) {
        TTileKind expected = 0;
        if (index >= 8 && index <= 14) {
            expected = 1;
        } else if (index >= 30 && index <= 36) {
            expected = 2;
        } else if (index >= 95) {
            expected = 3;
        } else if (index >= 58 && index <= 64) {
            expected = 4;
        }
        EXPECT_EQ(TileKindOfHueIndex(index), expected) << "hue index " << index;
    }
}

// Against plain double arithmetic, a fixed set of colours changes index, and
// a smaller one kind: all of them colours whose exact hue × 100 is a half.
TEST(HueExhaustiveTest, DiffersFromPlainDoubleWhereExpected) {
    int otherIndex = 0;
    int otherKind = 0;
    for (TColor color = 0; color < ColorCount; ++color) {
        const int exact = HueIndex(color);
        const int plain = PlainDoubleHueIndex(color);
        if (exact != plain) {
            ++otherIndex;
            if (TileKindOfHueIndex(exact) != TileKindOfHueIndex(plain)) {
                ++otherKind;
            }
        }
    }
    EXPECT_EQ(otherIndex, 18587);
    EXPECT_EQ(otherKind, 1309);
}

// TileKindOf skips the emulation wherever it cannot change the kind.
TEST(HueExhaustiveTest, TileKindOfIsTheKindOfTheHueIndex) {
    int mismatches = 0;
    for (TColor color = 0; color < ColorCount && mismatches < 10; ++color) {
        const int index = HueIndex(color);
        if (TileKindOf(color) != TileKindOfHueIndex(index)) {
            ++mismatches;
            ADD_FAILURE() << "colour 0x" << std::hex << color << std::dec << ": kind "
                          << int{TileKindOf(color)} << ", hue index " << index;
        }
    }
}

struct AdditionCase {
    double a;
    double bHigh, bLow;  // b = bHigh + bLow, exact in 64 bits
    double difference;   // (a + b) - a
};

void PrintTo(const AdditionCase& c, std::ostream* os) {
    *os << std::hexfloat << c.a << " + (" << c.bHigh << " + " << c.bLow << ')' << std::defaultfloat;
}

class ExtendedAdditionTest : public testing::TestWithParam<AdditionCase> {};

// Sums at and next to a tie between two extended values. The low bits of b
// fall out of the 128 bits the sum is worked in, and only the bit they leave
// behind tells a sum just off a tie from the tie.
TEST_P(ExtendedAdditionTest, RoundsTheExactSum) {
    using extended::Extended;
    const AdditionCase& c = GetParam();
    const Extended a = Extended::FromDouble(c.a);
    const Extended b = Extended::FromDouble(c.bHigh) + Extended::FromDouble(c.bLow);
    EXPECT_EQ(((a + b) - a).ToDouble(), c.difference);
    EXPECT_EQ(((b + a) - a).ToDouble(), c.difference);
}

constexpr auto StickyAdditionCases = std::to_array<AdditionCase>({
    {1, 0x1p-64, 0x1p-127, 0x1p-63},     // just above the tie: up
    {1, 0x1p-64, -0x1p-127, 0},          // just below it: down
    {1, 0x1p-64, 0, 0},                  // the tie: to the even 1
    {1, 0x3p-64, 0, 0x1p-62},            // the tie: to the even 1 + 2^-62
    {1, -0x1p-65, -0x1p-128, -0x1p-64},  // below 1, where the spacing halves
    {1, -0x1p-65, 0x1p-128, 0},
});

INSTANTIATE_TEST_SUITE_P(StickyBit, ExtendedAdditionTest, testing::ValuesIn(StickyAdditionCases));

TEST(ExtendedTest, RoundsTiesToEven) {
    using extended::Extended;
    // 1 + 2^-64 lies half-way between 1 and the next extended value 1 + 2^-63.
    const Extended one = Extended::FromInteger(1);
    const Extended tie = Extended::FromDouble(std::ldexp(1.0, -64));
    EXPECT_EQ((one + tie - one).ToDouble(), 0.0);
    const Extended aboveTie = Extended::FromDouble(std::ldexp(1.0, -64) + std::ldexp(1.0, -100));
    EXPECT_EQ((one + aboveTie - one).ToDouble(), std::ldexp(1.0, -63));
    // Storing to double: 1 + 2^-53 is a tie between 1 and 1 + 2^-52.
    EXPECT_EQ((one + Extended::FromDouble(std::ldexp(1.0, -53))).ToDouble(), 1.0);
    EXPECT_EQ((one + Extended::FromDouble(3 * std::ldexp(1.0, -53))).ToDouble(), 1.0 + std::ldexp(1.0, -51));
    EXPECT_EQ((Extended::FromInteger(1) / Extended::FromInteger(3)).ToDouble(), 1.0 / 3.0);
    EXPECT_EQ((Extended::FromInteger(2) - Extended::FromInteger(5)).ToDouble(), -3.0);
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && LDBL_MANT_DIG == 64

// The x87 precision control: bits 8 and 9 of the control word.
constexpr std::uint16_t X87Precision64 = 0x37F;
constexpr std::uint16_t X87Precision53 = 0x27F;

class X87ControlWord {
public:
    explicit X87ControlWord(std::uint16_t word) {
        asm volatile("fnstcw %0" : "=m"(saved_));
        asm volatile("fldcw %0" : : "m"(word));
    }
    ~X87ControlWord() { asm volatile("fldcw %0" : : "m"(saved_)); }
    X87ControlWord(const X87ControlWord&) = delete;
    X87ControlWord& operator=(const X87ControlWord&) = delete;

private:
    std::uint16_t saved_ = 0;
};

// The hue on the x87 itself: every operation in long double, rounded to
// double where the value is stored. Valid with the precision control at 64.
double X87Hue(TColor color) {
    const auto red = static_cast<double>(static_cast<long double>(color & 0xFF) / 255.0L);
    const auto green = static_cast<double>(static_cast<long double>((color >> 8) & 0xFF) / 255.0L);
    const auto blue = static_cast<double>(static_cast<long double>((color >> 16) & 0xFF) / 255.0L);
    const double max = red > (green > blue ? green : blue) ? red : (green > blue ? green : blue);
    const double min = red < (green < blue ? green : blue) ? red : (green < blue ? green : blue);
    if (max == min) {
        return 0;
    }
    using L = long double;
    const auto d = static_cast<double>(static_cast<L>(max) - static_cast<L>(min));
    double raw;
    if (red == max) {
        raw = static_cast<double>((static_cast<L>(green) - static_cast<L>(blue)) / static_cast<L>(d));
    } else if (green == max) {
        raw = static_cast<double>((static_cast<L>(blue) - static_cast<L>(red)) / static_cast<L>(d) + 2.0L);
    } else {
        raw = static_cast<double>((static_cast<L>(red) - static_cast<L>(green)) / static_cast<L>(d) + 4.0L);
    }
    auto hue = static_cast<double>(static_cast<L>(raw) / 6.0L);
    if (hue < 0) {
        hue = static_cast<double>(static_cast<L>(hue) + 1.0L);
    }
    return hue;
}

int X87HueIndex(double hue) {
    return static_cast<int>(std::nearbyintl(static_cast<long double>(hue) * 100.0L));
}

struct X87Reference {
    std::vector<double> hues;
    std::vector<std::uint8_t> hueIndices;
};

const X87Reference& Reference() {
    static const X87Reference reference = [] {
        X87ControlWord precision(X87Precision64);
        X87Reference r;
        r.hues.resize(ColorCount);
        r.hueIndices.resize(ColorCount);
        for (TColor color = 0; color < ColorCount; ++color) {
            r.hues[color] = X87Hue(color);
            r.hueIndices[color] = static_cast<std::uint8_t>(X87HueIndex(r.hues[color]));
        }
        return r;
    }();
    return reference;
}

// Checks every colour; reports the first few that differ.
void ExpectAgreesWithReference() {
    const X87Reference& reference = Reference();
    int mismatches = 0;
    for (TColor color = 0; color < ColorCount && mismatches < 10; ++color) {
        const double hue = ColorToHue(color);
        const int index = HueIndex(color);
        if (std::bit_cast<std::uint64_t>(hue) != std::bit_cast<std::uint64_t>(reference.hues[color]) ||
            index != reference.hueIndices[color]) {
            ++mismatches;
            ADD_FAILURE() << "colour 0x" << std::hex << color << std::dec << ": hue " << hue << " index "
                          << index << ", x87 " << reference.hues[color] << " index "
                          << int{reference.hueIndices[color]};
        }
    }
}

TEST(HueExhaustiveTest, AgreesWithX87AtPrecision64) {
    X87ControlWord precision(X87Precision64);
    ExpectAgreesWithReference();
}

// The tables that hold on every host, checked once more on the x87 itself.
TEST(X87Test, TablesAreTheX87s) {
    X87ControlWord precision(X87Precision64);
    for (const HueBitsCase& c : StickyDivisionCases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(X87Hue(ColorOf(c.rgb))), c.hueBits)
            << std::hex << "colour 0x" << ColorOf(c.rgb);
    }
    for (const AdditionCase& c : StickyAdditionCases) {
        using L = long double;
        const volatile L b = static_cast<L>(c.bHigh) + static_cast<L>(c.bLow);
        const volatile L sum = static_cast<L>(c.a) + b;
        EXPECT_EQ(static_cast<double>(sum - static_cast<L>(c.a)), c.difference)
            << c.a << " + " << c.bHigh << " + " << c.bLow;
    }
}

// A new Windows x64 thread starts at 53-bit precision; the result must not
// change with it.
TEST(HueExhaustiveTest, SameWithX87AtPrecision53) {
    Reference();
    X87ControlWord precision(X87Precision53);
    ExpectAgreesWithReference();
}

#else

TEST(HueExhaustiveTest, AgreesWithX87AtPrecision64) {
    GTEST_SKIP() << "this compiler has no x87 extended-precision long double";
}

#endif

}  // namespace
}  // namespace cornerbot

#include "tools/practice_game/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "vision/hue.h"

namespace cornerbot::practice {
namespace {

struct TRange {
    int low;
    int high;
};

// The hue indices that give each kind.
constexpr std::array<TRange, 4> Ranges{TRange{8, 14}, TRange{30, 36}, TRange{95, 100}, TRange{58, 64}};

int Red(TColor color) {
    return static_cast<int>(color & 0xFF);
}
int Green(TColor color) {
    return static_cast<int>(color >> 8 & 0xFF);
}
int Blue(TColor color) {
    return static_cast<int>(color >> 16 & 0xFF);
}
int Largest(TColor color) {
    return std::max({Red(color), Green(color), Blue(color)});
}
int Smallest(TColor color) {
    return std::min({Red(color), Green(color), Blue(color)});
}

// Whether the exact hue × 100 of the colour lies half-way between two
// integers. With the channel bytes r, g, b, the largest M and the smallest m,
// the hue is (n / (M − m)) / 6 of a turn, n being the formula's numerator
// plus 2 (M − m) or 4 (M − m) for green or blue and a whole turn when negative,
// so 200 × hue = 100 n / (3 (M − m)) must be an odd integer.
bool HueIsHalfWay(TColor color) {
    const int r = Red(color), g = Green(color), b = Blue(color);
    const int d = Largest(color) - Smallest(color);
    if (d == 0) {
        return false;
    }
    int n = r == Largest(color) ? g - b : g == Largest(color) ? b - r + 2 * d : r - g + 4 * d;
    if (n < 0) {
        n += 6 * d;
    }
    return 100 * n % (3 * d) == 0 && 100 * n / (3 * d) % 2 == 1;
}

TEST(HueIsHalfWay, KnowsTheHalfWayColours) {
    EXPECT_TRUE(HueIsHalfWay(MakeColor(4, 3, 0)));       // 12.5
    EXPECT_TRUE(HueIsHalfWay(MakeColor(20, 9, 0)));      // 7.5
    EXPECT_TRUE(HueIsHalfWay(MakeColor(132, 32, 65)));   // 94.5
    EXPECT_TRUE(HueIsHalfWay(MakeColor(0, 13, 100)));    // 64.5
    EXPECT_FALSE(HueIsHalfWay(MakeColor(255, 170, 0)));  // 11.11…
    EXPECT_FALSE(HueIsHalfWay(MakeColor(0, 255, 0)));    // 33.33…
    EXPECT_FALSE(HueIsHalfWay(MakeColor(255, 0, 0)));    // 0
    EXPECT_FALSE(HueIsHalfWay(MakeColor(9, 9, 9)));      // no hue
}

TEST(NormalPalette, FourColoursAKindWellInsideItsHueRange) {
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        const auto shades = NormalPalette().Shades[kind - 1];
        EXPECT_EQ(shades.size(), 4u);
        const TRange range = Ranges[kind - 1];
        for (const TColor color : shades) {
            EXPECT_EQ(TileKindOf(color), kind) << std::hex << color;
            EXPECT_GT(HueIndex(color), range.low) << std::hex << color;
            EXPECT_LT(HueIndex(color), range.high) << std::hex << color;
        }
    }
}

TEST(NormalPalette, AKindsColoursDifferInLightnessAndSaturation) {
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        const auto shades = NormalPalette().Shades[kind - 1];
        const auto lightness = [](TColor color) { return Largest(color) + Smallest(color); };
        const auto chroma = [](TColor color) { return Largest(color) - Smallest(color); };
        const auto [darkest, lightest] = std::minmax_element(
            shades.begin(), shades.end(), [&](TColor a, TColor b) { return lightness(a) < lightness(b); });
        const auto [greyest, fullest] = std::minmax_element(
            shades.begin(), shades.end(), [&](TColor a, TColor b) { return chroma(a) < chroma(b); });
        EXPECT_GE(lightness(*lightest) - lightness(*darkest), 150) << "kind " << kind;
        EXPECT_GE(chroma(*fullest) - chroma(*greyest), 100) << "kind " << kind;
    }
}

TEST(HardPalette, EveryColourHasItsKindAtAnEndOfTheRangeOrAHalfWayHue) {
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        const TRange range = Ranges[kind - 1];
        bool low = false, high = false, halfWay = false;
        for (const TColor color : HardPalette().Shades[kind - 1]) {
            const int index = HueIndex(color);
            EXPECT_EQ(TileKindOf(color), kind) << std::hex << color;
            EXPECT_TRUE(index == range.low || index == range.high || HueIsHalfWay(color))
                << std::hex << color;
            low = low || index == range.low;
            high = high || index == range.high;
            halfWay = halfWay || HueIsHalfWay(color);
        }
        EXPECT_TRUE(low) << "kind " << kind;
        EXPECT_TRUE(high) << "kind " << kind;
        EXPECT_TRUE(halfWay) << "kind " << kind;
    }
}

TEST(HardPalette, HoldsTheColoursOnTheEdgeOfTheirKinds) {
    // Colours at the ends of the hue ranges, one channel step from another
    // kind, and colours whose hue × 100 is half-way, where the kind turns on
    // the rounding.
    struct TCase {
        TColor color;
        TTileKind kind;
    };
    const TCase cases[] = {
        {MakeColor(44, 33, 24), 1},  {MakeColor(4, 3, 0), 1},     {MakeColor(100, 87, 0), 1},
        {MakeColor(255, 115, 0), 1}, {MakeColor(255, 221, 0), 1}, {MakeColor(155, 232, 132), 2},
        {MakeColor(0, 100, 19), 2},  {MakeColor(58, 255, 0), 2},  {MakeColor(0, 255, 48), 2},
        {MakeColor(132, 32, 65), 3}, {MakeColor(255, 0, 84), 3},  {MakeColor(255, 0, 1), 3},
        {MakeColor(0, 11, 20), 4},   {MakeColor(0, 1, 4), 4},     {MakeColor(119, 132, 219), 4},
        {MakeColor(0, 140, 255), 4}, {MakeColor(0, 34, 255), 4},
    };
    for (const TCase& c : cases) {
        const auto shades = HardPalette().Shades[c.kind - 1];
        EXPECT_NE(std::find(shades.begin(), shades.end(), c.color), shades.end()) << std::hex << c.color;
    }
}

TEST(ColorOfTile, PicksTheShadeAmongTheKindsColours) {
    const TPalette& palette = HardPalette();
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        const auto shades = palette.Shades[kind - 1];
        for (std::uint32_t shade = 0; shade < 3 * shades.size(); ++shade) {
            EXPECT_EQ(ColorOfTile(palette, {static_cast<TTileKind>(kind), shade}),
                      shades[shade % shades.size()]);
        }
    }
}

}  // namespace
}  // namespace cornerbot::practice

// The hue of a colour and its tile kind.
//
// The tile colours of the game sit close to the edges of the hue ranges, and
// there the kind depends on the last bit of the arithmetic: every operation is
// done in x87 extended precision (64-bit significand), and the channel values,
// d, the raw hue and H are rounded to double where they are stored. The
// x87 cannot be relied on for that (MSVC's long double is a double, and every
// new Windows x64 thread starts at 53-bit precision), so ColorToHue emulates
// each step exactly in integers (extended.h).
//
// That emulation costs two long divisions, and the board reading classifies
// 100 colours a turn, so HueIndex and TileKindOf first work out the hue of the
// channel bytes exactly, as a fraction: 6 × H × d, with d the byte difference
// of the largest and smallest channel, is a whole number below 6 × d, so
// H × 100 is a multiple of 1 / (6 × d). Where that is not a half-way point it
// lies at least 1 / 1530 from one, and the x87's H × 100 lies within 1.2e-13
// of the fraction (the worst over all colours), so it rounds to the same index.
// Only at a half-way point, where the last bits decide which way H × 100
// rounds, does HueIndex need the emulation, and TileKindOf only where the two
// indices either side lie in different kinds: most half-way points lie
// inside one kind's range or outside all of them.

#include "vision/hue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "vision/extended.h"

namespace cornerbot {

namespace {

using extended::Extended;

// Each channel byte / 255, worked out in extended precision and rounded to
// double (which can differ from a direct division in double).
constexpr std::array<double, 256> ChannelValues = [] {
    std::array<double, 256> values{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        values[byte] = (Extended::FromInteger(byte) / Extended::FromInteger(255)).ToDouble();
    }
    return values;
}();

// The larger of two returns its first argument when that is strictly greater,
// the smaller its first when strictly less: so Max and Min are always exactly
// one of the channels, and ties fall to the later argument.
constexpr double Larger(double a, double b) {
    return a > b ? a : b;
}
constexpr double Smaller(double a, double b) {
    return a < b ? a : b;
}

struct Channels {
    double red;
    double green;
    double blue;
};

Channels ChannelsOf(TColor color) {
    return {ChannelValues[color & 0xFF], ChannelValues[(color >> 8) & 0xFF],
            ChannelValues[(color >> 16) & 0xFF]};
}

Extended X(double value) {
    return Extended::FromDouble(value);
}

// The exactly rounded H × 100, ties to even. H × 100 itself is exact in
// extended precision (53 + 7 bits), so this is an integer rounding of the
// exact product.
int RoundHundredfold(double hue) {
    if (hue == 0.0) {
        return 0;
    }
    const auto bits = std::bit_cast<std::uint64_t>(hue);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023 - 52;
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const std::uint64_t product = significand * 100;  // below 2^60
    if (exponent >= 0) {
        return static_cast<int>(product << exponent);
    }
    const int shift = -exponent;
    if (shift > 60) {
        return 0;  // the product is below 2^60, so below one half
    }
    const std::uint64_t whole = product >> shift;
    const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const bool up = rest > half || (rest == half && (whole & 1) != 0);
    return static_cast<int>(whole + (up ? 1 : 0));
}

// Reference hue index of kinds 1 to 4, in the order they are tried.
struct ReferenceHue {
    TTileKind kind;
    int hueIndex;
};
constexpr std::array<ReferenceHue, 4> ReferenceHues = {{{1, 11}, {2, 33}, {3, 98}, {4, 61}}};

constexpr TTileKind KindOfHueIndex(int hueIndex) {
    for (const ReferenceHue& reference : ReferenceHues) {
        const int distance = hueIndex - reference.hueIndex;
        if (distance >= -HueTolerance && distance <= HueTolerance) {
            return reference.kind;
        }
    }
    return 0;
}

// The kind of every hue index there is, 0 to 100.
constexpr std::array<TTileKind, 101> KindsOfHueIndices = [] {
    std::array<TTileKind, 101> kinds{};
    int index = 0;
    for (TTileKind& kind : kinds) {
        kind = KindOfHueIndex(index++);
    }
    return kinds;
}();

// Hue indices are 0 to 100 by their arithmetic; one outside is a fault here,
// and stops the program rather than reading past the table.
TTileKind KindOfIndexInTable(int hueIndex) {
    if (hueIndex < 0 || hueIndex > 100) {
        std::abort();
    }
    return KindsOfHueIndices[static_cast<std::size_t>(hueIndex)];
}

// H × 100 of the exact hue of the channel bytes, rounded to the nearest
// integer with halves rounded up, and whether it was a half.
struct ExactHueIndex {
    int index;
    bool halfway;
};

// Without branches on which channel is the largest: the colours of a
// capture take each formula in turn, in no order a predictor learns.
ExactHueIndex ExactHueIndexOf(TColor color) {
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    const int max = std::max(red, std::max(green, blue));
    const int d = max - std::min(red, std::min(green, blue));
    if (d == 0) {
        return {0, false};
    }
    // 6 × H × d: the raw hue times d, a whole number below 6 × d, from the
    // formula of the first largest channel, picked by all-ones masks. Only
    // the first formula can give a negative raw hue, which a turn (6 × d)
    // lifts.
    const int redIsMax = -static_cast<int>(red == max);
    const int greenIsMax = ~redIsMax & -static_cast<int>(green == max);
    const int blueIsMax = ~(redIsMax | greenIsMax);
    int sixfold = (redIsMax & (green - blue)) | (greenIsMax & (blue - red + 2 * d)) |
                  (blueIsMax & (red - green + 4 * d));
    sixfold += (sixfold >> 31) & (6 * d);  // the shift gives all ones for a negative sixfold
    // H × 100 + 1/2 = (100 × sixfold + 3 × d) / (6 × d).
    const int scaled = 100 * sixfold + 3 * d;
    return {scaled / (6 * d), scaled % (6 * d) == 0};
}

}  // namespace

double ColorToHue(TColor color) {
    const auto [red, green, blue] = ChannelsOf(color);
    const double max = Larger(red, Larger(green, blue));
    const double min = Smaller(red, Smaller(green, blue));
    if (max == min) {
        return 0.0;
    }
    const double d = (X(max) - X(min)).ToDouble();
    // The channel difference and its quotient stay in extended precision until
    // the raw hue is stored.
    double rawHue;
    if (red == max) {
        rawHue = ((X(green) - X(blue)) / X(d)).ToDouble();
    } else if (green == max) {
        rawHue = ((X(blue) - X(red)) / X(d) + Extended::FromInteger(2)).ToDouble();
    } else {
        rawHue = ((X(red) - X(green)) / X(d) + Extended::FromInteger(4)).ToDouble();
    }
    double hue = (X(rawHue) / Extended::FromInteger(6)).ToDouble();
    if (hue < 0) {
        hue = (X(hue) + Extended::FromInteger(1)).ToDouble();
    }
    return hue;
}

int HueIndex(TColor color) {
    const auto [index, halfway] = ExactHueIndexOf(color);
    return halfway ? RoundHundredfold(ColorToHue(color)) : index;
}

TTileKind TileKindOfHueIndex(int hueIndex) {
    return KindOfHueIndex(hueIndex);
}

TTileKind TileKindOf(TColor color) {
    const auto [index, halfway] = ExactHueIndexOf(color);
    // Exactly half-way between index - 1 and index: the emulation decides
    // which, unless both give the same kind.
    if (halfway && KindOfIndexInTable(index - 1) != KindOfIndexInTable(index)) {
        return KindOfIndexInTable(RoundHundredfold(ColorToHue(color)));
    }
    return KindOfIndexInTable(index);
}

}  // namespace cornerbot

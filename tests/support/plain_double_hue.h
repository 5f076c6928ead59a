// The hue formulas as plain double arithmetic, every intermediate result
// rounded to double: what the hue test holds the exact hue index against,
// and the cost floor the benchmark measures it by.
#pragma once

#include <optional>

namespace cornerbot::test {

// H in [0, 1) of three channels of 0 to 1; none for a grey, which has no hue.
inline std::optional<double> PlainDoubleHue(double red, double green, double blue) {
    const double max = red > (green > blue ? green : blue) ? red : (green > blue ? green : blue);
    const double min = red < (green < blue ? green : blue) ? red : (green < blue ? green : blue);
    if (max == min) {
        return std::nullopt;
    }
    const double d = max - min;
    double raw;
    if (red == max) {
        raw = (green - blue) / d;
    } else if (green == max) {
        raw = (blue - red) / d + 2;
    } else {
        raw = (red - green) / d + 4;
    }
    double hue = raw / 6;
    if (hue < 0) {
        hue += 1;
    }
    return hue;
}

}  // namespace cornerbot::test

// Software x87 extended precision: a 64-bit significand, rounding to nearest
// with ties to even, as the x87 computes with its precision control at 64
// bits. Only what the hue needs is here: addition, subtraction, division and
// rounding to double. Every result is the exactly rounded value, so it is the
// same on every compiler and CPU and in every FPU mode.
//
// Values are ±significand × 2^exponent with the top bit of the significand set
// (or zero). The hue's values stay far inside the normal range of a double, so
// there are no subnormals, infinities or NaNs to handle.
#pragma once

#include <bit>
#include <cstdint>

namespace cornerbot::extended {

// A 128-bit unsigned integer, enough to hold two aligned significands.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;

    constexpr bool IsZero() const { return hi == 0 && lo == 0; }
    friend constexpr bool operator>=(const U128& a, const U128& b) {
        return a.hi != b.hi ? a.hi > b.hi : a.lo >= b.lo;
    }
    friend constexpr U128 operator+(const U128& a, const U128& b) {
        const std::uint64_t low = a.lo + b.lo;
        return {a.hi + b.hi + (low < a.lo ? 1u : 0u), low};
    }
    friend constexpr U128 operator-(const U128& a, const U128& b) {
        return {a.hi - b.hi - (a.lo < b.lo ? 1u : 0u), a.lo - b.lo};
    }
    constexpr int BitLength() const {
        return hi != 0 ? 128 - std::countl_zero(hi) : 64 - std::countl_zero(lo);
    }
    constexpr bool Bit(int n) const { return ((n >= 64 ? hi >> (n - 64) : lo >> n) & 1) != 0; }
    // True when any of the bits below bit n is set.
    constexpr bool AnyBelow(int n) const {
        if (n <= 0) {
            return false;
        }
        if (n >= 128) {
            return !IsZero();
        }
        if (n > 64) {
            return lo != 0 || (hi & ((std::uint64_t{1} << (n - 64)) - 1)) != 0;
        }
        return n == 64 ? lo != 0 : (lo & ((std::uint64_t{1} << n) - 1)) != 0;
    }
    constexpr U128 ShiftRight(int n) const {
        if (n >= 128) {
            return {};
        }
        if (n >= 64) {
            return {0, hi >> (n - 64)};
        }
        if (n == 0) {
            return *this;
        }
        return {hi >> n, lo >> n | hi << (64 - n)};
    }
};

class Extended {
public:
    constexpr Extended() = default;

    static constexpr Extended FromDouble(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biasedExponent == 0) {
            return {};  // zero; subnormals do not occur here
        }
        return Extended(negative, biasedExponent - 1023 - 63, (fraction | std::uint64_t{1} << 52) << 11);
    }

    static constexpr Extended FromInteger(std::uint32_t value) {
        if (value == 0) {
            return {};
        }
        const int leadingZeros = std::countl_zero(std::uint64_t{value});
        return Extended(false, -leadingZeros, std::uint64_t{value} << leadingZeros);
    }

    // Rounds to the nearest double, ties to even: what storing an x87
    // register into a Double variable does.
    constexpr double ToDouble() const {
        if (significand_ == 0) {
            return negative_ ? -0.0 : 0.0;
        }
        std::uint64_t kept = significand_ >> 11;
        const bool roundBit = ((significand_ >> 10) & 1) != 0;
        const bool sticky = (significand_ & 0x3FF) != 0;
        int exponent = exponent_ + 11;
        if (roundBit && (sticky || (kept & 1) != 0)) {
            ++kept;
            if (kept == std::uint64_t{1} << 53) {
                kept >>= 1;
                ++exponent;
            }
        }
        const auto biasedExponent = static_cast<std::uint64_t>(exponent) + 52 + 1023;
        const std::uint64_t bits = (negative_ ? std::uint64_t{1} << 63 : 0) | biasedExponent << 52 |
                                   (kept & ((std::uint64_t{1} << 52) - 1));
        return std::bit_cast<double>(bits);
    }

    friend constexpr Extended operator+(const Extended& a, const Extended& b) { return Add(a, b, false); }
    friend constexpr Extended operator-(const Extended& a, const Extended& b) { return Add(a, b, true); }

    friend constexpr Extended operator/(const Extended& a, const Extended& b) {
        if (a.significand_ == 0) {
            return {};
        }
        // Long division of the significands, one quotient bit at a time: the
        // bit for 2^0, then 65 bits below it, which leaves at least one bit
        // below the 64 kept ones for rounding; the remainder is the sticky bit.
        std::uint64_t remainder = a.significand_;
        U128 quotient;
        for (int i = 0; i < 66; ++i) {
            bool carry = false;
            if (i > 0) {
                carry = (remainder >> 63) != 0;
                remainder <<= 1;
            }
            const bool bit = carry || remainder >= b.significand_;
            if (bit) {
                remainder -= b.significand_;
            }
            quotient = {quotient.hi << 1 | quotient.lo >> 63, quotient.lo << 1 | (bit ? 1u : 0u)};
        }
        return Round(a.negative_ != b.negative_, quotient, a.exponent_ - b.exponent_ - 65, remainder != 0);
    }

    constexpr bool IsNegative() const { return negative_ && significand_ != 0; }

private:
    constexpr Extended(bool negative, int exponent, std::uint64_t significand)
        : negative_(negative), exponent_(exponent), significand_(significand) {}

    // magnitude × 2^exponent, plus a nonzero amount below its last bit when
    // sticky is set, rounded to 64 bits.
    static constexpr Extended Round(bool negative, const U128& magnitude, int exponent, bool sticky) {
        if (magnitude.IsZero()) {
            return {};
        }
        const int shift = magnitude.BitLength() - 64;
        if (shift <= 0) {
            // Exact in 64 bits; a sticky remainder lies below half an ulp.
            return Extended(negative, exponent + shift, magnitude.lo << -shift);
        }
        std::uint64_t kept = magnitude.ShiftRight(shift).lo;
        const bool roundBit = magnitude.Bit(shift - 1);
        const bool below = sticky || magnitude.AnyBelow(shift - 1);
        int resultExponent = exponent + shift;
        if (roundBit && (below || (kept & 1) != 0)) {
            ++kept;
            if (kept == 0) {
                kept = std::uint64_t{1} << 63;
                ++resultExponent;
            }
        }
        return Extended(negative, resultExponent, kept);
    }

    static constexpr Extended Add(const Extended& a, const Extended& b, bool subtract) {
        const Extended addend(b.negative_ != subtract, b.exponent_, b.significand_);
        if (addend.significand_ == 0) {
            return a;
        }
        if (a.significand_ == 0) {
            return addend;
        }
        const Extended& larger = a.exponent_ >= addend.exponent_ ? a : addend;
        const Extended& smaller = a.exponent_ >= addend.exponent_ ? addend : a;
        // Both significands are placed one bit below the top of 128 bits, so
        // a sum cannot carry out; the smaller one is shifted into alignment
        // and every bit shifted out is jammed into its lowest bit, which lies
        // far below the rounding position.
        const U128 top{larger.significand_ >> 1, larger.significand_ << 63};
        const U128 placed{smaller.significand_ >> 1, smaller.significand_ << 63};
        const int distance = larger.exponent_ - smaller.exponent_;
        U128 aligned = placed.ShiftRight(distance);
        if (placed.AnyBelow(distance)) {
            aligned.lo |= 1;
        }
        const int exponent = larger.exponent_ - 63;
        if (larger.negative_ == smaller.negative_) {
            return Round(larger.negative_, top + aligned, exponent, false);
        }
        if (top >= aligned) {
            return Round(larger.negative_, top - aligned, exponent, false);
        }
        return Round(smaller.negative_, aligned - top, exponent, false);
    }

    bool negative_ = false;
    int exponent_ = 0;
    std::uint64_t significand_ = 0;
};

}  // namespace cornerbot::extended

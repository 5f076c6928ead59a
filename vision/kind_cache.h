// The tile kinds of the colours of one capture, each classified once.
#pragma once

#include <array>

#include "vision/hue.h"

namespace cornerbot {

// A capture of the game shows a handful of colours, each in many cells, and a
// colour on a hue half-way point at the edge of a kind takes TileKindOf a few
// hundred ns: each colour is classified once and remembered in a small table
// indexed by a hash of the colour. Every slot always holds a colour with its
// kind (at first the invalid colour), so a slot whose colour matches needs no
// other check, and two colours that share a slot only cost a classification
// more.
class TileKindCache {
public:
    TileKindCache() { slots_.fill({InvalidColor, TileKindOf(InvalidColor)}); }

    TTileKind KindOf(TColor color) {
        // Fibonacci hashing: the top bits of the product mix all of the colour's.
        Slot& slot = slots_[(color * 0x9E3779B1U) >> (32 - SlotBits)];
        if (slot.color != color) {
            slot = {color, TileKindOf(color)};
        }
        return slot.kind;
    }

private:
    struct Slot {
        TColor color;
        TTileKind kind;
    };
    static constexpr int SlotBits = 6;
    std::array<Slot, 1 << SlotBits> slots_;
};

}  // namespace cornerbot

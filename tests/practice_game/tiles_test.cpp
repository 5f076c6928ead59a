#include "tools/practice_game/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cornerbot::practice {
namespace {

std::vector<TTile> Deal(std::uint64_t seed, int count) {
    TileGenerator generator(seed);
    std::vector<TTile> tiles;
    tiles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        tiles.push_back(generator.Next());
    }
    return tiles;
}

// The first five numbers of seed 1234567 as published with the algorithm
// (Rosetta Code, "Pseudo-random numbers/Splitmix64"): the same numbers on
// every platform that runs this test.
TEST(SplitMix64, GivesThePublishedSequence) {
    const std::uint64_t published[] = {6457827717110365317u, 3203168211198807973u, 9817491932198370423u,
                                       4593380528125082431u, 16408922859458223821u};
    SplitMix64 random(1234567);
    for (const std::uint64_t expected : published) {
        EXPECT_EQ(random.Next(), expected);
    }
}

TEST(TileGenerator, SameSeedDealsTheSameTiles) {
    EXPECT_EQ(Deal(42, 300), Deal(42, 300));
}

TEST(TileGenerator, DifferentSeedsDealDifferentBoards) {
    const std::vector<std::vector<TTile>> boards{Deal(0, 100), Deal(1, 100), Deal(2, 100),
                                                 Deal(0xFFFFFFFFFFFFFFFF, 100)};
    for (std::size_t i = 0; i < boards.size(); ++i) {
        for (std::size_t j = i + 1; j < boards.size(); ++j) {
            EXPECT_NE(boards[i], boards[j]) << "boards " << i << " and " << j;
        }
    }
}

TEST(TileGenerator, DealsTheFourKindsAboutEqually) {
    std::array<int, 5> counts{};
    for (const TTile& tile : Deal(7, 4000)) {
        ASSERT_GE(tile.Kind, 1);
        ASSERT_LE(tile.Kind, 4);
        ++counts[tile.Kind];
    }
    for (std::size_t kind = 1; kind <= 4; ++kind) {
        EXPECT_GT(counts[kind], 900) << "kind " << kind;
        EXPECT_LT(counts[kind], 1100) << "kind " << kind;
    }
}

TEST(TileGenerator, ShadesVaryWithinAKind) {
    std::array<int, 4> shades{};
    for (const TTile& tile : Deal(7, 400)) {
        if (tile.Kind == 1) {
            ++shades[tile.Shade % 4];
        }
    }
    for (const int count : shades) {
        EXPECT_GT(count, 0);
    }
}

TEST(TileGenerator, NextOfKindKeepsTheKindAndTakesTheShadeFromTheSequence) {
    TileGenerator fixed(9);
    const std::vector<TTile> dealt = Deal(9, 3);
    for (const TTile& tile : dealt) {
        EXPECT_EQ(fixed.NextOfKind(3), (TTile{3, tile.Shade}));
    }
}

}  // namespace
}  // namespace cornerbot::practice

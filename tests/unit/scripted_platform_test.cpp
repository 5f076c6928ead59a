// The scripted desktop the play loop's tests run on: what it draws, what its
// captures read as, and the moves its boards give.

#include <gtest/gtest.h>

#include <optional>

#include "play_loop_fixture.h"

namespace cornerbot {
namespace {

using namespace test;

TEST(ScriptedPlatformTest, DrawsEachKindInAColourOfThatKind) {
    for (const char kind : {'0', '1', '2', '3', '4'}) {
        EXPECT_EQ(TileKindOf(ColorOfKind(kind)), kind - '0') << kind;
    }
}

TEST(ScriptedPlatformTest, CaptureReadsAsTheBoardTheGameShows) {
    ScriptedPlatform platform;
    platform.game = GameWindow{Handle, Home, Block46};
    ASSERT_TRUE(platform.CaptureWindow(Handle, 300, 400, {}));
    TBoard board{};
    ReadBoard(platform.SampleCapture({}).value(), board);
    EXPECT_EQ(board, BoardOf(Block46));
}

TEST(ScriptedPlatformTest, FailedCaptureLeavesNothingToRead) {
    ScriptedPlatform platform;
    platform.game = GameWindow{Handle, Home, Block46};
    EXPECT_EQ(platform.SampleCapture({}), std::nullopt);
    ASSERT_TRUE(platform.CaptureWindow(Handle, 300, 400, {}));
    platform.game->captureFails = true;
    EXPECT_FALSE(platform.CaptureWindow(Handle, 300, 450, {}));
    EXPECT_EQ(platform.SurfaceHeight(), 450);
    EXPECT_EQ(platform.SampleCapture({}), std::nullopt);
}

TEST(ScriptedPlatformTest, FixtureBoardsGiveTheirMoves) {
    EXPECT_EQ(FindRectangle(BoardOf(NoRectangle)), std::nullopt);
    EXPECT_EQ(FindRectangle(BoardOf(Block46)), (TRect{4, 6, 5, 7}));
    EXPECT_EQ(FindRectangle(BoardOf(OneKind)), (TRect{1, 1, 10, 10}));
}

}  // namespace
}  // namespace cornerbot

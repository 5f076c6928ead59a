// Where the screen copy puts the part of the game window that is on a
// monitor, for windows past each edge of the screen and for a virtual screen
// whose origin is not (0, 0), which the Wine tests cannot make.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/capture_area.h"
#include "tests/support/named_case.h"

namespace cornerbot {
namespace {

using test::CaseName;
using test::operator<<;

struct AreaCase {
    const char* name;
    TRect screenArea;
    TRect window;
    int captureWidth;
    int captureHeight;
    std::optional<TRect> expected;
};

}  // namespace

void PrintTo(const TRect& rect, std::ostream* out) {
    *out << "{" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << "}";
}

namespace {

constexpr TRect Screen{0, 0, 1600, 1000};
// A monitor left of the main one and one above it, whose top lies higher.
constexpr TRect VirtualScreen{-1920, -300, 1600, 1000};

const AreaCase AreaCases[] = {
    {"WholeOnTheScreen", Screen, {940, 60, 1260, 452}, 320, 392, TRect{0, 0, 320, 392}},
    {"TopAboveTheScreen", Screen, {940, -78, 1260, 314}, 320, 392, TRect{0, 78, 320, 392}},
    {"LeftPastTheScreen", Screen, {-17, 60, 303, 452}, 320, 392, TRect{17, 0, 320, 392}},
    {"RightPastTheScreen", Screen, {1316, 60, 1636, 452}, 320, 392, TRect{0, 0, 284, 392}},
    {"BottomPastTheScreen", Screen, {940, 650, 1260, 1042}, 320, 392, TRect{0, 0, 320, 350}},
    {"PastTwoEdgesOfAVirtualScreen",
     VirtualScreen,
     {-1930, -350, -1610, 42},
     320,
     392,
     TRect{10, 50, 320, 392}},
    {"OnAMonitorAboveTheMainOne", VirtualScreen, {100, -250, 420, 142}, 320, 392, TRect{0, 0, 320, 392}},
    {"WindowLargerThanTheCapture",
     {0, 0, 9600, 1000},
     {-100, 0, 9000, 500},
     8192,
     500,
     TRect{100, 0, 8192, 500}},
    {"CoverOverPartOfTheWindow",
     {1000, 100, 1100, 200},
     {940, 60, 1260, 452},
     320,
     392,
     TRect{60, 40, 160, 140}},
    {"CoverBeyondTheCapture", {1200, 100, 1300, 200}, {940, 60, 1260, 452}, 250, 392, std::nullopt},
    {"WindowOffTheScreen", Screen, {-400, 60, -80, 452}, 320, 392, std::nullopt},
    // Windows that only touch share no pixel: a window right of the game,
    // left of it, below it and above it, edge to edge.
    {"CoverTouchingTheRightEdge", {1260, 100, 1300, 200}, {940, 60, 1260, 452}, 320, 392, std::nullopt},
    {"CoverTouchingTheLeftEdge", {900, 100, 940, 200}, {940, 60, 1260, 452}, 320, 392, std::nullopt},
    {"CoverTouchingTheBottomEdge", {1000, 452, 1100, 500}, {940, 60, 1260, 452}, 320, 392, std::nullopt},
    {"CoverTouchingTheTopEdge", {1000, 0, 1100, 60}, {940, 60, 1260, 452}, 320, 392, std::nullopt},
    {"AtTheEndsOfTheCoordinates",
     {-2147483647, -2147483647, 2147483647, 2147483647},
     {2147483000, 0, 2147483647, 392},
     320,
     392,
     TRect{0, 0, 320, 392}},
};

class CaptureAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(CaptureAreaTest, IsThePartInsideTheWindowAndTheCapture) {
    const AreaCase& area = GetParam();
    EXPECT_EQ(CaptureAreaOf(area.screenArea, area.window, area.captureWidth, area.captureHeight),
              area.expected);
}

INSTANTIATE_TEST_SUITE_P(Copies, CaptureAreaTest, ::testing::ValuesIn(AreaCases), CaseName);

}  // namespace
}  // namespace cornerbot

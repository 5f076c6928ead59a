// A rectangle as the log and the record write it.

#include "vision/rect_text.h"

#include <gtest/gtest.h>

namespace cornerbot {
namespace {

TEST(LogLineOfTest, FourDecimalsSeparatedBySpaces) {
    EXPECT_EQ(LogLineOf({2, 3, 9, 10}), "2 3 9 10");
    EXPECT_EQ(LogLineOf({4, 6, 5, 7}), "4 6 5 7");
    EXPECT_EQ(LogLineOf({10, 10, 10, 10}), "10 10 10 10");
}

}  // namespace
}  // namespace cornerbot

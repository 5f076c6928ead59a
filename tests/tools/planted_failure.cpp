// A case that fails on purpose, run only by the test of the test command
// (tests/tools/test_command_test.sh): what the test command shows of a
// failing assertion, from the file the program writes as it fails.

#include <gtest/gtest.h>

namespace {

TEST(PlantedFailure, WrongSum) {
    const int sum = 2 + 2;
    EXPECT_EQ(sum, 5) << "a wrong expectation planted on purpose";
}

}  // namespace

// The main of every test program. Its output is written as it comes, not
// kept in a buffer: a program ended from outside at its time limit has shown
// every line up to the step it was stuck at.

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The main of every test program. Its output is written as it comes, not
// kept in a buffer: a program ended from outside at its time limit has shown
// every line up to the step it was stuck at.
//
// With CORNERBOT_FAILURE_DIR set (tools/test.sh sets it), each failed
// assertion is also written there at once, as a file of its own, so that the
// test command shows it while the program still runs: under Wine a whole
// program is one test, whose output ctest shows only when it has ended.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace {

// One file a failure: "program", "case", "param" (the case's parameter as
// GoogleTest prints it, which ctest's name of the case shows) and "at" lines,
// then the assertion's own lines. Written under a name the test command skips, then renamed, so
// that it never reads half a file.
class FailureFiles : public testing::EmptyTestEventListener {
public:
    FailureFiles(std::filesystem::path folder, std::string program)
        : folder_(std::move(folder)), program_(std::move(program)), runId_(std::random_device{}()) {}

    // GoogleTest holds its lock while it reports a result: the case is noted
    // when it starts, not asked for then.
    void OnTestStart(const testing::TestInfo& test) override {
        caseName_ = std::string{test.test_suite_name()} + "." + test.name();
        param_ = test.value_param() != nullptr ? test.value_param() : "";
    }

    void OnTestEnd(const testing::TestInfo&) override {
        caseName_ = "(no case)";
        param_.clear();
    }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed()) {
            return;
        }
        const std::string stem = std::to_string(runId_) + "-" + std::to_string(++written_);
        const std::filesystem::path partial = folder_ / (stem + ".part");
        {
            std::ofstream file{partial, std::ios::binary};
            file << "program " << program_ << "\ncase " << caseName_ << "\nparam " << param_ << "\nat "
                 << (result.file_name() != nullptr ? result.file_name() : "(no file)") << ':'
                 << result.line_number() << '\n'
                 << result.message() << '\n';
            if (!file) {
                return;
            }
        }
        std::error_code ignored;
        std::filesystem::rename(partial, folder_ / (stem + ".failure"), ignored);
    }

private:
    std::filesystem::path folder_;
    std::string program_;
    std::uint32_t runId_;
    int written_ = 0;
    std::string caseName_ = "(no case)";
    std::string param_;
};

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    if (const char* folder = std::getenv("CORNERBOT_FAILURE_DIR"); folder != nullptr && *folder != '\0') {
        const std::string program = argc > 0 ? std::filesystem::path{argv[0]}.stem().string() : std::string{};
        testing::UnitTest::GetInstance()->listeners().Append(new FailureFiles{folder, program});
    }
    return RUN_ALL_TESTS();
}

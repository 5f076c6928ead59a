// The replay program as a player runs it: its exit code, and which of its
// two outputs each answer goes to.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/expected.h"

namespace cornerbot {
namespace {

const std::filesystem::path Records = CORNERBOT_RECORDS_DIR;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// replay_record with the one argument, its outputs kept in folder.
ProgramRun RunReplay(const std::filesystem::path& record, const std::filesystem::path& folder) {
    const std::string out = (folder / "out.txt").string();
    const std::string err = (folder / "err.txt").string();
    const std::string program = REPLAY_RECORD_EXE;
    const std::string argument = record.string();
    const pid_t child = fork();
    if (child == 0) {
        const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFile < 0 || errFile < 0 || dup2(outFile, STDOUT_FILENO) < 0 ||
            dup2(errFile, STDERR_FILENO) < 0) {
            _exit(127);
        }
        execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}

class ReplayProgramTest : public ::testing::Test {
protected:
    ReplayProgramTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("cornerbot-replay-" + std::to_string(getpid()) + "-" + test->name());
        std::filesystem::create_directories(folder);
    }
    ~ReplayProgramTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
};

TEST_F(ReplayProgramTest, CleanRecordGoesToStandardOutput) {
    const ProgramRun run = RunReplay(Records / "game-over" / "last-run.txt", folder);
    EXPECT_EQ(run.exitCode, expected::ReplayClean) << run.err;
    EXPECT_NE(run.out.find("\nrun 1 ended: board not full: cell 1 1 is A0A0A0: no tile kind\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

// A record that cannot be read is said on the standard error, in one line,
// so that a script keeps it apart from a replay's output.
TEST_F(ReplayProgramTest, RefusedRecordGoesToStandardError) {
    const std::filesystem::path record = folder / "last-run.txt";
    std::ofstream(record, std::ios::binary) << "last run\r\n";
    const ProgramRun run = RunReplay(record, folder);
    EXPECT_EQ(run.exitCode, expected::ReplayRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("line 1: not a cornerbot record")) << run.err;
}

// A crafted record's controls reach neither output raw: its end line on the
// standard output, its unknown line on the standard error.
TEST_F(ReplayProgramTest, CraftedRecordPrintsNothingRaw) {
    std::string record = Contents(Records / "game-over" / "last-run.txt");
    const std::string endLine = "run 1 ended: board not full: cell 1 1 is A0A0A0: no tile kind";
    ASSERT_NE(record.find(endLine), std::string::npos);
    std::ofstream(folder / "last-capture.bmp", std::ios::binary)
        << Contents(Records / "game-over" / "last-capture.bmp");
    std::ofstream(folder / "ended.txt", std::ios::binary) << record.replace(
        record.find(endLine), endLine.size(), "run 1 ended: game missing: \x1B[1A\x1B[2K\x07ok");
    const ProgramRun ended = RunReplay(folder / "ended.txt", folder);
    EXPECT_EQ(ended.exitCode, expected::ReplayClean) << ended.err;
    EXPECT_NE(ended.out.find("\nrun 1 ended: game missing: ?[1A?[2K?ok\n"), std::string::npos) << ended.out;

    std::ofstream(folder / "unknown.txt", std::ios::binary)
        << "cornerbot record 1\r\ncornerbot 1\r\nsystem x\r\n"
        << "screen x\r\ncapture method x\r\n\x1B]0;owned\x07\r\n";
    const ProgramRun unknown = RunReplay(folder / "unknown.txt", folder);
    EXPECT_EQ(unknown.exitCode, expected::ReplayRefused);
    EXPECT_EQ(unknown.err, "line 6: not a line of a record: \"?]0;owned?\"\n");
}

TEST_F(ReplayProgramTest, RecordThatCannotBeReadGoesToStandardError) {
    const ProgramRun run = RunReplay(folder / "no-such-record.txt", folder);
    EXPECT_EQ(run.exitCode, expected::ReplayRefused);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no-such-record.txt"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace cornerbot

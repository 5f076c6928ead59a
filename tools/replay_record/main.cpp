// replay_record RECORD: replays a record of a run (last-run.txt) against the
// code of today. Prints the board as cornerbot read it and the differences;
// exit code 0 when there are none, 1 when there are, 2 when the record cannot
// be read.

#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/replay_record/replay.h"

namespace {

int Replay(const std::filesystem::path& recordPath) {
    if (!cornerbot::ReadWholeFile(recordPath)) {
        std::cerr << recordPath.string() << ": cannot be read\n";
        return 2;
    }
    const cornerbot::ReplayOutcome outcome = cornerbot::ReplayRecordFile(recordPath);
    (outcome.exitCode == 2 ? std::cerr : std::cout) << outcome.output;
    return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: replay_record RECORD\n";
        return 2;
    }
    // Out of memory, or a path the system cannot take.
    try {
        return Replay(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "replay_record: " << e.what() << '\n';
        return 2;
    }
}

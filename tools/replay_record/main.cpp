// replay_record RECORD: replays a record of a run (last-run.txt) against the
// code of today. Prints the board as cornerbot read it and the differences;
// exit code 0 when there are none, 1 when there are, 2 when the record cannot
// be read.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "record/replay.h"

namespace {

constexpr std::string_view Help =
    "usage: replay_record RECORD\n"
    "\n"
    "Replays RECORD, the record of a run of cornerbot (last-run.txt, or the FILE of\n"
    "cornerbot.exe --record FILE), against the code of today: reads each turn's\n"
    "100 colours into tile kinds again, runs the search again, and compares both\n"
    "with what the record says cornerbot read and chose; then compares the last\n"
    "board with the capture the record names, read from the record's folder.\n"
    "\n"
    "Prints the differences, the last board as cornerbot read it, the record's end\n"
    "line (how the run ended) and a count of turns and differences.\n"
    "\n"
    "Exit code: 0 when the record replays as recorded, 1 when it differs, 2 when\n"
    "it cannot be read (one line on standard error says where and why). A record\n"
    "cut short (cornerbot was ended, or the disk was full) replays its whole\n"
    "turns on standard output, then says on standard error where its writing\n"
    "stopped, with exit code 2.\n";

int Replay(const std::filesystem::path& recordPath) {
    std::error_code notThere;
    if (!std::filesystem::is_regular_file(recordPath, notThere) ||
        !std::ifstream(recordPath, std::ios::binary)) {
        std::cerr << recordPath.string() << ": cannot be read\n";
        return 2;
    }
    const cornerbot::ReplayOutcome outcome = cornerbot::ReplayRecordFile(recordPath);
    std::cout << outcome.beforeCut << std::flush;
    (outcome.exitCode == 2 ? std::cerr : std::cout) << outcome.output;
    return outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << Help;
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: replay_record RECORD (replay_record --help says more)\n";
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

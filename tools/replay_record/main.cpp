// replay_record RECORD: replays a record of a run (last-run.txt) against the
// code of today. Prints the board as cornerbot read it and the differences;
// exit code 0 when there are none, 1 when there are, 2 when the record cannot
// be read.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "tools/replay_record/replay.h"

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

int Replay(const std::filesystem::path& recordPath) {
    const std::optional<std::string> record = ReadFile(recordPath);
    if (!record) {
        std::cerr << recordPath.string() << ": cannot be read\n";
        return 2;
    }
    const cornerbot::ReplayOutcome outcome =
        cornerbot::ReplayRecord(*record, [&](std::string_view name) -> std::optional<std::string> {
            // A name with a folder in it is not one the record writes.
            if (name.find_first_of("/\\") != std::string_view::npos) {
                return std::nullopt;
            }
            return ReadFile(recordPath.parent_path() / std::string(name));
        });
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

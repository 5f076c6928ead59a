// replay_record RECORD: replays a record of a run (last-run.txt) against the
// code of today. Prints the board as cornerbot read it and the differences;
// exit code 0 when there are none, 1 when there are, 2 when the record cannot
// be read.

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: replay_record RECORD\n";
        return 2;
    }
    const std::filesystem::path recordPath(argv[1]);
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

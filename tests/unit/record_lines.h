// A record's text as its reader takes it: lines, each ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/boards.h"

namespace cornerbot::test {

// The lines of record, without their line ends; a last line cut short of
// its end is a line too.
inline std::vector<std::string> RecordLines(const std::string& record) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < record.size()) {
        const std::size_t end = record.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(record.substr(at));
            break;
        }
        lines.push_back(record.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The last line of record; empty for an empty record.
inline std::string LastLine(const std::string& record) {
    const std::vector<std::string> lines = RecordLines(record);
    return lines.empty() ? std::string() : lines.back();
}

// The tile kinds of each board the record holds, in the order it holds
// them: each row's ten kinds, as the row's line ends.
inline std::vector<Kinds> RecordedBoards(const std::string& record) {
    constexpr std::size_t Rows = 10;
    constexpr std::size_t KindsPerRow = 10;
    const std::vector<std::string> lines = RecordLines(record);
    std::vector<Kinds> boards;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (lines[at] != "board" || lines.size() - at <= Rows) {
            continue;
        }
        Kinds& board = boards.emplace_back();
        for (std::size_t row = 1; row <= Rows; ++row) {
            const std::string& line = lines[at + row];
            board.push_back(line.size() < KindsPerRow ? line : line.substr(line.size() - KindsPerRow));
        }
    }
    return boards;
}

}  // namespace cornerbot::test

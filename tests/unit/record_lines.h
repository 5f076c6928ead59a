// A record's text as its reader takes it: lines, each ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cornerbot::testing {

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

}  // namespace cornerbot::testing

// The replay of a record of a run (record/run_record.h): each turn's colours
// read again into tile kinds and the search run again on them, by the code of
// today, and compared with what the record says the run read and chose.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cornerbot {

// 0: the record replays as it was recorded; 1: it differs (the output says
// where); 2: the record cannot be read (the output's one line says why).
struct ReplayOutcome {
    int exitCode = 0;
    std::string output;
    // A record cut short (exit code 2): what the replay made of the turns
    // before the cut, for standard output; output is the line that says
    // where the record was cut.
    std::string beforeCut;
};

// The bytes of the file of that name beside the record; nullopt when there
// is none.
using ReadBesideRecord = std::function<std::optional<std::string>(std::string_view name)>;

[[nodiscard]] ReplayOutcome ReplayRecord(std::string_view record, const ReadBesideRecord& readBeside);

// ReplayRecord of the record in that file, reading the capture it names
// (UTF-8, no folder in it) from the record's own folder. A record that
// cannot be read replays as an empty one, which says so in one line; so
// does one larger than any cornerbot writes, which is not read.
[[nodiscard]] ReplayOutcome ReplayRecordFile(const std::filesystem::path& record);

}  // namespace cornerbot

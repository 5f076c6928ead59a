// cornerbot.exe's command line: [--record FILE].
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cornerbot {

struct StartOptions {
    // --record FILE: the record of each run goes to FILE, not to the local
    // application data.
    std::optional<std::wstring> recordPath;
};

// The options the arguments (those after the program's name) ask for, or
// what is wrong with them and how to call the program, for the user.
std::variant<StartOptions, std::wstring> ParseArguments(const std::vector<std::wstring>& arguments);

// What stops the options from being used, for the user, with how to call the
// program; nullopt when nothing does. A record FILE the user named must be
// one cornerbot can write (RecordTargetProblem): a run would write no record
// and tell nobody.
std::optional<std::wstring> StartOptionsProblem(const StartOptions& options);

// This process's arguments after the program's name, split by the system's
// rules (quotes and backslashes).
std::vector<std::wstring> ProcessArguments();

// The options of this process's command line; nullopt, after a message box
// captioned title has said what was wrong, when they cannot be read or used.
std::optional<StartOptions> ReadCommandLine(const std::wstring& title);

}  // namespace cornerbot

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

// This process's arguments after the program's name, split by the system's
// rules (quotes and backslashes).
std::vector<std::wstring> ProcessArguments();

// The options of this process's command line; nullopt, after a message box
// captioned title has said what was wrong, when they cannot be read.
std::optional<StartOptions> ReadCommandLine(const std::wstring& title);

}  // namespace cornerbot

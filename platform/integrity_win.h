// The rights a process runs with, as Windows tells them: its integrity
// level, which decides whose input it takes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace cornerbot {

// The integrity level of the token (the RID of its mandatory label: 0x2000
// medium, 0x3000 high), or nullopt when the system does not tell it.
std::optional<std::uint32_t> IntegrityLevelOfToken(HANDLE token);

// The same of a process this process may open the token of (its own).
std::optional<std::uint32_t> IntegrityLevelOf(HANDLE process);

}  // namespace cornerbot

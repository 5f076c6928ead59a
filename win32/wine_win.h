// Whether the program runs under Wine rather than Windows.
#pragma once

namespace cornerbot {

// Wine's ntdll exports wine_get_version; that of Windows does not.
bool RunningUnderWine();

}  // namespace cornerbot

// UTF-8, the program's own text encoding, to and from UTF-16, the encoding of
// the wide Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace cornerbot {

// Ill-formed sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace cornerbot

// Win32 failures as exceptions that keep their cause: the error code of
// GetLastError() in a std::system_error of Win32Category(), whose what()
// reads "<what was being done>: <the system's own text>".
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace cornerbot {

// The category of Win32 error codes, as std::system_category() but with a
// message() in UTF-8: the library's own comes from FormatMessageA, in the
// ANSI code page (GBK on a Chinese Windows), which the error box would
// garble. Its codes compare equal to the std::errc conditions the system
// category maps them to.
const std::error_category& Win32Category() noexcept;

// A std::system_error of Win32Category() whose what() is UTF-8 too.
//
// A call can fail without setting a last error (SendInput blocked by a
// window of a higher integrity level): then the code is ERROR_GEN_FAILURE,
// so that the exception never reads as a success, and the text is what
// alone, since the system's text for that code ("A device attached to the
// system is not functioning") would mislead.
class Win32Error : public std::system_error {
public:
    Win32Error(DWORD error, std::string_view what);
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// Throws Win32Error for the calling thread's last error, read before anything
// else, or for error. Building a text can allocate, and an allocation can set
// the last error: ThrowLastError takes a text made already (a literal), and a
// text to be built goes to ThrowError with GetLastError() read first.
[[noreturn]] void ThrowLastError(const char* what);
[[noreturn]] void ThrowError(DWORD error, std::string_view what);

// The system's text for error (UTF-8), without the line end it adds;
// "error N" when the system has none.
std::string SystemMessage(DWORD error);

}  // namespace cornerbot

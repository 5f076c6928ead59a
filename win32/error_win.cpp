#include "win32/error_win.h"

#include "win32/handles_win.h"
#include "win32/text_win.h"

namespace cornerbot {

namespace {

class Win32ErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "win32"; }
    std::string message(int code) const override { return SystemMessage(static_cast<DWORD>(code)); }
    std::error_condition default_error_condition(int code) const noexcept override {
        return std::system_category().default_error_condition(code);
    }
};

}  // namespace

const std::error_category& Win32Category() noexcept {
    static const Win32ErrorCategory category;
    return category;
}

void ThrowLastError(const char* what) {
    const DWORD error = GetLastError();
    throw Win32Error(error, what);
}

void ThrowError(DWORD error, std::string_view what) {
    throw Win32Error(error, what);
}

Win32Error::Win32Error(DWORD error, std::string_view what)
    : std::system_error(static_cast<int>(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE),
                        Win32Category(),
                        std::string(what)),
      text_(error != ERROR_SUCCESS ? std::string(what) + ": " + SystemMessage(error) : std::string(what)) {}

std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const UniqueLocalText owned(buffer);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error) : WideToUtf8(text);
}

}  // namespace cornerbot

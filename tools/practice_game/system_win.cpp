#include "tools/practice_game/system_win.h"

#include "win32/text_win.h"

namespace cornerbot::practice {

namespace {

std::optional<TFileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) {
        return std::nullopt;
    }
    return TFileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                         information.nFileIndexLow};
}

// The system's words for error, without the line end it adds.
std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(error) : WideToUtf8(text);
}

void WriteTo(DWORD standardHandle, std::string_view text) {
    const HANDLE handle = GetStdHandle(standardHandle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

TReadFile ReadFileUpTo(const std::wstring& path, std::size_t maxSize) {
    TReadFile read;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        read.Error = "cannot be read: " + SystemMessage(GetLastError());
        return read;
    }
    switch (GetFileType(file)) {
        case FILE_TYPE_DISK:
            break;
        case FILE_TYPE_PIPE:
            read.Error = "is a pipe, not a file";
            break;
        case FILE_TYPE_CHAR:
            read.Error = "is a device, not a file";
            break;
        default:
            read.Error = "is not a file";
            break;
    }
    read.Identity = IdentityOf(file);
    // One byte more than the bound tells a file that is too long.
    char buffer[4096];
    while (read.Error.empty()) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            read.Error = "cannot be read: " + SystemMessage(GetLastError());
        } else if (got == 0) {
            break;
        } else if (read.Text.size() + got > maxSize) {
            read.Error = "is longer than " + std::to_string(maxSize) + " bytes";
        } else {
            read.Text.append(buffer, got);
        }
    }
    CloseHandle(file);
    return read;
}

void WriteStandardOutput(std::string_view text) {
    WriteTo(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text) {
    WriteTo(STD_ERROR_HANDLE, text);
}

LogFile::~LogFile() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
    }
}

LogFile::OpenResult LogFile::Open(const std::wstring& path,
                                  std::string_view name,
                                  const std::optional<TFileIdentity>& forbidden) {
    // Opened as it is, not emptied, until it is known not to be the
    // forbidden file. Readers may open the log while it is written.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return OpenResult::Failed;
    }
    if (forbidden && IdentityOf(file) == forbidden) {
        CloseHandle(file);
        return OpenResult::IsForbidden;
    }
    // A device (/dev/full, NUL) has no length to cut.
    if (GetFileType(file) == FILE_TYPE_DISK && !SetEndOfFile(file)) {
        CloseHandle(file);
        return OpenResult::Failed;
    }
    file_ = file;
    name_ = name;
    return OpenResult::Opened;
}

void LogFile::Write(std::string_view line) {
    if (file_ == INVALID_HANDLE_VALUE) {
        return;
    }
    std::string text(line);
    text += '\n';
    DWORD written = 0;
    if (WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size()) {
        return;
    }
    const DWORD error = GetLastError();
    WriteStandardError("practice_game: cannot write to the log file " + name_ + ": " + SystemMessage(error) +
                       "; the game goes on without its log\n");
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

}  // namespace cornerbot::practice

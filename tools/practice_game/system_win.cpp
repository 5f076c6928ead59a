#include "tools/practice_game/system_win.h"

#include <utility>

#include "win32/error_win.h"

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
    const UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        read.Error = "cannot be read: " + SystemMessage(GetLastError());
        return read;
    }
    switch (GetFileType(file.Get())) {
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
    read.Identity = IdentityOf(file.Get());
    // One byte more than the bound tells a file that is too long.
    char buffer[4096];
    while (read.Error.empty()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            read.Error = "cannot be read: " + SystemMessage(GetLastError());
        } else if (got == 0) {
            break;
        } else if (read.Text.size() + got > maxSize) {
            read.Error = "is longer than " + std::to_string(maxSize) + " bytes";
        } else {
            read.Text.append(buffer, got);
        }
    }
    return read;
}

void WriteStandardOutput(std::string_view text) {
    WriteTo(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text) {
    WriteTo(STD_ERROR_HANDLE, text);
}

LogFile::TOpened LogFile::Open(const std::wstring& path,
                               std::string_view name,
                               const std::optional<TFileIdentity>& forbidden) {
    // Opened as it is, not emptied, until it is known not to be the
    // forbidden file. Readers may open the log while it is written.
    UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return {OpenResult::Failed, SystemMessage(GetLastError())};
    }
    if (forbidden && IdentityOf(file.Get()) == forbidden) {
        return {OpenResult::IsForbidden, {}};
    }
    // A device (/dev/full, NUL) has no length to cut.
    if (GetFileType(file.Get()) == FILE_TYPE_DISK && !SetEndOfFile(file.Get())) {
        return {OpenResult::Failed, SystemMessage(GetLastError())};
    }
    file_ = std::move(file);
    name_ = name;
    return {OpenResult::Opened, {}};
}

void LogFile::Write(std::string_view line) {
    if (!file_) {
        return;
    }
    std::string text(line);
    text += '\n';
    DWORD written = 0;
    if (WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size()) {
        return;
    }
    const DWORD error = GetLastError();
    WriteStandardError("practice_game: cannot write to the log file " + name_ + ": " + SystemMessage(error) +
                       "; the game goes on without its log\n");
    file_.Reset();
}

}  // namespace cornerbot::practice

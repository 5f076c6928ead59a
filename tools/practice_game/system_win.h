// The few system services the practice game needs beside its window: files
// and the standard output and error.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "win32/handles_win.h"

namespace cornerbot::practice {

// What makes a file the same file however its name is spelt (a relative or
// an absolute path, another case, a second hard link): its volume and its
// index on the volume.
struct TFileIdentity {
    DWORD Volume = 0;
    DWORD IndexHigh = 0;
    DWORD IndexLow = 0;

    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// A file read whole, up to a bound. Error is empty when it was read, and
// otherwise says why not, to follow the file's name in a message.
struct TReadFile {
    std::string Text;
    std::optional<TFileIdentity> Identity;
    std::string Error;
};

// Reads the file when it is a disk file of at most maxSize bytes. A pipe or
// a device (which may never end) is refused without being read.
TReadFile ReadFileUpTo(const std::wstring& path, std::size_t maxSize);

// Writes text (UTF-8) to the standard output or error, when the process has one.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

// A log written a line at a time, straight to the file with no buffer of its
// own, so that a reader sees every line while the game runs.
class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    enum class OpenResult { Opened, Failed, IsForbidden };
    struct TOpened {
        OpenResult Result = OpenResult::Opened;
        std::string Reason;  // the system's own text, when Failed
    };

    // Creates the file, or empties it. A file that is forbidden (the board
    // file, however its name is spelt) is left as it was. name is what
    // messages call the file.
    TOpened Open(const std::wstring& path,
                 std::string_view name,
                 const std::optional<TFileIdentity>& forbidden = std::nullopt);
    // Adds line and a line end (LF); does nothing when no file is open. When
    // a write fails (a full disk) the standard error says so once, and the
    // log ends there: the game goes on without it.
    void Write(std::string_view line);

private:
    UniqueKernelHandle file_;
    std::string name_;
};

}  // namespace cornerbot::practice

#include "platform/record_file_win.h"

#include <shlobj.h>

#include <utility>

#include "platform/frame_facts_win.h"
#include "win32/error_win.h"
#include "win32/system_functions_win.h"
#include "win32/text_win.h"

#ifndef CORNERBOT_VERSION
#error "CORNERBOT_VERSION: the build defines it from project()'s version"
#endif

namespace cornerbot {

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The file at path opened to be written, not emptied, its last folder made
// first; an empty handle, and in problem why for the user, when it cannot be
// or is not a file on a disk.
UniqueKernelHandle OpenOnDisk(const std::wstring& path, std::wstring& problem) {
    const std::wstring cannot = L"cannot write the record to \"" + path + L"\": ";
    if (NameOf(path).empty()) {
        problem = cannot + L"the name ends in a folder's \\ and names no file";
        return {};
    }
    const std::wstring folder = FolderOf(path);
    const bool madeFolder = !folder.empty() && CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD folderError = madeFolder || folder.empty() ? ERROR_SUCCESS : GetLastError();
    // Nothing made stays behind a target refused.
    const auto refuse = [&](const std::wstring& why) {
        problem = cannot + why;
        if (madeFolder) {
            RemoveDirectoryW(folder.c_str());
        }
        return UniqueKernelHandle();
    };
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return refuse(L"it is a folder");
    }
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    UniqueKernelHandle file(opened);
    if (!file) {
        // With no folder there, the reason is why it could not be made (the
        // file's own error would only say that the path is not found).
        if (error == ERROR_PATH_NOT_FOUND && folderError != ERROR_SUCCESS &&
            folderError != ERROR_ALREADY_EXISTS) {
            return refuse(L"its folder cannot be made: " + Utf8ToWide(SystemMessage(folderError)));
        }
        return refuse(Utf8ToWide(SystemMessage(error)));
    }
    switch (GetFileType(file.Get())) {
        case FILE_TYPE_DISK:
            return file;
        case FILE_TYPE_PIPE:
            return refuse(L"it is a pipe, not a file on a disk");
        case FILE_TYPE_CHAR:
            return refuse(
                L"it is a device (a console, a serial port, a printer or NUL), not a file on a disk");
        default:
            return refuse(L"it is not a file on a disk");
    }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        constexpr std::size_t MaxWrite = 1 << 20;
        const std::size_t part = std::min(bytes.size(), MaxWrite);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(part), &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// RtlGetVersion tells the version Windows is, whatever the program's
// manifest; GetVersionEx would say 6.2 to a program without one.
std::string WindowsVersion() {
    const auto rtlGetVersion = LoadSystemFunction(system_functions::RtlGetVersion);
    std::string text = "Windows";
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion != nullptr && rtlGetVersion(&info) == 0) {
        text += ' ' + std::to_string(info.dwMajorVersion) + '.' + std::to_string(info.dwMinorVersion) + '.' +
                std::to_string(info.dwBuildNumber);
    } else {
        text += ", version unknown";
    }
    if (const auto wineGetVersion = LoadSystemFunction(system_functions::WineGetVersion)) {
        const char* wine = wineGetVersion();
        text += ", under Wine " + std::string(wine != nullptr ? wine : "of an unknown version");
    }
    return text;
}

// cornerbot is DPI-unaware: on a scaled display it sees a smaller screen
// than the display's real mode.
std::string ScreenText() {
    std::string text =
        std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " x " + std::to_string(GetSystemMetrics(SM_CYSCREEN));
    const WindowDc screen(nullptr);
    if (screen) {
        text += " at " + std::to_string(GetDeviceCaps(screen.Get(), LOGPIXELSX)) + " dpi";
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        text += "; display mode " + std::to_string(mode.dmPelsWidth) + " x " +
                std::to_string(mode.dmPelsHeight) + ", " + std::to_string(mode.dmBitsPerPel) + " bits, " +
                std::to_string(mode.dmDisplayFrequency) + " Hz";
    } else {
        text += "; display mode unknown";
    }
    return text;
}

}  // namespace

RecordPaths DefaultRecordPaths() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    const UniqueCoTaskMemString owned(folder);
    if (FAILED(result) || folder == nullptr) {
        return {};
    }
    const std::wstring ours = std::wstring(folder) + L"\\cornerbot\\";
    return {ours + L"last-run.txt", ours + L"last-capture.bmp"};
}

RecordPaths RecordPathsFor(std::wstring path) {
    std::wstring capture = path + L".bmp";
    return {std::move(path), std::move(capture)};
}

std::optional<std::wstring> RecordTargetProblem(const std::wstring& path) {
    std::wstring problem;
    if (!OpenOnDisk(path, problem)) {
        return problem;
    }
    return std::nullopt;
}

RecordHeader SystemRecordHeader(CaptureMethod method) {
    return {CORNERBOT_VERSION, WindowsVersion(), ScreenText() + "; " + MonitorsText(),
            method == CaptureMethod::PrintWindow ? "print window" : "screen copy"};
}

RecordFile::RecordFile(RecordPaths paths) : paths_(std::move(paths)) {}

bool RecordFile::Start() {
    file_.Reset();
    if (paths_.record.empty()) {
        return false;
    }
    std::wstring problem;
    file_ = OpenOnDisk(paths_.record, problem);
    // The record of the run before goes only now, for this run's.
    if (file_ && !SetEndOfFile(file_.Get())) {
        file_.Reset();
    }
    return static_cast<bool>(file_);
}

bool RecordFile::Append(std::string_view text) {
    return file_ && WriteAll(file_.Get(), text);
}

bool RecordFile::CutTo(std::uint64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return file_ && SetFilePointerEx(file_.Get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(file_.Get());
}

// Written whole to a new file of its own beside the capture, then put in
// the capture's place: a disk that fills up leaves the capture before as it
// was, never half a picture. The new file's name holds the process id, so
// that one a killed run left behind is never in the way.
bool RecordFile::WriteCapture(std::string_view bmp) {
    if (paths_.capture.empty()) {
        return false;
    }
    const std::wstring part = paths_.capture + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
    UniqueKernelHandle file(
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    const bool written = GetFileType(file.Get()) == FILE_TYPE_DISK && WriteAll(file.Get(), bmp);
    file.Reset();
    if (!written || !MoveFileExW(part.c_str(), paths_.capture.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(part.c_str());
        return false;
    }
    return true;
}

std::string RecordFile::CaptureName() const {
    return WideToUtf8(NameOf(paths_.capture));
}

void RecordFile::Finish() {
    file_.Reset();
}

}  // namespace cornerbot

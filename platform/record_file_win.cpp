#include "platform/record_file_win.h"

#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string_view>
#include <utility>

#include "record/bitmap_file.h"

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

// A name on a drive's current folder ("C:run.txt") is the file's name after
// the drive.
std::wstring NameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return path.size() >= 2 && path[1] == L':' ? path.substr(2) : path;
    }
    return path.substr(slash + 1);
}

// Whether name is one of the system's devices, which a name with an extension
// still is on many Windows (con.log, lpt1.bak), and which opens no file.
bool IsDeviceName(const std::wstring& name) {
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') {
        stem.pop_back();
    }
    for (wchar_t& c : stem) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
        stem == L"CONOUT$") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

// The file that stands where the folder, or one of the folders above it,
// should be; empty when the nearest of them that is there is a folder.
std::wstring FileInTheWay(std::wstring folder) {
    while (!folder.empty()) {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? std::wstring() : folder;
        }
        folder = FolderOf(folder);
    }
    return {};
}

constexpr wchar_t DeviceReason[] =
    L"it is a device (a console, a serial port, a printer or NUL), not a file on a disk";

// Whether the file at path starts as cornerbot's captures do. Only a file on
// a disk is read: a device or a pipe could keep the read waiting.
bool StartsAsOwnCapture(const std::wstring& path) {
    const UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return false;
    }
    char start[CaptureMarkEnd] = {};
    DWORD read = 0;
    return ReadFile(file.Get(), start, sizeof(start), &read, nullptr) &&
           MarkedAsCapture(std::string_view(start, read));
}

// What is where the capture goes, and why it may not be replaced.
struct CapturePlace {
    bool taken = false;
    // What is wrong, after the capture's name ("is a folder"); empty when
    // the capture may go there.
    std::wstring problem;
};

// A capture goes where no file is or over a capture cornerbot wrote (over
// anything in its own folder), never over a read-only one.
CapturePlace LookAtCapturePlace(const RecordPaths& paths) {
    const DWORD attributes = GetFileAttributesW(paths.capture.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return {};
        }
        return {true, L"cannot be looked at: " + Utf8ToWide(SystemMessage(error))};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {true, L"is a folder"};
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return {true, L"is read-only"};
    }
    if (!paths.ownFolder && !StartsAsOwnCapture(paths.capture)) {
        return {true, L"is a file cornerbot did not write"};
    }
    return {true, {}};
}

// The file at path opened to be written, not emptied, its last folder made
// first; an empty handle, and in problem why for the user, when it cannot be
// or is not a file on a disk, or when alsoRefuse, asked once the file is
// open, says why not.
UniqueKernelHandle OpenOnDisk(const std::wstring& path,
                              std::wstring& problem,
                              const std::function<std::wstring()>& alsoRefuse = {}) {
    const std::wstring cannot = L"cannot write the record to \"" + path + L"\": ";
    if (NameOf(path).empty()) {
        problem = cannot + L"the name ends in a folder's \\ and names no file";
        return {};
    }
    const std::wstring folder = FolderOf(path);
    const bool madeFolder = !folder.empty() && CreateDirectoryW(folder.c_str(), nullptr);
    const DWORD folderError = madeFolder || folder.empty() ? ERROR_SUCCESS : GetLastError();
    bool madeFile = false;
    // Nothing made stays behind a target refused.
    const auto refuse = [&](const std::wstring& why) {
        problem = cannot + why;
        if (madeFile) {
            DeleteFileW(path.c_str());
        }
        if (madeFolder) {
            RemoveDirectoryW(folder.c_str());
        }
        return UniqueKernelHandle();
    };
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return refuse(L"it is a folder");
    }
    // Wine lets a process of root's write a read-only file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return refuse(L"it is read-only");
    }
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    UniqueKernelHandle file(opened);
    if (!file) {
        if (error != ERROR_PATH_NOT_FOUND && IsDeviceName(NameOf(path))) {
            return refuse(DeviceReason);
        }
        if (error == ERROR_PATH_NOT_FOUND) {
            if (const std::wstring inTheWay = FileInTheWay(folder); !inTheWay.empty()) {
                const std::wstring why = L"\"" + inTheWay + L"\" is " +
                                         (IsDeviceName(NameOf(inTheWay)) ? L"a device" : L"a file") +
                                         L", where a folder should be";
                return refuse(folderError == ERROR_ALREADY_EXISTS ? why
                                                                  : L"its folder cannot be made: " + why);
            }
        }
        // With no folder there, the reason is why it could not be made (the
        // file's own error would only say that the path is not found).
        if (error == ERROR_PATH_NOT_FOUND && folderError != ERROR_SUCCESS &&
            folderError != ERROR_ALREADY_EXISTS) {
            return refuse(L"its folder cannot be made: " + Utf8ToWide(SystemMessage(folderError)));
        }
        return refuse(Utf8ToWide(SystemMessage(error)));
    }
    // OPEN_ALWAYS says whether the file was there before.
    madeFile = error != ERROR_ALREADY_EXISTS;
    switch (GetFileType(file.Get())) {
        case FILE_TYPE_DISK:
            break;
        case FILE_TYPE_PIPE:
            madeFile = false;
            return refuse(L"it is a pipe, not a file on a disk");
        case FILE_TYPE_CHAR:
            madeFile = false;
            return refuse(DeviceReason);
        default:
            madeFile = false;
            return refuse(L"it is not a file on a disk");
    }
    if (alsoRefuse) {
        if (const std::wstring why = alsoRefuse(); !why.empty()) {
            file.Reset();
            return refuse(why);
        }
    }
    return file;
}

// The leftover parts of the capture that runs killed while writing it left:
// CAPTURE.PID.part, each of them a capture cornerbot wrote (anything, in its
// own folder). One that another cornerbot is writing is open to no other
// reader and cannot be removed, so it is never taken for a leftover.
void RemoveLeftoverParts(const RecordPaths& paths) {
    const std::wstring pattern = paths.capture + L".*.part";
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle search(
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!search) {
        return;
    }
    // The capture's path up to its name: its folder and \, or its drive.
    const std::wstring before = paths.capture.substr(0, paths.capture.size() - NameOf(paths.capture).size());
    const std::wstring start = NameOf(paths.capture) + L".";
    do {
        const std::wstring name = found.cFileName;
        constexpr std::wstring_view End = L".part";
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            name.size() <= start.size() + End.size() || !name.starts_with(start) || !name.ends_with(End)) {
            continue;
        }
        const std::wstring pid = name.substr(start.size(), name.size() - start.size() - End.size());
        if (!std::all_of(pid.begin(), pid.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            continue;
        }
        const std::wstring part = before + name;
        if (paths.ownFolder || StartsAsOwnCapture(part)) {
            DeleteFileW(part.c_str());
        }
    } while (FindNextFileW(search.Get(), &found));
}

// The name of the file at path, in quotes, for the record.
std::string QuotedName(const std::wstring& path) {
    std::string text(1, '"');
    text += WideToUtf8(NameOf(path));
    text += '"';
    return text;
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
    return {ours + L"last-run.txt", ours + L"last-capture.bmp", true};
}

RecordPaths RecordPathsFor(std::wstring path) {
    std::wstring capture = path + L".bmp";
    return {std::move(path), std::move(capture), false};
}

std::optional<std::wstring> RecordTargetProblem(const std::wstring& path) {
    const RecordPaths paths = RecordPathsFor(path);
    const auto captureProblem = [&paths]() -> std::wstring {
        const CapturePlace place = LookAtCapturePlace(paths);
        return place.problem.empty()
                   ? std::wstring()
                   : L"the capture beside it, \"" + NameOf(paths.capture) + L"\", " + place.problem;
    };
    std::wstring problem;
    if (!OpenOnDisk(path, problem, captureProblem)) {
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
    if (file_ && !paths_.capture.empty()) {
        RemoveLeftoverParts(paths_);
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
    whyNoCapture_.clear();
    if (paths_.capture.empty()) {
        return false;
    }
    const CapturePlace place = LookAtCapturePlace(paths_);
    if (!place.problem.empty()) {
        whyNoCapture_ = QuotedName(paths_.capture) + ' ' + WideToUtf8(place.problem);
        return false;
    }
    const std::wstring part = paths_.capture + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
    UniqueKernelHandle file(
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        whyNoCapture_ = QuotedName(part) + " cannot be made: " + SystemMessage(error);
        return false;
    }
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        file.Reset();
        DeleteFileW(part.c_str());
        whyNoCapture_ = QuotedName(part) + " is not a file on a disk";
        return false;
    }
    const bool written = WriteAll(file.Get(), bmp);
    const DWORD writeError = written ? ERROR_SUCCESS : GetLastError();
    file.Reset();
    // Over a capture of cornerbot's only: a file that came to the free place
    // since it was looked at stays.
    const bool moved = written && MoveFileExW(part.c_str(), paths_.capture.c_str(),
                                              place.taken ? MOVEFILE_REPLACE_EXISTING : 0);
    const DWORD moveError = moved || !written ? ERROR_SUCCESS : GetLastError();
    if (!moved) {
        DeleteFileW(part.c_str());
        whyNoCapture_ = !written
                            ? QuotedName(part) + " cannot be written: " + SystemMessage(writeError)
                            : QuotedName(paths_.capture) + " cannot be replaced: " + SystemMessage(moveError);
        return false;
    }
    return true;
}

std::string RecordFile::WhyNoCapture() const {
    return whyNoCapture_;
}

std::string RecordFile::CaptureName() const {
    return WideToUtf8(NameOf(paths_.capture));
}

void RecordFile::Finish() {
    file_.Reset();
}

}  // namespace cornerbot

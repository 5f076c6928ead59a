#include "platform/record_file_win.h"

#include <shlobj.h>

#include <utility>

#include "win32/text_win.h"
#include "win32/wine_win.h"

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
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return "Windows, version unknown";
    }
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    using WineGetVersionCall = const char*(CDECL*)();
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
    std::string text = "Windows";
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion != nullptr && rtlGetVersion(&info) == 0) {
        text += ' ' + std::to_string(info.dwMajorVersion) + '.' + std::to_string(info.dwMinorVersion) + '.' +
                std::to_string(info.dwBuildNumber);
    } else {
        text += ", version unknown";
    }
    if (RunningUnderWine()) {
        const auto wineGetVersion = reinterpret_cast<WineGetVersionCall>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "wine_get_version")));
        const char* wine = wineGetVersion != nullptr ? wineGetVersion() : nullptr;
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
    std::wstring capture = path;
    const std::size_t dot = capture.find_last_of(L'.');
    const std::size_t slash = capture.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
        capture.resize(dot);
    }
    capture += L".bmp";
    // A record named *.bmp would be its own capture: the run would delete
    // the file it is asked to write, which may be a picture of the user's.
    if (CompareStringOrdinal(capture.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL) {
        capture = path + L".bmp";
    }
    return {std::move(path), std::move(capture)};
}

RecordHeader SystemRecordHeader(CaptureMethod method) {
    return {CORNERBOT_VERSION, WindowsVersion(), ScreenText(),
            method == CaptureMethod::PrintWindow ? "print window" : "screen copy"};
}

RecordFile::RecordFile(RecordPaths paths) : paths_(std::move(paths)) {}

bool RecordFile::Start() {
    file_.Reset();
    if (paths_.record.empty()) {
        return false;
    }
    const std::wstring folder = FolderOf(paths_.record);
    if (!folder.empty()) {
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    if (!paths_.capture.empty()) {
        DeleteFileW(paths_.capture.c_str());
    }
    file_.Reset(CreateFileW(paths_.record.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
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

bool RecordFile::WriteCapture(std::string_view bmp) {
    if (paths_.capture.empty()) {
        return false;
    }
    UniqueKernelHandle capture(CreateFileW(paths_.capture.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!capture) {
        return false;
    }
    if (!WriteAll(capture.Get(), bmp)) {
        // Half a picture would only mislead.
        capture.Reset();
        DeleteFileW(paths_.capture.c_str());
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

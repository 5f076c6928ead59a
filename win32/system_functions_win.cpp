#include "win32/system_functions_win.h"

#include <string>

namespace cornerbot {

HMODULE LoadSystemDll(const wchar_t* fileName) {
    const HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD error = GetLastError();
    if (module != nullptr || error != ERROR_INVALID_PARAMETER) {
        return module;
    }
    // Windows 7 without its loader update of 2011 (KB2533623) knows no
    // LOAD_LIBRARY_SEARCH_SYSTEM32 and refuses it: there the DLL is named by
    // its whole path in System32, and the DLLs it needs are looked for
    // beside it first.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    const std::wstring path = std::wstring(folder, length) + L'\\' + fileName;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace cornerbot

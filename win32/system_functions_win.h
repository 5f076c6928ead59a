// System functions that not every Windows has (those of Windows 8.1 and 10,
// and Wine's own), found when they are first asked for rather than imported:
// an import the system lacks would keep cornerbot from starting at all,
// where a function found missing is only a fact the caller reports.
//
// Every DLL is taken from System32 alone, never from cornerbot's folder, the
// current one or PATH, so that a file of the same name placed there is never
// loaded into cornerbot.
#pragma once

#include <windows.h>

#include <shellscalingapi.h>

namespace cornerbot {

// The DLLs of the system that the functions below are in, each a type of its
// own so that each is loaded once, by its file name in System32.
struct Ntdll {
    static constexpr const wchar_t* FileName = L"ntdll.dll";
};
struct User32 {
    static constexpr const wchar_t* FileName = L"user32.dll";
};
struct Dwmapi {
    static constexpr const wchar_t* FileName = L"dwmapi.dll";
};
struct Shcore {
    static constexpr const wchar_t* FileName = L"shcore.dll";
};

// The DLL fileName loaded from System32, or nullptr when the system has no
// such DLL. One loaded already (ntdll, user32) is the one the process has.
HMODULE LoadSystemDll(const wchar_t* fileName);

// Dll's module, loaded at the first call and kept for the process's life:
// the pointers LoadSystemFunction hands out point into it, and a caller may
// keep one as long as it likes; a system DLL once loaded costs nothing kept,
// and the system unloads it when the process ends.
template <typename Dll>
HMODULE SystemDllModule() {
    static const HMODULE module = LoadSystemDll(Dll::FileName);
    return module;
}

// A function exported by Dll under name, whose address is a Pointer.
template <typename Dll, typename Pointer>
struct SystemFunction {
    const char* name;
};

// The function, of its own type, or nullptr when the system lacks its DLL or
// the DLL lacks it.
template <typename Dll, typename Pointer>
Pointer LoadSystemFunction(SystemFunction<Dll, Pointer> function) {
    const HMODULE module = SystemDllModule<Dll>();
    if (module == nullptr) {
        return nullptr;
    }
    // GetProcAddress gives every export one type; SystemFunction knows this
    // one's. Through void (*)(), the type of no function in particular, the
    // cast is one GCC's -Wcast-function-type takes as meant.
    return reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(GetProcAddress(module, function.name)));
}

// The functions cornerbot looks for, each with the type the system gives it.
// The build targets Windows 7 (_WIN32_WINNT 0x0601), so the system's headers
// leave the later ones undeclared: their types are written out here.
namespace system_functions {

// Every Windows: the version Windows really is, whatever the program's
// manifest says (GetVersionEx tells a program without one 6.2).
inline constexpr SystemFunction<Ntdll, LONG(WINAPI*)(OSVERSIONINFOW*)> RtlGetVersion{"RtlGetVersion"};
// Wine's ntdll alone: the version of Wine.
inline constexpr SystemFunction<Ntdll, const char*(CDECL*)()> WineGetVersion{"wine_get_version"};

// Windows 10 1607 on: DPI awareness per thread and per window.
inline constexpr SystemFunction<User32, DPI_AWARENESS_CONTEXT(WINAPI*)()> GetThreadDpiAwarenessContext{
    "GetThreadDpiAwarenessContext"};
inline constexpr SystemFunction<User32, DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT)>
    SetThreadDpiAwarenessContext{"SetThreadDpiAwarenessContext"};
inline constexpr SystemFunction<User32, DPI_AWARENESS_CONTEXT(WINAPI*)(HWND)> GetWindowDpiAwarenessContext{
    "GetWindowDpiAwarenessContext"};
inline constexpr SystemFunction<User32, DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT)>
    GetAwarenessFromDpiAwarenessContext{"GetAwarenessFromDpiAwarenessContext"};

// Windows Vista on, where the desktop window manager draws the frames.
inline constexpr SystemFunction<Dwmapi, HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD)> DwmGetWindowAttribute{
    "DwmGetWindowAttribute"};

// Windows 8.1 on: a monitor's own dpi.
inline constexpr SystemFunction<Shcore, HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*)>
    GetDpiForMonitor{"GetDpiForMonitor"};

}  // namespace system_functions

}  // namespace cornerbot

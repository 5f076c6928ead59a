// Owners for kernel, GDI and USER handles, so that no path out of a function
// (an exception included) leaves one behind, and no handle is released by
// hand anywhere else.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <type_traits>
#include <utility>

namespace cornerbot {

// Whether SelectObject made the selection: it says a refusal with nullptr or
// HGDI_ERROR.
#if defined(__GNUC__)
#pragma GCC diagnostic push
// mingw-w64 spells HGDI_ERROR LongToHandle(0xFFFFFFFF): an unsigned constant
// given as a long, meant as -1, the handle of all ones GDI returns.
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
inline bool SelectionMade(HGDIOBJ previous) {
    return previous != nullptr && previous != HGDI_ERROR;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Owns one handle and releases it with Release. Some kernel calls say "no
// handle" with INVALID_HANDLE_VALUE rather than nullptr: Empty is the value
// the owner holds when it owns nothing, and either of the two counts as
// empty when it is given one.
template <typename Handle, auto Release>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Detach()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return !IsEmpty(handle_); }

    void Reset(Handle handle = nullptr) {
        if (!IsEmpty(handle_)) {
            Release(handle_);
        }
        handle_ = handle;
    }

    // Gives the handle up to the caller, who releases it from now on.
    Handle Detach() { return std::exchange(handle_, nullptr); }

private:
    static bool IsEmpty(Handle handle) {
        if constexpr (std::is_same_v<Handle, HANDLE>) {
            return handle == nullptr || handle == INVALID_HANDLE_VALUE;
        } else {
            return handle == nullptr;
        }
    }

    Handle handle_ = nullptr;
};

// A kernel object: a file, a pipe, a process or a thread. CreateFileW says
// "no file" with INVALID_HANDLE_VALUE, CreateProcessW's handles with nullptr.
using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseHandle>;

// A search of a folder (FindFirstFileExW's), ended with FindClose.
using UniqueFindHandle = UniqueHandle<HANDLE, &FindClose>;

using UniqueBitmap = UniqueHandle<HBITMAP, &DeleteObject>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteObject>;
using UniqueFont = UniqueHandle<HFONT, &DeleteObject>;
using UniqueMemoryDc = UniqueHandle<HDC, &DeleteDC>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;

// A string the system allocated for the caller with CoTaskMemAlloc
// (SHGetKnownFolderPath's path).
using UniqueCoTaskMemString = UniqueHandle<PWSTR, &CoTaskMemFree>;
// Memory the system allocated for the caller with LocalAlloc
// (CommandLineToArgvW's list, FormatMessageW's text).
using UniqueLocalArgv = UniqueHandle<LPWSTR*, &LocalFree>;
using UniqueLocalText = UniqueHandle<LPWSTR, &LocalFree>;

// A device context of a window, got from the system by the owner itself and
// given back with ReleaseDC. A null window is the whole screen.
class WindowDc {
public:
    enum class Area {
        Client,  // GetDC: the client area
        Window,  // GetWindowDC: the whole window, frame included
    };

    explicit WindowDc(HWND window, Area area = Area::Client)
        : window_(window), dc_(area == Area::Client ? GetDC(window) : GetWindowDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// Selects object into dc for the guard's lifetime and then puts back what it
// replaced, so that the object can be deleted and the DC goes back as it came.
class SelectionGuard {
public:
    SelectionGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;
    ~SelectionGuard() {
        if (Selected()) {
            SelectObject(dc_, previous_);
        }
    }

    // False when the system refused the selection (nothing to put back).
    bool Selected() const { return SelectionMade(previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace cornerbot

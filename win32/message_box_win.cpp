#include "win32/message_box_win.h"

namespace cornerbot {

int ShowBoxInFront(HWND owner, const wchar_t* text, const wchar_t* title, UINT type, MessageBoxCall call) {
    return call(owner, text, title, type | MB_SETFOREGROUND);
}

}  // namespace cornerbot

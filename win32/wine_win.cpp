#include "win32/wine_win.h"

#include "win32/system_functions_win.h"

namespace cornerbot {

bool RunningUnderWine() {
    return LoadSystemFunction(system_functions::WineGetVersion) != nullptr;
}

}  // namespace cornerbot

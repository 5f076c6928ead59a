#include "play/run_end.h"

namespace cornerbot {

bool StopsPlay(RunEndKind kind) {
    switch (kind) {
        case RunEndKind::GameClosedBeforeClick:
        case RunEndKind::NotAnswering:
        case RunEndKind::Covered:
        case RunEndKind::MouseMoved:
        case RunEndKind::GameMoved:
        case RunEndKind::BoardUnchanged:
        case RunEndKind::OffScreen:
            return true;
        case RunEndKind::GameMissing:
        case RunEndKind::CaptureFailed:
        case RunEndKind::Minimized:
        case RunEndKind::BoardNotFull:
        case RunEndKind::NoMove:
        case RunEndKind::StoppedByOtherRun:
        case RunEndKind::PlatformError:
            return false;
    }
    return false;
}

std::string_view MessageOf(RunEndKind kind) {
    switch (kind) {
        case RunEndKind::GameMissing:
        case RunEndKind::GameClosedBeforeClick:
            return "没有找到Flash，请启动";
        case RunEndKind::CaptureFailed:
            return "无法截取Flash窗口";
        case RunEndKind::NotAnswering:
            return "Flash没有响应，已停止";
        case RunEndKind::Covered:
            return "Flash窗口被遮挡，已停止";
        case RunEndKind::MouseMoved:
            return "鼠标被移动，已停止";
        case RunEndKind::GameMoved:
            return "Flash窗口已移动，已停止";
        case RunEndKind::BoardUnchanged:
            return "棋盘没有变化，已停止";
        case RunEndKind::OffScreen:
            return "Flash窗口不在屏幕内，已停止";
        // "找不到！" was shown when the search failed, before the run knew
        // it had no move to play again.
        case RunEndKind::NoMove:
        case RunEndKind::Minimized:
        case RunEndKind::BoardNotFull:
        case RunEndKind::StoppedByOtherRun:
        case RunEndKind::PlatformError:
            return {};
    }
    return {};
}

std::string_view NameOf(RunEndKind kind) {
    switch (kind) {
        case RunEndKind::GameMissing:
            return "game missing";
        case RunEndKind::CaptureFailed:
            return "capture failed";
        case RunEndKind::GameClosedBeforeClick:
            return "game closed before a click";
        case RunEndKind::Minimized:
            return "minimised";
        case RunEndKind::NotAnswering:
            return "not answering";
        case RunEndKind::BoardNotFull:
            return "board not full";
        case RunEndKind::Covered:
            return "covered";
        case RunEndKind::NoMove:
            return "no move";
        case RunEndKind::MouseMoved:
            return "mouse moved";
        case RunEndKind::GameMoved:
            return "game moved";
        case RunEndKind::StoppedByOtherRun:
            return "stopped by another run";
        case RunEndKind::PlatformError:
            return "platform error";
        case RunEndKind::BoardUnchanged:
            return "board unchanged";
        case RunEndKind::OffScreen:
            return "off the screen";
    }
    return "unknown";
}

}  // namespace cornerbot

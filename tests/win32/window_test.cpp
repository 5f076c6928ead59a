// The window base: an object gets its window's messages from WM_NCCREATE to
// WM_NCDESTROY and none after, and what a handler throws is reported and
// dropped with its message, in a window procedure and in a subclass
// procedure alike.

#include "win32/window_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen_win.h"
#include "win32/handles_win.h"

namespace cornerbot {
namespace {

constexpr wchar_t TestClassName[] = L"CornerbotWindowTest";
// The test window's handler answers it with PingAnswer, DefWindowProcW with 0.
constexpr UINT Ping = WM_APP + 1;
constexpr LRESULT PingAnswer = 42;
// Logged by the test window's destructor; above every message number.
constexpr UINT DestructorRan = 0x10000;
constexpr UINT NoMessage = 0x10001;

// Where the test's top-level windows open: at the bottom right of the
// screen, whatever its size, clear of where cornerbot's main window opens
// (211, 125, 701 × 411) on a screen wider than 1024 pixels.
constexpr int WindowWidth = 200;
constexpr int WindowHeight = 100;

POINT BottomRight() {
    const RECT area = test::WorkArea();
    return test::AtRightEdge(WindowWidth, area.bottom - area.top - WindowHeight);
}

enum class Failure {
    StdException,  // a std::runtime_error
    Foreign,       // an int, which has no what()
};

[[noreturn]] void Throw(Failure failure) {
    if (failure == Failure::StdException) {
        throw std::runtime_error("the handler's own failure");
    }
    throw 7;
}

const char* NameOf(Failure failure) {
    return failure == Failure::StdException ? "a std::runtime_error" : "an int";
}

const wchar_t* TextOf(Failure failure) {
    return failure == Failure::StdException ? L"the handler's own failure"
                                            : L"an exception not derived from std::exception";
}

// The lines the window procedures report while the recorder lives.
class ReportRecorder {
public:
    ReportRecorder() : previous_(SetDropReport(&Record)) { Lines().clear(); }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;
    ~ReportRecorder() { SetDropReport(previous_); }

    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }

private:
    static void Record(std::wstring_view line) { Lines().emplace_back(line); }

    DropReport previous_;
};

// The report of a dropped message, as a test expects it.
std::wstring Report(const wchar_t* className, const wchar_t* message, Failure failure) {
    return std::wstring(L"cornerbot: ") + className + L": message " + message + L" dropped: " +
           TextOf(failure);
}

// Logs every message that reaches it into a log that outlives it, the end of
// its destructor too; throws the first time it gets throwAt; answers Ping.
class TestWindow final : public WindowBase {
public:
    enum class Destructor {
        DestroysTheWindow,  // as every window of the program does
        LeavesItToTheBase,  // so that the base destroys it
    };

    TestWindow(std::vector<UINT>& log,
               UINT throwAt = NoMessage,
               Failure failure = Failure::StdException,
               Destructor destructor = Destructor::DestroysTheWindow)
        : log_(log), throwAt_(throwAt), failure_(failure), destructor_(destructor) {}
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() override {
        if (destructor_ == Destructor::DestroysTheWindow && Handle() != nullptr) {
            DestroyWindow(Handle());
        }
        log_.push_back(DestructorRan);
    }

    // Registers the class (once) and makes a visible overlapped window, which
    // the system sends WM_GETMINMAXINFO before WM_NCCREATE.
    bool Open(const wchar_t* className = TestClassName) {
        WNDCLASSEXW windowClass{};
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className;
        const POINT at = BottomRight();
        return RegisterWindowClass(windowClass) &&
               Create(0, className, L"window test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, at.x, at.y, WindowWidth,
                      WindowHeight, nullptr, GetModuleHandleW(nullptr)) != nullptr;
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        log_.push_back(message);
        if (message == throwAt_) {
            throwAt_ = NoMessage;
            Throw(failure_);
        }
        if (message == Ping) {
            return PingAnswer;
        }
        return DefWindowProcW(Handle(), message, wParam, lParam);
    }

    std::vector<UINT>& log_;
    UINT throwAt_;
    Failure failure_;
    Destructor destructor_;
};

bool Logged(const std::vector<UINT>& log, UINT message) {
    return std::find(log.begin(), log.end(), message) != log.end();
}

// A message that the handler throws at, how the test has the window get it,
// and what the test then sees.
struct DropCase {
    const char* name;
    UINT message;
    const wchar_t* number;
    LRESULT (*deliver)(HWND window);
    LRESULT seen;
};

// The procedure's answer.
LRESULT SendPing(HWND window) {
    return SendMessageW(window, Ping, 0, 0);
}

// Whether the window is still invalid once it was painted.
LRESULT PaintAll(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    return GetUpdateRect(window, nullptr, FALSE);
}

// Whether the window is still there: DefWindowProcW would have destroyed it.
LRESULT SendClose(HWND window) {
    SendMessageW(window, WM_CLOSE, 0, 0);
    return IsWindow(window);
}

const DropCase DropCases[] = {
    {"a message sent to the window answers 0", Ping, L"0x8001", &SendPing, 0},
    {"WM_PAINT leaves the window valid, not painted again for ever", WM_PAINT, L"0x000F", &PaintAll, FALSE},
    {"WM_CLOSE does not destroy the window", WM_CLOSE, L"0x0010", &SendClose, TRUE},
};

TEST(WindowBase, DropsTheMessageAHandlerThrowsAtReportsItAndGoesOn) {
    for (const DropCase& dropCase : DropCases) {
        for (const Failure failure : {Failure::StdException, Failure::Foreign}) {
            SCOPED_TRACE(testing::Message() << dropCase.name << ", " << NameOf(failure));
            const ReportRecorder recorder;
            std::vector<UINT> log;
            TestWindow window(log, dropCase.message, failure);
            ASSERT_TRUE(window.Open());

            EXPECT_EQ(dropCase.deliver(window.Handle()), dropCase.seen);
            EXPECT_TRUE(Logged(log, dropCase.message));
            EXPECT_EQ(ReportRecorder::Lines(),
                      std::vector<std::wstring>{Report(TestClassName, dropCase.number, failure)});
            EXPECT_EQ(SendMessageW(window.Handle(), Ping, 0, 0), PingAnswer);
        }
    }
}

// nullptr puts the default writer back: a message dropped then is reported
// to the debugger, not to the writer before, and the program goes on.
TEST(WindowBase, NoWriterPutsTheDefaultReportBack) {
    const ReportRecorder recorder;
    SetDropReport(nullptr);
    std::vector<UINT> log;
    TestWindow window(log, WM_APP + 2);
    ASSERT_TRUE(window.Open());
    EXPECT_EQ(SendMessageW(window.Handle(), WM_APP + 2, 0, 0), 0);
    EXPECT_TRUE(Logged(log, WM_APP + 2));
    EXPECT_TRUE(ReportRecorder::Lines().empty());
    EXPECT_EQ(SendMessageW(window.Handle(), Ping, 0, 0), PingAnswer);
    const DropReport restored = SetDropReport(nullptr);
    ASSERT_NE(restored, nullptr);
    restored(L"cornerbot: the default report writes to the debugger");
}

// A creation whose handler throws fails; the object is cut loose, and the
// next window of the class is made as ever.
// A message a handler throws at, and how the report writes its number.
struct MessageCase {
    const char* name;
    UINT message;
    const wchar_t* number;
};

const MessageCase CreationCases[] = {
    {"WM_NCCREATE", WM_NCCREATE, L"0x0081"},
    {"WM_CREATE", WM_CREATE, L"0x0001"},
};

TEST(WindowBase, ACreationWhoseHandlerThrowsFailsAndTheNextOneIsMade) {
    for (const MessageCase& creationCase : CreationCases) {
        for (const Failure failure : {Failure::StdException, Failure::Foreign}) {
            SCOPED_TRACE(testing::Message() << creationCase.name << ", " << NameOf(failure));
            const ReportRecorder recorder;
            std::vector<UINT> log;
            {
                TestWindow failed(log, creationCase.message, failure);
                EXPECT_FALSE(failed.Open());
                EXPECT_EQ(failed.Handle(), nullptr);
                EXPECT_EQ(ReportRecorder::Lines(),
                          std::vector<std::wstring>{Report(TestClassName, creationCase.number, failure)});
            }
            ASSERT_FALSE(log.empty());
            // Nothing before WM_NCCREATE: WM_GETMINMAXINFO went to DefWindowProcW.
            EXPECT_EQ(log.front(), static_cast<UINT>(WM_NCCREATE));
            EXPECT_TRUE(Logged(log, creationCase.message));
            if (creationCase.message == WM_NCCREATE) {
                EXPECT_EQ(log, (std::vector<UINT>{WM_NCCREATE, DestructorRan}));
            }

            std::vector<UINT> nextLog;
            TestWindow next(nextLog);
            ASSERT_TRUE(next.Open());
            EXPECT_EQ(SendMessageW(next.Handle(), Ping, 0, 0), PingAnswer);
        }
    }
}

// What a subclass procedure in front of the test window's saw when the
// window got WM_NCDESTROY, as soon as the base's procedure had handled it
// and while the window still existed.
struct AtNcDestroy {
    bool seen = false;
    LONG_PTR userData = -1;
    LRESULT pingAnswer = -1;  // a Ping sent then
};
AtNcDestroy atNcDestroy;

LRESULT ObserveNcDestroy(WNDPROC classProcedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcW(classProcedure, window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        atNcDestroy = {true, GetWindowLongPtrW(window, GWLP_USERDATA),
                       CallWindowProcW(classProcedure, window, Ping, 0, 0)};
    }
    return result;
}

// Every way a test window ends: destroyed while its object lives, by its
// object's destructor, or by the base's destructor once the object is gone.
enum class End { DestroyedFirst, ByItsObject, ByTheBase };

struct EndCase {
    const char* name;
    End end;
    std::vector<UINT> lastMessages;  // what reached the object last
};

const EndCase EndCases[] = {
    {"destroyed while the object lives", End::DestroyedFirst, {WM_DESTROY, WM_NCDESTROY, DestructorRan}},
    {"destroyed by the object's destructor", End::ByItsObject, {WM_DESTROY, WM_NCDESTROY, DestructorRan}},
    {"destroyed by the base once the object is gone", End::ByTheBase, {Ping, DestructorRan}},
};

TEST(WindowBase, NoMessageReachesTheObjectAfterWmNcDestroyOrAfterItsDestructor) {
    for (const EndCase& endCase : EndCases) {
        SCOPED_TRACE(endCase.name);
        atNcDestroy = {};
        std::vector<UINT> log;
        HWND handle = nullptr;
        {
            TestWindow window(log, NoMessage, Failure::StdException,
                              endCase.end == End::ByTheBase ? TestWindow::Destructor::LeavesItToTheBase
                                                            : TestWindow::Destructor::DestroysTheWindow);
            ASSERT_TRUE(window.Open());
            handle = window.Handle();
            SubclassControl<&ObserveNcDestroy>(handle);
            ASSERT_EQ(SendMessageW(handle, Ping, 0, 0), PingAnswer);
            if (endCase.end == End::DestroyedFirst) {
                DestroyWindow(handle);
                EXPECT_EQ(window.Handle(), nullptr);
            }
        }
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_TRUE(atNcDestroy.seen);
        EXPECT_EQ(atNcDestroy.userData, 0);
        EXPECT_EQ(atNcDestroy.pingAnswer, 0);
        ASSERT_GE(log.size(), endCase.lastMessages.size());
        EXPECT_EQ(std::vector<UINT>(log.end() - static_cast<std::ptrdiff_t>(endCase.lastMessages.size()),
                                    log.end()),
                  endCase.lastMessages);
        EXPECT_EQ(log.front(), static_cast<UINT>(WM_NCCREATE));
    }
}

TEST(WindowBase, RefusesAClassOfItsNameThatGoesToAnotherProcedure) {
    constexpr wchar_t ForeignClassName[] = L"CornerbotForeignWindowTest";
    WNDCLASSEXW foreign{};
    foreign.cbSize = sizeof(foreign);
    foreign.lpfnWndProc = &DefWindowProcW;
    foreign.hInstance = GetModuleHandleW(nullptr);
    foreign.lpszClassName = ForeignClassName;
    ASSERT_NE(RegisterClassExW(&foreign), 0);

    std::vector<UINT> log;
    TestWindow window(log);
    EXPECT_FALSE(window.Open(ForeignClassName));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_EQ(window.Handle(), nullptr);
    UnregisterClassW(ForeignClassName, GetModuleHandleW(nullptr));

    // Its own class, registered before, is taken as it is.
    std::vector<UINT> firstLog;
    std::vector<UINT> secondLog;
    TestWindow first(firstLog);
    TestWindow second(secondLog);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    EXPECT_EQ(SendMessageW(second.Handle(), Ping, 0, 0), PingAnswer);
}

// The control's handler in the subclass tests: throws the first time it gets
// the message of the plan, answers Ping, and leaves the rest to the button.
struct ControlPlan {
    UINT throwAt = NoMessage;
    Failure failure = Failure::StdException;
};
ControlPlan controlPlan;

LRESULT ThrowingControlHandler(WNDPROC classProcedure,
                               HWND control,
                               UINT message,
                               WPARAM wParam,
                               LPARAM lParam) {
    if (message == controlPlan.throwAt) {
        controlPlan.throwAt = NoMessage;
        Throw(controlPlan.failure);
    }
    if (message == Ping) {
        return PingAnswer;
    }
    return CallWindowProcW(classProcedure, control, message, wParam, lParam);
}

using UniqueWindow = UniqueHandle<HWND, &DestroyWindow>;

const MessageCase ControlCases[] = {
    {"a message of the program's", Ping, L"0x8001"},
    {"a message of the button's own", WM_GETTEXTLENGTH, L"0x000E"},
};

TEST(SubclassControl, DropsTheMessageAHandlerThrowsAtReportsItAndGoesOn) {
    for (const MessageCase& controlCase : ControlCases) {
        for (const Failure failure : {Failure::StdException, Failure::Foreign}) {
            SCOPED_TRACE(testing::Message() << controlCase.name << ", " << NameOf(failure));
            const ReportRecorder recorder;
            const POINT at = BottomRight();
            const UniqueWindow button(CreateWindowExW(0, L"BUTTON", L"Go", WS_POPUP | BS_PUSHBUTTON, at.x,
                                                      at.y, 80, 30, nullptr, nullptr,
                                                      GetModuleHandleW(nullptr), nullptr));
            ASSERT_TRUE(button);
            controlPlan = {controlCase.message, failure};
            SubclassControl<&ThrowingControlHandler>(button.Get());

            EXPECT_EQ(SendMessageW(button.Get(), controlCase.message, 0, 0), 0);
            EXPECT_EQ(ReportRecorder::Lines(),
                      std::vector<std::wstring>{Report(L"Button", controlCase.number, failure)});
            // Both the handler and the button's own procedure answer again.
            EXPECT_EQ(SendMessageW(button.Get(), Ping, 0, 0), PingAnswer);
            EXPECT_EQ(SendMessageW(button.Get(), WM_GETTEXTLENGTH, 0, 0), 2);
        }
    }
}

}  // namespace
}  // namespace cornerbot

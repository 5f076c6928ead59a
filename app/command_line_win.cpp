#include "app/command_line_win.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/record_file_win.h"
#include "win32/handles_win.h"
#include "win32/message_box_win.h"

namespace cornerbot {

namespace {

constexpr wchar_t Usage[] =
    L"Usage: cornerbot.exe [--record FILE]\n\n"
    L"--record FILE\tWrite the record of each run to FILE, a file on a disk, and its last capture beside "
    L"it as FILE.bmp (FILE's whole name and .bmp: run.txt.bmp beside run.txt), instead of last-run.txt and "
    L"last-capture.bmp in %LOCALAPPDATA%\\cornerbot.";

std::wstring Explain(const std::wstring& what) {
    return what + L"\n\n" + Usage;
}

}  // namespace

std::variant<StartOptions, std::wstring> ParseArguments(const std::vector<std::wstring>& arguments) {
    StartOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument == L"--record") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                return Explain(L"The option --record needs a FILE to write the record to.");
            }
            if (options.recordPath) {
                return Explain(L"The option --record is given twice: give one FILE to write the record to.");
            }
            options.recordPath = arguments[++i];
        } else {
            return Explain(L"Unknown option: \"" + argument + L"\".");
        }
    }
    return options;
}

std::vector<std::wstring> ProcessArguments() {
    int count = 0;
    const UniqueLocalArgv argv(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::wstring> arguments;
    if (!argv) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.emplace_back(argv.Get()[i]);
    }
    return arguments;
}

std::optional<std::wstring> StartOptionsProblem(const StartOptions& options) {
    if (options.recordPath) {
        if (std::optional<std::wstring> problem = RecordTargetProblem(*options.recordPath)) {
            // The system's own texts end in a full stop, cornerbot's do not.
            return Explain(L"cornerbot " + *problem + (problem->ends_with(L'.') ? L"" : L"."));
        }
    }
    return std::nullopt;
}

std::optional<StartOptions> ReadCommandLine(const std::wstring& title) {
    auto parsed = ParseArguments(ProcessArguments());
    if (const StartOptions* options = std::get_if<StartOptions>(&parsed)) {
        if (std::optional<std::wstring> problem = StartOptionsProblem(*options)) {
            parsed = std::move(*problem);
        }
    }
    if (const std::wstring* message = std::get_if<std::wstring>(&parsed)) {
        ShowBoxInFront(nullptr, message->c_str(), title.c_str(), MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    return std::get<StartOptions>(std::move(parsed));
}

}  // namespace cornerbot

// The practice game: a stand-in for the Flash game that cornerbot plays, for
// demonstrating and testing it. Options are in options.h, the rules in
// game.h, the log's lines in game_log.h. Exit code 0 when the window is
// closed or for --help, 2 for a bad option or file, 1 when the system fails
// it.

#include <windows.h>

#include <shellapi.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tools/practice_game/game.h"
#include "tools/practice_game/game_window_win.h"
#include "tools/practice_game/options.h"
#include "tools/practice_game/palette.h"
#include "tools/practice_game/system_win.h"
#include "win32/text_win.h"

namespace cornerbot::practice {

namespace {

constexpr int BadUsage = 2;
constexpr int SystemFailure = 1;

int Fail(int exitCode, const std::string& message) {
    WriteStandardError("practice_game: " + message + "\n");
    return exitCode;
}

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    LPWSTR* const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) {
        utf8.push_back(WideToUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return utf8;
}

int PlayGame(HINSTANCE instance) {
    const TParsedOptions parsed = ParseOptions(CommandLineArguments());
    if (!parsed.Error.empty()) {
        // The error alone stays readable; the whole usage is one option away.
        return Fail(BadUsage, parsed.Error + "\n" + std::string(SeeHelp));
    }
    const TOptions& options = parsed.Options;
    if (options.Help) {
        WriteStandardOutput(Usage);
        return 0;
    }

    std::optional<TKinds> kinds;
    std::optional<TFileIdentity> boardIdentity;
    if (!options.BoardFile.empty()) {
        const TReadFile file = ReadFileUpTo(Utf8ToWide(options.BoardFile), MaxBoardFileSize);
        if (!file.Error.empty()) {
            return Fail(BadUsage, "the board file " + Quoted(options.BoardFile) + " " + file.Error);
        }
        const TParsedBoard board = ParseBoardText(file.Text);
        if (!board.Error.empty()) {
            return Fail(BadUsage, Quoted(options.BoardFile) + ": " + board.Error);
        }
        kinds = board.Kinds;
        boardIdentity = file.Identity;
    }

    LogFile log;
    if (!options.LogFile.empty()) {
        const LogFile::TOpened opened =
            log.Open(Utf8ToWide(options.LogFile), Quoted(options.LogFile), boardIdentity);
        switch (opened.Result) {
            case LogFile::OpenResult::Opened:
                break;
            case LogFile::OpenResult::Failed:
                return Fail(BadUsage,
                            "cannot write the log file " + Quoted(options.LogFile) + ": " + opened.Reason);
            case LogFile::OpenResult::IsForbidden:
                return Fail(BadUsage, "the log file " + Quoted(options.LogFile) +
                                          " is the board file: writing the log would wipe the board");
        }
    }

    Game game(options.Seed, kinds, options.Moves);
    GameWindow window(game, options.Hard ? HardPalette() : NormalPalette(), log, options.FreezeAfter,
                      options.StopPaintingAfter, options.Wander);
    // A window the system refuses ends the game with the system's reason,
    // through wWinMain's catch.
    window.Create(instance, options.X, options.Y);
    MSG message{};
    BOOL got = FALSE;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got < 0 ? SystemFailure : static_cast<int>(message.wParam);
}

}  // namespace

}  // namespace cornerbot::practice

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    try {
        return cornerbot::practice::PlayGame(instance);
    } catch (const std::exception& exception) {
        return cornerbot::practice::Fail(cornerbot::practice::SystemFailure, exception.what());
    }
}

// Where the record of a run goes on Windows: the file written through as the
// run goes, the paths, the lines about the system, and the command line that
// names another file.

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_line_win.h"
#include "platform/record_file_win.h"
#include "record/replay.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"
#include "win32/wine_win.h"

namespace cornerbot {
namespace {

// A folder of the case's own, with spaces and Chinese in its name.
class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / L"cornerbot 记录 test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
};

// The names in the case's folder.
std::vector<std::filesystem::path> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each write is in the file at once, for a reader while the record is open.
TEST_F(RecordFileTest, WritesThroughCutsAndWritesTheCaptureBeside) {
    const std::filesystem::path record = folder / L"最后 run.txt";
    const std::filesystem::path capture = folder / L"最后 run.txt.bmp";
    RecordFile file(RecordPathsFor(record.wstring()));
    EXPECT_EQ(file.CaptureName(), "最后 run.txt.bmp");
    ASSERT_TRUE(file.Start());
    EXPECT_TRUE(file.Append("cornerbot record 1\r\n"));
    EXPECT_EQ(ReadWholeFile(record), "cornerbot record 1\r\n");
    EXPECT_TRUE(file.Append("turn 1\r\nturn 2\r\n"));
    EXPECT_TRUE(file.CutTo(28));
    EXPECT_TRUE(file.Append("left out\r\n"));
    EXPECT_EQ(ReadWholeFile(record), "cornerbot record 1\r\nturn 1\r\nleft out\r\n");
    // Less than was cut: the file ends where the append did.
    EXPECT_TRUE(file.CutTo(20));
    EXPECT_TRUE(file.Append("a\r\n"));
    EXPECT_EQ(ReadWholeFile(record), "cornerbot record 1\r\na\r\n");
    EXPECT_TRUE(file.WriteCapture(std::string("BM\0\x01", 4)));
    EXPECT_EQ(ReadWholeFile(capture), std::string("BM\0\x01", 4));
    file.Finish();

    // The next run empties the record; the capture stays until a capture
    // of that run replaces it.
    ASSERT_TRUE(file.Start());
    EXPECT_EQ(ReadWholeFile(record), "");
    EXPECT_EQ(ReadWholeFile(capture), std::string("BM\0\x01", 4));
    EXPECT_TRUE(file.WriteCapture("BM\x02"));
    EXPECT_EQ(ReadWholeFile(capture), "BM\x02");
    file.Finish();
    EXPECT_EQ(NamesIn(folder), (std::vector<std::filesystem::path>{L"最后 run.txt", L"最后 run.txt.bmp"}));
}

// The user's pictures beside the record, whatever their names, are never
// touched: cornerbot writes the record and FILE.bmp only.
TEST_F(RecordFileTest, LeavesTheUsersOwnFilesBesideTheRecordAlone) {
    WriteFile(folder / "dog.bmp", "the user's dog");
    WriteFile(folder / "dog.txt", "the user's notes");
    RecordFile file(RecordPathsFor((folder / "dog.txt").wstring()));
    ASSERT_TRUE(file.Start());
    EXPECT_TRUE(file.Append("cornerbot record 1\r\n"));
    EXPECT_TRUE(file.WriteCapture("BM"));
    file.Finish();
    EXPECT_EQ(ReadWholeFile(folder / "dog.bmp"), "the user's dog");
    EXPECT_EQ(ReadWholeFile(folder / "dog.txt"), "cornerbot record 1\r\n");
    EXPECT_EQ(ReadWholeFile(folder / "dog.txt.bmp"), "BM");
    EXPECT_EQ(NamesIn(folder), (std::vector<std::filesystem::path>{"dog.bmp", "dog.txt", "dog.txt.bmp"}));
}

// A capture that cannot be put in its place leaves what was there as it was,
// and nothing of its own.
TEST_F(RecordFileTest, CaptureThatCannotBeWrittenLeavesThePlaceAsItWas) {
    std::filesystem::create_directories(folder / "run.txt.bmp");
    WriteFile(folder / "run.txt.bmp" / "inside", "kept");
    RecordFile file(RecordPathsFor((folder / "run.txt").wstring()));
    ASSERT_TRUE(file.Start());
    EXPECT_FALSE(file.WriteCapture("BM"));
    file.Finish();
    EXPECT_EQ(NamesIn(folder), (std::vector<std::filesystem::path>{"run.txt", "run.txt.bmp"}));
    EXPECT_EQ(ReadWholeFile(folder / "run.txt.bmp" / "inside"), "kept");
}

TEST_F(RecordFileTest, MakesItsOwnFolderButNoneAboveIt) {
    RecordFile inNewFolder(RecordPathsFor((folder / L"cornerbot" / L"last-run.txt").wstring()));
    EXPECT_TRUE(inNewFolder.Start());
    inNewFolder.Finish();
    EXPECT_TRUE(std::filesystem::exists(folder / L"cornerbot" / L"last-run.txt"));

    RecordFile deeper(RecordPathsFor((folder / L"a" / L"b" / L"last-run.txt").wstring()));
    EXPECT_FALSE(deeper.Start());
    EXPECT_FALSE(deeper.Append("text\r\n"));
    EXPECT_FALSE(std::filesystem::exists(folder / L"a"));
}

// A record that cannot be written says so at every call, and leaves nothing.
TEST_F(RecordFileTest, FolderInThePlaceOfTheFileCannotBeWritten) {
    std::filesystem::create_directories(folder / L"run");
    RecordFile file(RecordPathsFor((folder / L"run").wstring()));
    EXPECT_FALSE(file.Start());
    EXPECT_FALSE(file.Append("text\r\n"));
    EXPECT_FALSE(file.CutTo(0));
    file.Finish();
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<std::filesystem::path>{L"run"});
}

struct RefusedTarget {
    const char* name;
    // The target, in the case's folder or not.
    std::function<std::wstring(const std::filesystem::path& folder)> path;
    // The end of the reason; nullptr for the system's own text, whatever it
    // says.
    const wchar_t* says;
};

// A named pipe of the test's own that connects and never reads, as the
// program at the other end of a record sent to a pipe might.
class PipeServer {
public:
    PipeServer()
        : pipe_(
              CreateNamedPipeW(Name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr)) {}
    static constexpr wchar_t Name[] = L"\\\\.\\pipe\\cornerbot-record-test";
    bool Listening() const { return static_cast<bool>(pipe_); }

private:
    UniqueKernelHandle pipe_;
};

// Each is refused before anything is written, with its reason, and leaves
// nothing behind: no file, no folder.
TEST_F(RecordFileTest, TargetThatCannotBeWrittenIsRefusedWithItsReason) {
    const PipeServer pipe;
    ASSERT_TRUE(pipe.Listening());
    std::filesystem::create_directories(folder / "a folder");
    const RefusedTarget cases[] = {
        {"Folder", [](const auto& f) { return (f / "a folder").wstring(); }, L": it is a folder"},
        {"NameEndingInABackslash", [](const auto& f) { return (f / "a folder").wstring() + L"\\"; },
         L": the name ends in a folder's \\ and names no file"},
        {"TwoMissingFolders", [](const auto& f) { return (f / "a" / "b" / "run.txt").wstring(); }, nullptr},
        {"NameOf300Characters", [](const auto& f) { return (f / std::wstring(300, L'x')).wstring(); },
         nullptr},
        {"NameWithAQuote", [](const auto& f) { return (f / L"a\"b.txt").wstring(); }, nullptr},
        {"Pipe", [](const auto&) { return std::wstring(PipeServer::Name); },
         L": it is a pipe, not a file on a disk"},
        {"Nul", [](const auto&) { return std::wstring(L"NUL"); },
         L": it is a device (a console, a serial port, a printer or NUL), not a file on a disk"},
        {"SerialPort", [](const auto&) { return std::wstring(L"COM1"); }, nullptr},
        {"Console", [](const auto&) { return std::wstring(L"CONOUT$"); }, nullptr},
        {"ShareOfNoHost", [](const auto&) { return std::wstring(L"\\\\nohost\\share\\run.txt"); }, nullptr},
    };
    for (const RefusedTarget& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = c.path(folder);
        const std::optional<std::wstring> problem = RecordTargetProblem(path);
        ASSERT_TRUE(problem.has_value());
        const std::wstring start = L"cannot write the record to \"" + path + L"\": ";
        EXPECT_TRUE(problem->starts_with(start)) << WideToUtf8(*problem);
        EXPECT_GT(problem->size(), start.size()) << WideToUtf8(*problem);
        if (c.says != nullptr) {
            EXPECT_TRUE(problem->ends_with(c.says)) << WideToUtf8(*problem);
        }
        EXPECT_EQ(NamesIn(folder), std::vector<std::filesystem::path>{"a folder"});
        EXPECT_TRUE(std::filesystem::is_empty(folder / "a folder"));
    }
}

// A folder that cannot be made is the reason given, not the file's "not
// found" that follows from it.
TEST_F(RecordFileTest, FolderThatCannotBeMadeIsTheReason) {
    WriteFile(folder / "a file", "the user's");
    const std::filesystem::path targets[] = {folder / "a" / "b" / "run.txt",
                                             folder / "a file" / "new" / "run.txt"};
    for (const std::filesystem::path& target : targets) {
        SCOPED_TRACE(target.string());
        const std::optional<std::wstring> problem = RecordTargetProblem(target.wstring());
        ASSERT_TRUE(problem.has_value());
        const std::wstring start =
            L"cannot write the record to \"" + target.wstring() + L"\": its folder cannot be made: ";
        EXPECT_TRUE(problem->starts_with(start)) << WideToUtf8(*problem);
        EXPECT_GT(problem->size(), start.size()) << WideToUtf8(*problem);
    }
    EXPECT_EQ(NamesIn(folder), std::vector<std::filesystem::path>{"a file"});
}

// A target that can be written is opened, not emptied: a file of the user's
// keeps its content until a run starts. Its one missing folder is made.
TEST_F(RecordFileTest, TargetThatCanBeWrittenKeepsItsContentUntilARunStarts) {
    WriteFile(folder / "notes.txt", "the user's notes");
    EXPECT_EQ(RecordTargetProblem((folder / "notes.txt").wstring()), std::nullopt);
    EXPECT_EQ(ReadWholeFile(folder / "notes.txt"), "the user's notes");
    EXPECT_EQ(RecordTargetProblem((folder / "new" / "run.txt").wstring()), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new"));

    RecordFile file(RecordPathsFor((folder / "notes.txt").wstring()));
    ASSERT_TRUE(file.Start());
    EXPECT_EQ(ReadWholeFile(folder / "notes.txt"), "");
    file.Finish();
}

// Neither a pipe nor a device is written by a run either, whatever became
// of the target since the start.
TEST(RecordFileDeviceTest, RunToAPipeOrADeviceWritesNothing) {
    const PipeServer pipe;
    ASSERT_TRUE(pipe.Listening());
    for (const wchar_t* target : {PipeServer::Name, L"NUL"}) {
        SCOPED_TRACE(WideToUtf8(target));
        RecordFile file(RecordPathsFor(target));
        EXPECT_FALSE(file.Start());
        EXPECT_FALSE(file.Append("cornerbot record 1\r\n"));
        file.Finish();
    }
}

TEST(RecordPathsTest, CaptureHasTheRecordsWholeNameAndBmp) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\a b\\run.txt", L"C:\\a b\\run.txt.bmp"},
        {L"C:\\x.y\\run", L"C:\\x.y\\run.bmp"},
        {L"run.log.txt", L"run.log.txt.bmp"},
        {L"D:\\记录\\最后", L"D:\\记录\\最后.bmp"},
        {L"C:\\notes\\dog.txt", L"C:\\notes\\dog.txt.bmp"},
        {L"C:\\cat.jpg", L"C:\\cat.jpg.bmp"},
        // Never the record itself, whatever the case of its extension.
        {L"C:\\Pic.BMP", L"C:\\Pic.BMP.bmp"},
    };
    for (const auto& [record, capture] : cases) {
        const RecordPaths paths = RecordPathsFor(record);
        EXPECT_EQ(paths.record, record);
        EXPECT_EQ(paths.capture, capture);
    }
}

TEST(RecordPathsTest, DefaultIsTheCornerbotFolderOfTheLocalApplicationData) {
    PWSTR folder = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)));
    const UniqueCoTaskMemString owned(folder);
    const RecordPaths paths = DefaultRecordPaths();
    EXPECT_EQ(paths.record, std::wstring(folder) + L"\\cornerbot\\last-run.txt");
    EXPECT_EQ(paths.capture, std::wstring(folder) + L"\\cornerbot\\last-capture.bmp");
}

TEST(SystemRecordHeaderTest, SaysTheVersionsTheScreenAndTheCaptureMethod) {
    const RecordHeader header = SystemRecordHeader(CaptureMethod::ScreenCopy);
    EXPECT_EQ(header.version, CORNERBOT_VERSION);
    EXPECT_TRUE(header.system.starts_with("Windows ")) << header.system;
    EXPECT_EQ(header.system.find(", under Wine ") != std::string::npos, RunningUnderWine()) << header.system;
    const std::string screen = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " x " +
                               std::to_string(GetSystemMetrics(SM_CYSCREEN)) + " at ";
    EXPECT_TRUE(header.screen.starts_with(screen)) << header.screen;
    EXPECT_NE(header.screen.find("; display mode "), std::string::npos) << header.screen;
    // Every monitor's rectangle, the primary one's at the screen's origin.
    const std::string primary = "; monitors 0 0 " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + ' ' +
                                std::to_string(GetSystemMetrics(SM_CYSCREEN)) + " primary";
    EXPECT_NE(header.screen.find(primary), std::string::npos) << header.screen;
    EXPECT_EQ(header.capture, "screen copy");
    EXPECT_EQ(SystemRecordHeader(CaptureMethod::PrintWindow).capture, "print window");
}

struct CommandLineCase {
    std::vector<std::wstring> arguments;
    std::optional<std::wstring> recordPath;
    // The start of the message when the command line is refused.
    const wchar_t* refused;
};

TEST(CommandLineTest, ReadsRecordFileAndRefusesTheRest) {
    const CommandLineCase cases[] = {
        {{}, std::nullopt, nullptr},
        {{L"--record", L"C:\\a b\\记录.txt"}, L"C:\\a b\\记录.txt", nullptr},
        {{L"--record", L"one.txt", L"--record", L"two.txt"},
         std::nullopt,
         L"The option --record is given twice"},
        {{L"--record"}, std::nullopt, L"The option --record needs a FILE"},
        {{L"--record", L""}, std::nullopt, L"The option --record needs a FILE"},
        {{L"--Record", L"x.txt"}, std::nullopt, L"Unknown option: \"--Record\"."},
        {{L"/record", L"x.txt"}, std::nullopt, L"Unknown option: \"/record\"."},
    };
    for (const CommandLineCase& c : cases) {
        const auto parsed = ParseArguments(c.arguments);
        if (c.refused != nullptr) {
            const std::wstring* message = std::get_if<std::wstring>(&parsed);
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->starts_with(c.refused));
            EXPECT_NE(message->find(L"Usage: cornerbot.exe [--record FILE]"), std::wstring::npos);
        } else {
            const StartOptions* options = std::get_if<StartOptions>(&parsed);
            ASSERT_NE(options, nullptr);
            EXPECT_EQ(options->recordPath, c.recordPath);
        }
    }
}

}  // namespace
}  // namespace cornerbot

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
#include "tests/support/read_file.h"
#include "win32/handles_win.h"
#include "win32/text_win.h"
#include "win32/wine_win.h"

namespace cornerbot {
namespace {

using test::ReadWholeFile;

// A folder of the case's own, with spaces and Chinese in its name.
class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / L"cornerbot 记录 test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // A read-only file stops the folder's removal on Windows.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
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

// The start of a BMP file as cornerbot writes its captures: "BM", a size,
// and "cbot" in the two reserved fields; then what tells one from another.
std::string MarkedCapture(const std::string& rest) {
    return std::string("BM\x46\0\0\0cbot", 10) + rest;
}

void MakeReadOnly(const std::filesystem::path& path) {
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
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
    EXPECT_TRUE(file.WriteCapture(MarkedCapture("first")));
    EXPECT_EQ(ReadWholeFile(capture), MarkedCapture("first"));
    file.Finish();

    // The next run empties the record; the capture stays until a capture
    // of that run replaces it.
    ASSERT_TRUE(file.Start());
    EXPECT_EQ(ReadWholeFile(record), "");
    EXPECT_EQ(ReadWholeFile(capture), MarkedCapture("first"));
    EXPECT_TRUE(file.WriteCapture(MarkedCapture("second")));
    EXPECT_EQ(ReadWholeFile(capture), MarkedCapture("second"));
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
    EXPECT_TRUE(file.WriteCapture(MarkedCapture("")));
    file.Finish();
    EXPECT_EQ(ReadWholeFile(folder / "dog.bmp"), "the user's dog");
    EXPECT_EQ(ReadWholeFile(folder / "dog.txt"), "cornerbot record 1\r\n");
    EXPECT_EQ(ReadWholeFile(folder / "dog.txt.bmp"), MarkedCapture(""));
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

struct CapturePlaceCase {
    const char* name;
    // What is where the capture goes before the run: nothing when empty.
    std::string before;
    bool folderThere;
    bool readOnly;
    // The capture is in cornerbot's own folder.
    bool ownFolder;
    // Why the record says there is no capture; empty when it is written.
    const char* whyNot;
};

// The capture of a record named with no extension (holiday, beside the
// user's holiday.bmp) goes only where no file is or over a capture cornerbot
// wrote; in cornerbot's own folder, over what is there, marked or not. What
// is not replaced stays as it was, and no part of the capture is left.
TEST_F(RecordFileTest, CaptureGoesOnlyWhereNoFileIsOrOverOneOfItsOwn) {
    const CapturePlaceCase cases[] = {
        {"NothingThere", "", false, false, false, ""},
        {"CaptureOfAnEarlierRun", MarkedCapture("earlier"), false, false, false, ""},
        {"UsersPicture", "BM the user's holiday", false, false, false,
         "\"holiday.bmp\" is a file cornerbot did not write"},
        {"UnmarkedCaptureOfAnEarlierVersion", std::string("BM\x46\0\0\0\0\0\0\0", 10), false, false, false,
         "\"holiday.bmp\" is a file cornerbot did not write"},
        {"UnmarkedCaptureInItsOwnFolder", std::string("BM\x46\0\0\0\0\0\0\0", 10), false, false, true, ""},
        {"Folder", "", true, false, false, "\"holiday.bmp\" is a folder"},
        {"FolderInItsOwnFolder", "", true, false, true, "\"holiday.bmp\" is a folder"},
        {"ReadOnlyCapture", MarkedCapture("earlier"), false, true, false, "\"holiday.bmp\" is read-only"},
        {"ReadOnlyInItsOwnFolder", MarkedCapture("earlier"), false, true, true,
         "\"holiday.bmp\" is read-only"},
    };
    for (const CapturePlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path capture = folder / "holiday.bmp";
        if (c.folderThere) {
            std::filesystem::create_directories(capture);
        } else if (!c.before.empty()) {
            WriteFile(capture, c.before);
            if (c.readOnly) {
                MakeReadOnly(capture);
            }
        }
        RecordFile file({(folder / "holiday").wstring(), capture.wstring(), c.ownFolder});
        ASSERT_TRUE(file.Start());
        const bool written = file.WriteCapture(MarkedCapture("this run"));
        file.Finish();
        EXPECT_EQ(written, *c.whyNot == '\0');
        EXPECT_EQ(file.WhyNoCapture(), c.whyNot);
        if (written) {
            EXPECT_EQ(ReadWholeFile(capture), MarkedCapture("this run"));
        } else if (!c.folderThere) {
            EXPECT_EQ(ReadWholeFile(capture), c.before);
        }
        EXPECT_EQ(NamesIn(folder), (std::vector<std::filesystem::path>{"holiday", "holiday.bmp"}));
        SetFileAttributesW(capture.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(capture);
        std::filesystem::remove(folder / "holiday");
    }
}

// A capture that another program holds open cannot be replaced: the part
// written for it is removed, and the record says why.
TEST_F(RecordFileTest, CaptureThatCannotBeReplacedLeavesNoPart) {
    const std::filesystem::path capture = folder / "run.txt.bmp";
    WriteFile(capture, MarkedCapture("earlier"));
    const UniqueKernelHandle held(CreateFileW(capture.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    RecordFile file(RecordPathsFor((folder / "run.txt").wstring()));
    ASSERT_TRUE(file.Start());
    EXPECT_FALSE(file.WriteCapture(MarkedCapture("this run")));
    file.Finish();
    EXPECT_TRUE(file.WhyNoCapture().starts_with("\"run.txt.bmp\" cannot be replaced: "))
        << file.WhyNoCapture();
    EXPECT_EQ(NamesIn(folder), (std::vector<std::filesystem::path>{"run.txt", "run.txt.bmp"}));
    EXPECT_EQ(ReadWholeFile(capture), MarkedCapture("earlier"));
}

// A record named on a drive's current folder ("C:run.txt"): the record names
// its capture as it lies beside it, with no drive, which the replay would
// read from that drive's current folder wherever the record is; a leftover
// part of it is found there.
TEST_F(RecordFileTest, RecordOnADrivesCurrentFolderNamesItsCaptureWithoutTheDrive) {
    WriteFile(folder / "run.txt.bmp.4242.part", MarkedCapture("half"));
    struct CurrentFolderKept {
        std::filesystem::path kept = std::filesystem::current_path();
        ~CurrentFolderKept() {
            std::error_code ignored;
            std::filesystem::current_path(kept, ignored);
        }
    } currentFolderKept;
    std::filesystem::current_path(folder);
    RecordFile file(RecordPathsFor(folder.root_name().wstring() + L"run.txt"));
    EXPECT_EQ(file.CaptureName(), "run.txt.bmp");
    ASSERT_TRUE(file.Start());
    EXPECT_TRUE(file.WriteCapture(MarkedCapture("this run")));
    file.Finish();
    EXPECT_EQ(NamesIn(folder), (std::vector<std::filesystem::path>{"run.txt", "run.txt.bmp"}));
    EXPECT_EQ(ReadWholeFile(folder / "run.txt.bmp"), MarkedCapture("this run"));
}

struct LeftoverCase {
    const char* name;
    bool ownFolder;
    // The files in the folder before the run, and what the run's start
    // leaves of them.
    std::vector<std::pair<std::filesystem::path, std::string>> before;
    std::vector<std::filesystem::path> after;
};

// The part of a capture that a killed run left is removed at the next run's
// start when it is cornerbot's: marked, or anything in its own folder.
TEST_F(RecordFileTest, StartRemovesTheCapturePartsKilledRunsLeft) {
    const LeftoverCase cases[] = {
        {"MarkedPart", false, {{"run.txt.bmp.4242.part", MarkedCapture("half")}}, {"run.txt"}},
        {"UsersFilesOfLikeNames",
         false,
         {{"run.txt.bmp.4242.part", "the user's"},
          {"run.txt.bmp.x.part", MarkedCapture("")},
          {"run.txt.bmp.4242.part.txt", MarkedCapture("")},
          {"other.txt.bmp.4242.part", MarkedCapture("")},
          {"run.txt.bmp.part", MarkedCapture("")}},
         {"other.txt.bmp.4242.part", "run.txt", "run.txt.bmp.4242.part", "run.txt.bmp.4242.part.txt",
          "run.txt.bmp.part", "run.txt.bmp.x.part"}},
        {"EmptyPart", false, {{"run.txt.bmp.7.part", ""}}, {"run.txt", "run.txt.bmp.7.part"}},
        {"UnmarkedPartInItsOwnFolder",
         true,
         {{"run.txt.bmp.4242.part", "BM of an earlier version"}, {"run.txt.bmp.x.part", "kept"}},
         {"run.txt", "run.txt.bmp.x.part"}},
    };
    for (const LeftoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, bytes] : c.before) {
            WriteFile(folder / name, bytes);
        }
        RecordFile file({(folder / "run.txt").wstring(), (folder / "run.txt.bmp").wstring(), c.ownFolder});
        ASSERT_TRUE(file.Start());
        file.Finish();
        EXPECT_EQ(NamesIn(folder), c.after);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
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

constexpr wchar_t DeviceReason[] =
    L": it is a device (a console, a serial port, a printer or NUL), not a file on a disk";

// Each is refused before anything is written, with its reason, and leaves
// nothing behind: no file, no folder, not the folder made for it.
TEST_F(RecordFileTest, TargetThatCannotBeWrittenIsRefusedWithItsReason) {
    const PipeServer pipe;
    ASSERT_TRUE(pipe.Listening());
    std::filesystem::create_directories(folder / "a folder");
    WriteFile(folder / "a file", "the user's");
    WriteFile(folder / "holiday.bmp", "the user's holiday");
    WriteFile(folder / "locked.txt", "the user's");
    MakeReadOnly(folder / "locked.txt");
    WriteFile(folder / "run.txt", "an earlier record");
    std::filesystem::create_directories(folder / "run.txt.bmp");
    const RefusedTarget cases[] = {
        {"Folder", [](const auto& f) { return (f / "a folder").wstring(); }, L": it is a folder"},
        {"NameEndingInABackslash", [](const auto& f) { return (f / "a folder").wstring() + L"\\"; },
         L": the name ends in a folder's \\ and names no file"},
        {"TwoMissingFolders", [](const auto& f) { return (f / "a" / "b" / "run.txt").wstring(); }, nullptr},
        {"NameOf300Characters", [](const auto& f) { return (f / std::wstring(300, L'x')).wstring(); },
         nullptr},
        {"NameOf300CharactersInANewFolder",
         [](const auto& f) { return (f / "new" / std::wstring(300, L'x')).wstring(); }, nullptr},
        {"NameWithAQuote", [](const auto& f) { return (f / L"a\"b.txt").wstring(); }, nullptr},
        {"NameWithAQuoteInANewFolder", [](const auto& f) { return (f / "new" / L"a\"b.txt").wstring(); },
         nullptr},
        {"ReadOnlyFile", [](const auto& f) { return (f / "locked.txt").wstring(); }, L": it is read-only"},
        {"UsersPictureWhereTheCaptureGoes", [](const auto& f) { return (f / "holiday").wstring(); },
         L": the capture beside it, \"holiday.bmp\", is a file cornerbot did not write"},
        {"FolderWhereTheCaptureGoes", [](const auto& f) { return (f / "run.txt").wstring(); },
         L": the capture beside it, \"run.txt.bmp\", is a folder"},
        {"PathThroughAFile", [](const auto& f) { return (f / "a file" / "run.txt").wstring(); },
         L"\\a file\" is a file, where a folder should be"},
        {"PathThroughADevice", [](const auto&) { return std::wstring(L"NUL\\run.txt"); },
         L"\"NUL\" is a device, where a folder should be"},
        {"PathThroughADeviceWithAnExtension", [](const auto&) { return std::wstring(L"aux.txt\\x.txt"); },
         L"\"aux.txt\" is a device, where a folder should be"},
        {"Pipe", [](const auto&) { return std::wstring(PipeServer::Name); },
         L": it is a pipe, not a file on a disk"},
        {"Nul", [](const auto&) { return std::wstring(L"NUL"); }, DeviceReason},
        {"SerialPort", [](const auto&) { return std::wstring(L"COM1"); }, DeviceReason},
        {"Console", [](const auto&) { return std::wstring(L"CONOUT$"); }, DeviceReason},
        {"ConsoleInput", [](const auto&) { return std::wstring(L"CONIN$"); }, DeviceReason},
        {"ConsoleWithAnExtension", [](const auto&) { return std::wstring(L"con.log"); }, DeviceReason},
        {"PrinterWithAnExtension", [](const auto&) { return std::wstring(L"lpt1.bak"); }, DeviceReason},
        {"ShareOfNoHost", [](const auto&) { return std::wstring(L"\\\\nohost\\share\\run.txt"); }, nullptr},
    };
    const std::vector<std::filesystem::path> names = NamesIn(folder);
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
        EXPECT_EQ(NamesIn(folder), names);
        EXPECT_TRUE(std::filesystem::is_empty(folder / "a folder"));
        EXPECT_EQ(ReadWholeFile(folder / "run.txt"), "an earlier record");
    }
}

// A folder that cannot be made is the reason given, not the file's "not
// found" that follows from it.
TEST_F(RecordFileTest, FolderThatCannotBeMadeIsTheReason) {
    WriteFile(folder / "a file", "the user's");
    const std::pair<std::filesystem::path, const wchar_t*> cases[] = {
        // The system's own text, whatever it says.
        {folder / "a" / "b" / "run.txt", nullptr},
        {folder / "a file" / "new" / "run.txt", L"\\a file\" is a file, where a folder should be"},
    };
    for (const auto& [target, says] : cases) {
        SCOPED_TRACE(target.string());
        const std::optional<std::wstring> problem = RecordTargetProblem(target.wstring());
        ASSERT_TRUE(problem.has_value());
        const std::wstring start =
            L"cannot write the record to \"" + target.wstring() + L"\": its folder cannot be made: ";
        EXPECT_TRUE(problem->starts_with(start)) << WideToUtf8(*problem);
        EXPECT_GT(problem->size(), start.size()) << WideToUtf8(*problem);
        if (says != nullptr) {
            EXPECT_TRUE(problem->ends_with(says)) << WideToUtf8(*problem);
        }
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
    // Beside a capture cornerbot wrote, whatever the name.
    WriteFile(folder / "holiday.bmp", MarkedCapture("earlier"));
    EXPECT_EQ(RecordTargetProblem((folder / "holiday").wstring()), std::nullopt);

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

struct StartProblemCase {
    const char* name;
    std::function<std::wstring(const std::filesystem::path& folder)> path;
    // The end of the message's first paragraph; nullptr for the system's own
    // text, which ends in one full stop whatever it says.
    const wchar_t* ends;
};

// The message says cornerbot's reason as a sentence, and the system's as it
// stands: one full stop either way.
TEST_F(RecordFileTest, StartWithARecordThatCannotBeWrittenSaysWhyInOneSentence) {
    std::filesystem::create_directories(folder / "a folder");
    const StartProblemCase cases[] = {
        {"Folder", [](const auto& f) { return (f / "a folder").wstring(); }, L"\": it is a folder."},
        {"NameWithAQuote", [](const auto& f) { return (f / L"a\"b.txt").wstring(); }, nullptr},
        {"NameOf300Characters", [](const auto& f) { return (f / std::wstring(300, L'x')).wstring(); },
         nullptr},
    };
    for (const StartProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = c.path(folder);
        const std::optional<std::wstring> message = StartOptionsProblem(StartOptions{path});
        ASSERT_TRUE(message.has_value());
        const std::wstring first = message->substr(0, message->find(L"\n\n"));
        EXPECT_TRUE(first.starts_with(L"cornerbot cannot write the record to \"" + path + L"\": "))
            << WideToUtf8(first);
        if (c.ends != nullptr) {
            EXPECT_TRUE(first.ends_with(c.ends)) << WideToUtf8(first);
        } else {
            EXPECT_TRUE(first.ends_with(L".")) << WideToUtf8(first);
            EXPECT_FALSE(first.ends_with(L"..")) << WideToUtf8(first);
        }
        EXPECT_NE(message->find(L"\n\nUsage: cornerbot.exe [--record FILE]"), std::wstring::npos);
    }
    EXPECT_EQ(StartOptionsProblem(StartOptions{}), std::nullopt);
}

}  // namespace
}  // namespace cornerbot

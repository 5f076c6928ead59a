// Where the record of a run goes on Windows: the file written through as the
// run goes, the paths, the lines about the system, and the command line that
// names another file.

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_line_win.h"
#include "platform/record_file_win.h"
#include "tools/replay_record/replay.h"
#include "win32/handles_win.h"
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

// Each write is in the file at once, for a reader while the record is open.
TEST_F(RecordFileTest, WritesThroughCutsAndWritesTheCaptureBeside) {
    const std::filesystem::path record = folder / L"最后 run.txt";
    const std::filesystem::path capture = folder / L"最后 run.bmp";
    RecordFile file(RecordPathsFor(record.wstring()));
    EXPECT_EQ(file.CaptureName(), "最后 run.bmp");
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

    // The next run's record replaces this one's, and its capture goes.
    ASSERT_TRUE(file.Start());
    EXPECT_EQ(ReadWholeFile(record), "");
    EXPECT_FALSE(std::filesystem::exists(capture));
    file.Finish();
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

TEST(RecordPathsTest, CaptureHasTheRecordsNameAndBmp) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\a b\\run.txt", L"C:\\a b\\run.bmp"},
        {L"C:\\x.y\\run", L"C:\\x.y\\run.bmp"},
        {L"run.log.txt", L"run.log.bmp"},
        {L"D:\\记录\\最后", L"D:\\记录\\最后.bmp"},
        // Never the record itself, whatever the case of its extension.
        {L"C:\\pic.bmp", L"C:\\pic.bmp.bmp"},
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
        {{L"--record", L"one.txt", L"--record", L"two.txt"}, L"two.txt", nullptr},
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

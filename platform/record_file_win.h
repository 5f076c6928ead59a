// Where the record of the last run goes on Windows: a file written through
// as the run goes, and the capture file beside it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_win.h"
#include "record/run_record.h"
#include "win32/handles_win.h"

namespace cornerbot {

// The record's file and the capture's, each a full path.
struct RecordPaths {
    std::wstring record;
    std::wstring capture;
    // The capture is in cornerbot's own folder: whatever is in its place is
    // cornerbot's, a capture of a version before the mark among them.
    bool ownFolder = false;
};

// last-run.txt and last-capture.bmp in the cornerbot folder of the user's
// local application data; empty paths when the system cannot tell where that
// is.
RecordPaths DefaultRecordPaths();

// The record at path, the capture beside it with the record's whole name and
// ".bmp" added (dog.txt.bmp beside dog.txt): a name that no picture of the
// user's beside the record has for a purpose of its own.
RecordPaths RecordPathsFor(std::wstring path);

// Why cornerbot cannot write a record at path, for the user ("cannot write
// the record to \"D:\\x\": it is a folder"); nullopt when it can. Makes the
// path's last folder when it is missing, as a run would, and opens the file
// without emptying it: a file of the user's keeps its content until a run
// has something to put in its place. Only a file on a disk will do: a write
// to a pipe, a console, a serial port, a printer or NUL can wait for as long
// as another program likes, and the run's thread is the window's. Neither a
// read-only file nor one where the capture goes that cornerbot did not write
// (a picture of the user's) will do either. A refused target leaves nothing
// of cornerbot's: neither the file nor the folder made for it.
std::optional<std::wstring> RecordTargetProblem(const std::wstring& path);

// The record's opening lines about this system: cornerbot's version, that of
// Windows (and of Wine under Wine), the screen as cornerbot sees it beside the
// display's real mode, and the capture method.
RecordHeader SystemRecordHeader(CaptureMethod method);

// Each call writes to the file at once; none flushes it to the disk, so a
// run is not slowed by the disk. A folder that does not exist is made, its
// parent only if it exists. It writes only the record and the capture, and
// only to files on a disk; the capture of the run before stays until this
// run's replaces it, and a capture that cannot be written whole leaves it
// as it was. The capture is written through CAPTURE.PID.part beside it,
// removed when it cannot be put in the capture's place; a run's start
// removes the parts that killed runs left. It never replaces a file it did
// not write (RecordTargetProblem), nor a read-only one.
class RecordFile final : public RecordSink {
public:
    explicit RecordFile(RecordPaths paths);

    bool Start() override;
    bool Append(std::string_view text) override;
    bool CutTo(std::uint64_t size) override;
    bool WriteCapture(std::string_view bmp) override;
    std::string WhyNoCapture() const override;
    std::string CaptureName() const override;
    void Finish() override;

private:
    RecordPaths paths_;
    UniqueKernelHandle file_;
    std::string whyNoCapture_;
};

}  // namespace cornerbot

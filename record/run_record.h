// The record of the last run: what each turn of the outermost run (and of the
// runs nested in it) saw and did, and how the run ended, in lines a person
// can read and the replay (record/replay.h) can parse.
//
// Written through a RecordSink as the run goes, each step as soon as it is
// known, so that a crash or a kill keeps what came before. However long the
// run, the record keeps its start and its last turns and says which it left
// out in between. A sink that fails once gets nothing more: the run goes on
// as if there were no record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "play/desktop.h"
#include "play/run_observer.h"
#include "vision/capture_image.h"

namespace cornerbot {

// Where the record goes. Each call says whether it succeeded.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // Empties the record of the run before. Its capture stays until this
    // run's replaces it: the record's capture file line says which it is.
    virtual bool Start() = 0;
    virtual bool Append(std::string_view text) = 0;
    // Cuts the record back to its first size bytes; appends go on from there.
    virtual bool CutTo(std::uint64_t size) = 0;
    // Writes the capture file (bmp: its bytes) whole, or leaves the one
    // there as it was; its name, as the record names it, without the folder.
    virtual bool WriteCapture(std::string_view bmp) = 0;
    // Why the last WriteCapture wrote nothing, in the record's words
    // ("\"x.bmp\" is a folder"); empty when there is nothing to tell.
    virtual std::string WhyNoCapture() const { return {}; }
    virtual std::string CaptureName() const = 0;
    // The outermost run has ended: the record is whole.
    virtual void Finish() = 0;
};

// The lines that open a record, one each, about the system the run ran on.
struct RecordHeader {
    std::string version;  // cornerbot's
    std::string system;   // Windows', and Wine's under Wine
    std::string screen;   // the screen as cornerbot sees it, and the display's real mode
    std::string capture;  // the capture method
};

// The record stays under about headBytes + 2 × tailBytes + a turn.
struct RecordLimits {
    std::size_t headBytes = std::size_t{256} * 1024;
    std::size_t tailBytes = std::size_t{256} * 1024;
};

// Milliseconds on a clock that only goes forward.
using RecordClock = std::function<std::int64_t()>;
std::int64_t SteadyMilliseconds();

// The end of a run as the record's end line says it: its kind's name, then
// whatever of its cell, colour, points and windows it found ("board not
// full: cell 3 7 is 7F7F7F: no tile kind"). windowClass names the class of
// a window there.
std::string EndText(const RunEnd& end, const std::function<std::string(WindowHandle)>& windowClass);

// The colour as the record writes it: RRGGBB, or ------ for none.
std::string ColorText(TColor color);

// What the record reads of the desktop itself, beyond what the play loop
// tells it of a run. Implemented over Win32 by Win32Desktop
// (platform/desktop_win.h) and, for the tests, by the scripted platform
// (tests/unit/scripted_platform.h).
class DesktopFacts {
public:
    virtual ~DesktopFacts() = default;
    // The window's class name (UTF-8), never its title, which may be
    // private; empty when the window has gone.
    virtual std::string WindowClassOf(WindowHandle window) = 0;
    // The window's frame as the system draws it, one line of UTF-8 text that
    // begins "frame": where its client area lies, its menu bar, what the
    // system says of its scale.
    virtual std::string FrameFactsOf(WindowHandle window) = 0;
    // As Desktop::CopyCapture: the capture surface's top-left part, up to
    // maxWidth × maxHeight pixels; nullopt when it holds no capture.
    virtual std::optional<CaptureImage> CopyCapture(int maxWidth, int maxHeight) = 0;
};

class RunRecord final : public RunObserver {
public:
    RunRecord(DesktopFacts& desktop,
              RecordSink& sink,
              RecordHeader header,
              RecordLimits limits = {},
              RecordClock clock = SteadyMilliseconds);

    void RunBegan(int depth) override;
    void TurnBegan(int depth) override;
    void GameLookedAt(const GameSeen& game) override;
    void BoardPlaced(TPoint boardOffset) override;
    void BoardRead(const BoardColors& colors, const TBoard& board) override;
    void MoveChosen(const std::optional<TRect>& found, const std::optional<TRect>& played) override;
    void ClickChecked(const ClickSeen& click) override;
    void RunEnded(int depth, const RunEnd& end) override;

private:
    template <typename Step>
    bool Guarded(const Step& step);
    void WriteRunBegan(int depth);
    void WriteTurnBegan(int depth);
    void WriteGameLookedAt(const GameSeen& game);
    void WriteBoardPlaced(TPoint boardOffset);
    void WriteBoardRead(const BoardColors& colors, const TBoard& board);
    void WriteMoveChosen(const std::optional<TRect>& found, const std::optional<TRect>& played);
    void WriteClickChecked(const ClickSeen& click);
    void WriteRunEnded(int depth, const RunEnd& end);
    void Line(std::string_view text);
    void Write(const std::string& text);
    void KeepTurnsBounded();
    std::string ClassOf(WindowHandle window);

    DesktopFacts& desktop_;
    RecordSink& sink_;
    RecordHeader header_;
    RecordLimits limits_;
    RecordClock clock_;
    // What the record of one outermost run, the runs nested in it included,
    // has written and holds back: each outermost run starts from {}.
    struct RecordState {
        // The sink failed, or a line could not be built: nothing more is
        // written.
        bool failed = false;
        std::int64_t startedAt = 0;
        int turn = 0;
        // The depth of the run whose turn is under way, and whether the
        // outermost run's record has told the game window's frame.
        int turnDepth = 0;
        bool frameTold = false;
        std::optional<CaptureImage> lastCapture;
        // The end line of the run that stopped play, for the runs it stopped:
        // the outermost run's end line is the record's last, and says why.
        std::string stoppedBy;

        // The record's size, and while it keeps to its head (its start), true.
        std::uint64_t size = 0;
        bool inHead = true;
        // Past the head: where it ends, the turns written since the tail's
        // last cut (current) and before it (previous), and the turns left out.
        std::uint64_t headEnd = 0;
        std::string previous;
        std::string current;
        int previousFirstTurn = 0;
        int currentFirstTurn = 0;
        int leftOutFrom = 0;
        int leftOutTo = 0;
    };
    RecordState state_;
};

}  // namespace cornerbot

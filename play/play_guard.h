// What the play loop's runs share to decide a stop: how many runs are under
// way, whether one has stopped play, and where cornerbot left the cursor.
// The loop changes it only where it decides, through these few operations.
#pragma once

#include <optional>

#include "play/desktop.h"

namespace cornerbot {

class PlayGuard {
public:
    // A run under way, from BeginRun until it is destroyed.
    class Run {
    public:
        explicit Run(PlayGuard& guard) : guard_(guard), depth_(++guard.depth_) {}
        // The stop has ended every run once the outermost one returns.
        ~Run() {
            if (--guard_.depth_ == 0) {
                guard_.stopping_ = false;
            }
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // 1 for a run that "Go" started with no run under way, 2 for one
        // nested in it, and so on.
        int Depth() const { return depth_; }

    private:
        PlayGuard& guard_;
        int depth_;
    };

    // Whether a press of "Go" may start a run: none while a stop is under
    // way, nor from maxDepth runs under way.
    bool MayBeginRun(int maxDepth) const { return !stopping_ && depth_ < maxDepth; }

    // The user pressed "Go", with the mouse perhaps: the cursor may be
    // anywhere now.
    Run BeginRun() {
        cursorLeftAt_.reset();
        return Run(*this);
    }

    int Depth() const { return depth_; }

    // A run has stopped play: every run under way ends, and no run begins
    // until the outermost one has returned.
    void StopPlay() { stopping_ = true; }
    bool Stopping() const { return stopping_; }

    // cornerbot moved the cursor, and the system left it at point.
    void LeftCursorAt(TPoint point) { cursorLeftAt_ = point; }
    // A box has closed: the user may have moved the mouse to close it.
    void BoxClosed() { cursorLeftAt_.reset(); }
    // Where cornerbot left the cursor; empty when the user's hand has had a
    // reason to move since.
    const std::optional<TPoint>& CursorLeftAt() const { return cursorLeftAt_; }

private:
    int depth_ = 0;
    bool stopping_ = false;
    std::optional<TPoint> cursorLeftAt_;
};

}  // namespace cornerbot

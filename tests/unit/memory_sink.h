// A record sink in memory, that can be made to fail as a full disk or a
// read-only profile would, for driving the record of a run on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/run_record.h"

namespace cornerbot::test {

class MemorySink final : public RecordSink {
public:
    // The record and the capture beside it, as a reader of the files would
    // find them.
    std::string record;
    std::optional<std::string> capture;

    // Which call fails: Start, the failAppend-th Append (from 1), CutTo or
    // WriteCapture.
    bool failStart = false;
    int failAppend = 0;
    bool failCut = false;
    bool failCapture = false;
    // Why the capture that failed was not written, as the record says it.
    std::string whyNoCapture;
    // The first Append whose text begins so fails too.
    std::string failAppendStarting;
    // Whether anything tried to write after a call had failed.
    bool writtenAfterFailure = false;
    // How often the record was said to be whole, and its size the last time.
    int finishes = 0;
    std::size_t sizeWhenFinished = 0;

    bool Start() override {
        Written();
        if (failStart) {
            failed_ = true;
            return false;
        }
        record.clear();
        capture.reset();
        return true;
    }
    bool Append(std::string_view text) override {
        Written();
        if (++appends_ == failAppend ||
            (!failAppendStarting.empty() && text.starts_with(failAppendStarting))) {
            failed_ = true;
            return false;
        }
        record += text;
        return true;
    }
    bool CutTo(std::uint64_t size) override {
        Written();
        if (failCut) {
            failed_ = true;
            return false;
        }
        record.resize(size);
        return true;
    }
    bool WriteCapture(std::string_view bmp) override {
        Written();
        // The record goes on without it.
        if (failCapture) {
            return false;
        }
        capture = std::string(bmp);
        return true;
    }
    std::string WhyNoCapture() const override { return failCapture ? whyNoCapture : std::string(); }
    std::string CaptureName() const override { return "last-capture.bmp"; }
    void Finish() override {
        ++finishes;
        sizeWhenFinished = record.size();
    }

    // What a reader finds beside the record.
    std::optional<std::string> Beside(std::string_view name) const {
        return name == CaptureName() ? capture : std::nullopt;
    }

private:
    void Written() {
        if (failed_) {
            writtenAfterFailure = true;
        }
    }

    int appends_ = 0;
    bool failed_ = false;
};

}  // namespace cornerbot::test

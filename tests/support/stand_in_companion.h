#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "wait_until.h"

// A scratch folder holding stand-ins for both companions (copies of record_args) in bin/, and
// the folder where they record each start. While it lives, PATH is bin/ alone and the
// stand-ins' variables are set; the old environment comes back when it goes.
class StandInCompanion {
public:
    struct Start {
        std::vector<std::string> args;      // argv[1..] exactly as received
        std::string descriptors;            // the descriptors it had open, blank-separated
        std::array<std::string, 3> streams; // what 0, 1 and 2 led to, empty for a closed one
        int pid = 0;
    };

    StandInCompanion();
    ~StandInCompanion();
    StandInCompanion(const StandInCompanion&) = delete;
    StandInCompanion& operator=(const StandInCompanion&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path binDir() const { return root_ / "bin"; }

    // Makes each stand-in wait, after recording, until release() is called.
    void holdUntilReleased();
    void release();
    bool finished(int pid) const;

    // Waits (at most `limit`) until `count` starts were recorded; returns those there are.
    std::vector<Start> waitForStarts(size_t count,
                                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    std::filesystem::path root_;
    std::string oldPath_;
};

/*
 * Runs the programs under test, and libdsk's dskform, as child processes, pointing drive B at the
 * given disk file through the TRDOS_DRIVE_B environment variable.
 */
#include "drive_b.h"

#include "companion_paths.h"

#include <gtest/gtest.h>

namespace {

const char* const kDskform = "/usr/bin/dskform";

} // namespace

void FormatBlankTrDosDisk(const std::string& path) {
    const ProgramResult run = RunProgram(kDskform, {"-type", "edsk", "-format", "trdos640", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

ProgramResult Push(const std::string& disk, const std::string& head, const std::string& rate,
                   const std::string& image) {
    // The drive letter comes first, then the head and rate strings, which are passed through
    // unchanged.
    return RunProgram(kPushimg, {"B", head, rate, image}, {{"TRDOS_DRIVE_B", disk}});
}

ProgramResult Pull(const std::string& disk, const std::string& head, const std::string& rate,
                   const std::string& image) {
    return RunProgram(kPullimg, {"B", head, rate, image}, {{"TRDOS_DRIVE_B", disk}});
}

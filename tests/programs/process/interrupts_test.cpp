// Runs that are stopped part-way: by each signal that stops a program, by one that kills it,
// and during the stand-in's own wait.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "scratch_folder.h"
#include "whole_program_test.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The stand-in waits this long per track, so a whole disk takes seconds and can be stopped.
const std::map<std::string, std::string> kSlowly{{"TRDOS_STANDIN_TRACK_DELAY_MS", "40"}};

struct InterruptCase {
    const char* name;
    int signal;
    int exitCode;
    bool handled; // the program cleans up and says so; nothing can after SIGKILL
};

class InterruptedPull : public WholeProgramTable<InterruptCase> {};

TEST_P(InterruptedPull, LeavesTheOlderImageIntactAndNoFileBehind) {
    const InterruptCase& c = GetParam();
    MakeDisk({}, TestImage(kDefaultGeometry, 51));
    const auto older = TestImage(kDefaultGeometry, 52);
    WriteFileBytes(folder.Path("image.trd"), older);

    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("image.trd")}, DriveA(kSlowly));
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 3 ", 30s));
    pull.Signal(c.signal);
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), older);
    // The new image has no name until it is complete, so not even a kill leaves one.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
    if (c.handled) {
        EXPECT_NE(run.err.find("Чтение прервано"), std::string::npos) << run.err;
    }
}

const auto kStoppingSignals = testing::Values(
    InterruptCase{"Sigterm", SIGTERM, 5, true}, InterruptCase{"Sigint", SIGINT, 5, true},
    // The terminal closed, or Ctrl-\ was pressed.
    InterruptCase{"Sighup", SIGHUP, 5, true}, InterruptCase{"Sigquit", SIGQUIT, 5, true});

INSTANTIATE_TEST_SUITE_P(Table, InterruptedPull, kStoppingSignals,
                         RowName());
INSTANTIATE_TEST_SUITE_P(Kill, InterruptedPull,
                         testing::Values(InterruptCase{"Sigkill", SIGKILL, 128 + SIGKILL, false}),
                         RowName());

class InterruptedPush : public WholeProgramTable<InterruptCase> {};

TEST_P(InterruptedPush, StopsBetweenTracksWithCodeFiveAndSaysWhatTheDiskHolds) {
    const InterruptCase& c = GetParam();
    MakeDisk({}, TestImage(kDefaultGeometry, 53));
    WriteFileBytes(folder.Path("in.trd"), TestImage(kDefaultGeometry, 54));
    ChildProgram push(kPushimg, {"A", "0", "0", folder.Path("in.trd")}, DriveA(kSlowly));
    ASSERT_TRUE(push.WaitForOutput("Дорожка 2 ", 30s));
    push.Signal(c.signal);
    const ProgramResult run = push.Wait();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find("диск записан не полностью"), std::string::npos) << run.err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "in.trd"}));
}

INSTANTIATE_TEST_SUITE_P(Table, InterruptedPush, kStoppingSignals,
                         RowName());

// A wait of the stand-in's own ends at once on a signal, however long it was to be.
TEST(InterruptedPull, EvenALongTrackDelayEndsOnTheSignal) {
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 57));
    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("image.trd")},
                      {{"TRDOS_DRIVE_A", folder.Path("disk.dsk")},
                       {"TRDOS_STANDIN_TRACK_DELAY_MS", "600000"}});
    ASSERT_TRUE(pull.WaitForOutput("Скорость 250 кбит/с.", 30s));
    pull.Signal(SIGINT);
    const ProgramResult run = pull.Wait(); // ten minutes if the wait went on
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk"}));
}

} // namespace

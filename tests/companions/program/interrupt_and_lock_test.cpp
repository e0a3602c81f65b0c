// Runs that are stopped part-way, two programs reaching for one drive, and where the drive's
// lock can and can't be taken.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "runtime_folders.h"
#include "scratch_folder.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace std::chrono_literals;

// The stand-in waits this long per track, so a whole disk takes seconds and can be stopped.
const std::map<std::string, std::string> SlowDrive(const std::string& disk) {
    return {{"TRDOS_DRIVE_A", disk}, {"TRDOS_STANDIN_TRACK_DELAY_MS", "40"}};
}

struct InterruptCase {
    const char* name;
    int signal;
    int exitCode;
    bool handled; // the program cleans up and says so; nothing can after SIGKILL

    // Test lists show the row's name instead of its bytes.
    friend void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }
};

class InterruptedPull : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptedPull, LeavesTheOlderImageIntactAndNoFileBehind) {
    const InterruptCase& c = GetParam();
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 51));
    const auto older = TestImage(kDefaultGeometry, 52);
    WriteFileBytes(folder.Path("image.trd"), older);

    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("image.trd")},
                      SlowDrive(folder.Path("disk.dsk")));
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
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Kill, InterruptedPull,
                         testing::Values(InterruptCase{"Sigkill", SIGKILL, 128 + SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class InterruptedPush : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptedPush, StopsBetweenTracksWithCodeFiveAndSaysWhatTheDiskHolds) {
    const InterruptCase& c = GetParam();
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 53));
    WriteFileBytes(folder.Path("in.trd"), TestImage(kDefaultGeometry, 54));
    ChildProgram push(kPushimg, {"A", "0", "0", folder.Path("in.trd")},
                      SlowDrive(folder.Path("disk.dsk")));
    ASSERT_TRUE(push.WaitForOutput("Дорожка 2 ", 30s));
    push.Signal(c.signal);
    const ProgramResult run = push.Wait();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find("диск записан не полностью"), std::string::npos) << run.err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "in.trd"}));
}

INSTANTIATE_TEST_SUITE_P(Table, InterruptedPush, kStoppingSignals,
                         [](const auto& info) { return std::string(info.param.name); });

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

struct SharedDriveCase {
    const char* name;
    const char* secondProgram;
    const char* secondLetter;
    const char* secondVariable;
    const char* message;

    // Test lists show the row's name instead of its bytes.
    friend void PrintTo(const SharedDriveCase& c, std::ostream* os) { *os << c.name; }
};

class TwoProgramsOneDrive : public testing::TestWithParam<SharedDriveCase> {};

TEST_P(TwoProgramsOneDrive, SecondIsRefusedAtOnceAndTheFirstFinishes) {
    const SharedDriveCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 55);
    WriteEdskDisk(folder.Path("disk.dsk"), {}, trd);
    WriteFileBytes(folder.Path("other.trd"), TestImage(kDefaultGeometry, 56));

    ChildProgram first(kPullimg, {"A", "0", "0", folder.Path("first.trd")},
                       {{"TRDOS_DRIVE_A", folder.Path("disk.dsk")},
                        {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    ASSERT_TRUE(first.WaitForOutput("Дорожка 1 ", 30s));
    const auto before = ReadFileBytes(folder.Path("disk.dsk"));

    const ProgramResult second =
        RunProgram(c.secondProgram, {c.secondLetter, "0", "0", folder.Path("other.trd")},
                   {{c.secondVariable, folder.Path("disk.dsk")}});
    EXPECT_EQ(second.exitCode, 2) << second.out << second.err;
    EXPECT_NE(second.err.find(c.message), std::string::npos) << second.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), before);

    const ProgramResult run = first.Wait();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("first.trd")), trd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoProgramsOneDrive,
    testing::Values(SharedDriveCase{"SecondPull", kPullimg, "A", "TRDOS_DRIVE_A",
                                    "Дисковод A занят другой программой"},
                    SharedDriveCase{"PushDuringPull", kPushimg, "a", "TRDOS_DRIVE_A",
                                    "Дисковод A занят другой программой"},
                    SharedDriveCase{"SameFileAsDriveB", kPullimg, "B", "TRDOS_DRIVE_B",
                                    "Дисковод B занят другой программой"}),
    [](const auto& info) { return std::string(info.param.name); });

// The drive is the stand-in's path: a file renamed into its place while a program holds it is
// still the held drive, and a push onto it is refused; another stand-in in the same folder is
// another drive. The holder is a pull, which reads the disk it opened to its end; a push stops
// at such a swap (DiskSwappedWhileWriting).
TEST(TwoProgramsOneDrive, AStandInRenamedIntoPlaceIsStillTheHeldDrive) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    WriteFileBytes(folder.Path("image.trd"), TestImage(kDefaultGeometry, 57));
    const auto disk = TestImage(kDefaultGeometry, 59);
    WriteEdskDisk(folder.Path("disk.dsk"), {}, disk);
    WriteBlankEdsk(folder.Path("new.dsk"));
    WriteBlankEdsk(folder.Path("neighbour.dsk"));

    ChildProgram first(kPullimg, {"A", "0", "0", folder.Path("first.trd")},
                       {{"TRDOS_DRIVE_A", folder.Path("disk.dsk")},
                        {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    ASSERT_TRUE(first.WaitForOutput("Дорожка 1 ", 30s));
    const auto putIn = ReadFileBytes(folder.Path("new.dsk"));
    fs::rename(folder.Path("new.dsk"), folder.Path("disk.dsk"));

    const ProgramResult second =
        RunProgram(kPushimg, {"B", "0", "0", folder.Path("image.trd")},
                   {{"TRDOS_DRIVE_B", folder.Path("disk.dsk")}});
    EXPECT_EQ(second.exitCode, 2) << second.out << second.err;
    EXPECT_NE(second.err.find("Дисковод B занят другой программой"), std::string::npos)
        << second.err;
    const ProgramResult neighbour =
        RunProgram(kPushimg, {"B", "0", "0", folder.Path("image.trd")},
                   {{"TRDOS_DRIVE_B", folder.Path("neighbour.dsk")}});
    EXPECT_EQ(neighbour.exitCode, 0) << neighbour.out << neighbour.err;

    const ProgramResult run = first.Wait();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("first.trd")), disk);
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), putIn);
}

struct LockFolderCase {
    const char* name;
    // Sets XDG_RUNTIME_DIR, and what lies at the lock folder's path, in the scratch folder.
    std::function<std::string(const ScratchFolder&)> runtimeFolder;
    int exitCode;
    const char* said; // on the standard error; nullptr: nothing of the lock folder is said
    friend void PrintTo(const LockFolderCase& c, std::ostream* os) { *os << c.name; }
};

class DriveLockFolder : public testing::TestWithParam<LockFolderCase> {};

// A runtime folder that can't hold the locks (missing, another user's after `su`) is passed
// over as if unset, and said so; a lock folder that can't be used refuses the drive, saying
// what lies at its path.
TEST_P(DriveLockFolder, UnfitIsPassedOverOrSaidForWhatItIs) {
    const LockFolderCase& c = GetParam();
    ScratchFolder folder;
    const auto disk = TestImage(kDefaultGeometry, 58);
    WriteEdskDisk(folder.Path("disk.dsk"), {}, disk);
    const ProgramResult run =
        RunProgram(kPullimg, {"A", "0", "0", folder.Path("image.trd")},
                   {{"TRDOS_DRIVE_A", folder.Path("disk.dsk")},
                    {"XDG_RUNTIME_DIR", c.runtimeFolder(folder)}});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    if (c.said == nullptr) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    if (c.exitCode == 0) {
        EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), disk);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriveLockFolder,
    testing::Values(
        LockFolderCase{"InItsOwnRuntimeFolder", OwnRuntimeFolder, 0, nullptr},
        LockFolderCase{"RuntimeFolderMissing",
                       [](const ScratchFolder& s) { return s.Path("gone"); }, 0,
                       "не годится для блокировок дисководов: такой папки нет. Блокировки — в "
                       "«/tmp/korvid-sablemint-"},
        LockFolderCase{"RuntimeFolderOfAnotherUser", OthersRuntimeFolder, 0,
                       "не годится для блокировок дисководов: это папка другого пользователя"},
        LockFolderCase{"LockFolderIsAFile",
                       [](const ScratchFolder& s) {
                           const std::string runtime = OwnRuntimeFolder(s);
                           WriteFileBytes(runtime + "/korvid-sablemint", {});
                           return runtime;
                       },
                       2, "не годится: это обычный файл, а не папка"},
        LockFolderCase{"LockFolderIsALink",
                       [](const ScratchFolder& s) {
                           const std::string runtime = OwnRuntimeFolder(s);
                           std::filesystem::create_directory(runtime + "/elsewhere");
                           std::filesystem::create_directory_symlink(
                               runtime + "/elsewhere", runtime + "/korvid-sablemint");
                           return runtime;
                       },
                       2, "не годится: это символическая ссылка"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

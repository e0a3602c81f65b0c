// Two programs reaching for one drive, and where the drive's lock can and can't be taken.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "runtime_folders.h"
#include "scratch_folder.h"
#include "whole_program_test.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct SharedDriveCase {
    const char* name;
    const char* secondProgram;
    const char* secondLetter;
    const char* secondVariable;
    const char* message;
};

class TwoProgramsOneDrive : public WholeProgramTable<SharedDriveCase> {};

TEST_P(TwoProgramsOneDrive, SecondIsRefusedAtOnceAndTheFirstFinishes) {
    const SharedDriveCase& c = GetParam();
    const auto trd = TestImage(kDefaultGeometry, 55);
    MakeDisk({}, trd);
    WriteFileBytes(folder.Path("other.trd"), TestImage(kDefaultGeometry, 56));

    ChildProgram first(kPullimg, {"A", "0", "0", folder.Path("first.trd")},
                       DriveA({{"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}}));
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
    RowName());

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
};

class DriveLockFolder : public WholeProgramTable<LockFolderCase> {};

// A runtime folder that can't hold the locks (missing, another user's after `su`) is passed
// over as if unset, and said so; a lock folder that can't be used refuses the drive, saying
// what lies at its path.
TEST_P(DriveLockFolder, UnfitIsPassedOverOrSaidForWhatItIs) {
    const LockFolderCase& c = GetParam();
    const auto disk = TestImage(kDefaultGeometry, 58);
    MakeDisk({}, disk);
    const ProgramResult run = RunProgram(kPullimg, {"A", "0", "0", folder.Path("image.trd")},
                                         DriveA({{"XDG_RUNTIME_DIR", c.runtimeFolder(folder)}}));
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
    RowName());

} // namespace

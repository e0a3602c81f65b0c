// Two pullimg.exe runs into one image at once (drives A and B, the same image chosen for both):
// whichever commits last, the image and its list of unreadable sectors come from one run, and
// a run waits while another puts its image in place.
#include "child_program.h"
#include "commit_lock.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "scratch_folder.h"
#include "unread_list_header.h"
#include "wait_until.h"
#include "whole_program_test.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Whether a program waits for the flock on the lock file in the folder: a "->" line of
// /proc/locks names the file's inode.
bool SomeoneWaitsForTheLock(const ScratchFolder& folder) {
    const auto names = folder.Names();
    const auto lock = std::ranges::find_if(
        names, [](const std::string& name) { return name.starts_with(".ks-lock-"); });
    struct stat info {};
    if (lock == names.end() || stat(folder.Path(*lock).c_str(), &info) != 0) {
        return false;
    }
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A worn disk in one drive: what its image and list must be.
struct WornDisk {
    const char* drive;
    std::vector<std::uint8_t> contents;
    TestDisk recorded;
    std::vector<SectorPlace> bad;
    std::string listLines;

    std::vector<std::uint8_t> Image() const {
        return WithZeroedSectors(contents, kDefaultGeometry, bad);
    }
};

TEST(OneImageTwoPulls, TheImageAndItsListAlwaysComeFromOneRun) {
    ScratchFolder folder;
    const WornDisk disks[] = {
        {"A", TestImage(kDefaultGeometry, 0x16, 71), {.crcErrors = {{3, 1, 5}}}, {{3, 1, 5}},
         "7 5\n"},
        {"B", TestImage(kDefaultGeometry, 0x16, 72), {.crcErrors = {{30, 0, 2}}}, {{30, 0, 2}},
         "60 2\n"}};
    for (const WornDisk& disk : disks) {
        WriteEdskDisk(folder.Path(std::string(disk.drive) + ".dsk"), disk.recorded, disk.contents);
    }
    const std::string image = folder.Path("image.trd");
    // Both read at the same pace, so their commits come close together.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<ChildProgram>> pulls;
        for (const WornDisk& disk : disks) {
            pulls.push_back(std::make_unique<ChildProgram>(
                kPullimg, std::vector<std::string>{disk.drive, "0", "0", image},
                std::map<std::string, std::string>{
                    {std::string("TRDOS_DRIVE_") + disk.drive,
                     folder.Path(std::string(disk.drive) + ".dsk")},
                    {"TRDOS_STANDIN_TRACK_DELAY_MS", "2"}}));
        }
        for (auto& pull : pulls) {
            const ProgramResult run = pull->Wait();
            EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
        }
        const auto committed = ReadFileBytes(image);
        const WornDisk& last = committed == disks[0].Image() ? disks[0] : disks[1];
        ASSERT_EQ(committed, last.Image()) << "round " << round;
        EXPECT_EQ(Text(ReadFileBytes(image + ".unread")),
                  UnreadListHeader(committed) + last.listLines)
            << "round " << round << ": the list belongs to the other run";
        EXPECT_EQ(folder.Names(),
                  (std::vector<std::string>{"A.dsk", "B.dsk", "image.trd", "image.trd.unread"}));
        fs::remove(image);
        fs::remove(image + ".unread");
    }
}

// --- A run that finds another one committing into its target waits for it -------------------

struct WaitCase {
    const char* name;
    bool throughLink; // the pull names a link to the image the other one commits into
    bool cancelled;   // the waiting run is stopped instead
};

class WaitingForAnotherCommit : public WholeProgramTable<WaitCase> {};

TEST_P(WaitingForAnotherCommit, CommitsOnlyOnceTheOtherIsDone) {
    const WaitCase& c = GetParam();
    const auto contents = TestImage(kDefaultGeometry, 0x16, 73);
    const auto older = TestImage(kDefaultGeometry, 0x16, 74);
    MakeDisk({}, contents);
    const std::string image = folder.Path("image.trd");
    WriteFileBytes(image, older);
    const std::string named = c.throughLink ? folder.Path("link.trd") : image;
    if (c.throughLink) {
        fs::create_symlink("image.trd", named);
    }

    // This test is the other program, in the middle of its commit.
    std::optional<CommitLock> other;
    other.emplace(image);
    ChildProgram pull(kPullimg, {"A", "0", "0", named}, DriveA());
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 159 (", 30s));
    ASSERT_TRUE(WaitUntil([&] { return SomeoneWaitsForTheLock(folder); }, 30s));
    EXPECT_EQ(ReadFileBytes(image), older) << "committed while another program did";
    if (c.cancelled) {
        pull.Signal(SIGTERM);
    } else {
        other.reset();
    }
    const ProgramResult run = pull.Wait();

    if (c.cancelled) {
        EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
        EXPECT_NE(run.err.find("Остановлено, пока другая программа записывала образ"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFileBytes(image), older);
        other.reset();
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(image), contents);
    }
    EXPECT_TRUE(c.throughLink ? fs::is_symlink(named) : !fs::is_symlink(named));
    std::vector<std::string> names{"disk.dsk", "image.trd"};
    if (c.throughLink) {
        names.push_back("link.trd");
    }
    EXPECT_EQ(folder.Names(), names) << "a lock file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Table, WaitingForAnotherCommit,
                         testing::Values(WaitCase{"SameName", false, false},
                                         WaitCase{"ThroughALink", true, false},
                                         WaitCase{"CancelledWhileWaiting", false, true}),
                         RowName());

} // namespace

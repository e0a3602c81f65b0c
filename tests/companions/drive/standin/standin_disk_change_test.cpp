// Another disk in a stand-in drive is another file at its path, or the file changed: taken
// once it has stayed the same for a while, so a file still being written is not read half
// done; while the drive is written, it stops the writing and is left as it came.
#include "copy_failure.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "standin_drive.h"
#include "wait_until.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using enum DiskChange;

// Longer than the drive waits for a file to settle, with room to spare.
constexpr auto kSettled = 3s;

const std::vector<std::uint8_t> kFirst = TestImage(kDefaultGeometry, 0x16, 31);
const std::vector<std::uint8_t> kSecond = TestImage(kDefaultGeometry, 0x16, 32);

// Drive A with the first disk in, and the second one recorded beside it, to be put in.
class StandInWithAnotherDisk : public testing::Test {
protected:
    StandInWithAnotherDisk() {
        WriteEdskDisk(Disk(), {}, kFirst);
        WriteEdskDisk(Other(), {}, kSecond);
    }
    std::string Disk() const { return folder.Path("disk.dsk"); }
    std::string Other() const { return folder.Path("other.dsk"); }
    // Whether the drive reads this disk's track 0 now.
    static bool Holds(StandInDrive& drive, const std::vector<std::uint8_t>& contents) {
        const TrackData track = drive.ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
        return std::equal(track.bytes.begin(), track.bytes.end(), contents.begin());
    }
    // Asks the drive until it tells something else than `meanwhile`, or the file has long
    // settled; gives its last answer.
    static DiskChange Settle(StandInDrive& drive, DiskChange meanwhile) {
        DiskChange seen = meanwhile;
        WaitUntil([&] { return (seen = drive.CheckDiskChange()) != meanwhile; }, kSettled);
        return seen;
    }

    ScratchFolder folder;
};

// Another file put at the path, the file taken out, or left as it was.
struct ChangeCase {
    const char* name;
    std::function<void(const std::string& other, const std::string& disk)> change;
    DiskChange seen;
};

class StandInDiskChange : public StandInWithAnotherDisk,
                          public testing::WithParamInterface<Named<ChangeCase>> {};

TEST_P(StandInDiskChange, IsToldOnceTheFileHasSettled) {
    const ChangeCase& c = GetParam();
    StandInDrive drive(DriveLetter::A, Disk(), DriveUse::Read, {});
    ASSERT_EQ(drive.CheckDiskChange(), Unchanged);

    c.change(Other(), Disk());
    const DiskChange seen = Settle(drive, Unchanged);

    EXPECT_EQ(seen, c.seen);
    if (seen != NoDisk) {
        EXPECT_TRUE(Holds(drive, seen == Changed ? kSecond : kFirst));
    }
}

void LeftAlone(const std::string&, const std::string&) {}

INSTANTIATE_TEST_SUITE_P(
    Table, StandInDiskChange,
    testing::Values(ChangeCase{"LeftIn", LeftAlone, Unchanged},
                    ChangeCase{"TakenOut",
                               [](const std::string&, const std::string& disk) {
                                   std::filesystem::remove(disk);
                               },
                               NoDisk},
                    ChangeCase{"AnotherRenamedIntoPlace",
                               [](const std::string& other, const std::string& disk) {
                                   std::filesystem::rename(other, disk);
                               },
                               Changed},
                    // As `cp -p` does: the same file and size, the old times set back; only the
                    // time of the file's change tells.
                    ChangeCase{"AnotherCopiedOverKeepingTheTimes",
                               [](const std::string& other, const std::string& disk) {
                                   struct stat before {};
                                   ASSERT_EQ(stat(disk.c_str(), &before), 0);
                                   OverwriteFileBytes(disk, ReadFileBytes(other));
                                   const timespec times[2] = {before.st_atim, before.st_mtim};
                                   ASSERT_EQ(utimensat(AT_FDCWD, disk.c_str(), times, 0), 0);
                               },
                               Changed}),
    RowName());

TEST_F(StandInWithAnotherDisk, AnEmptyDriveTakesTheDiskPutInOnceItHasSettled) {
    StandInDrive drive(DriveLetter::A, Disk(), DriveUse::Read, {});
    std::filesystem::remove(Disk());
    ASSERT_EQ(drive.CheckDiskChange(), NoDisk);

    std::filesystem::rename(Other(), Disk());
    EXPECT_EQ(drive.CheckDiskChange(), NoDisk) << "taken before it settled";
    EXPECT_EQ(Settle(drive, NoDisk), Changed);
    EXPECT_TRUE(Holds(drive, kSecond));
}

// A file written in place slowly: read half written it is refused, and refused again as one
// changing in place; whole at last, it was Rewritten.
TEST_F(StandInWithAnotherDisk, AFileWrittenInPlaceIsTakenOnceItIsWhole) {
    StandInDrive drive(DriveLetter::A, Disk(), DriveUse::Read, {});
    const auto whole = ReadFileBytes(Other());
    const auto firstThirds = [&](std::size_t thirds) {
        return std::vector<std::uint8_t>(whole.begin(),
                                         whole.begin() + std::ptrdiff_t(whole.size() / 3 * thirds));
    };
    // The drive's answer once the file has settled: the failure it threw, if it threw one.
    const auto refusal = [&]() -> std::optional<DriveFailure> {
        try {
            Settle(drive, drive.CheckDiskChange());
        } catch (const DriveFailure& failure) {
            return failure;
        }
        return std::nullopt;
    };

    OverwriteFileBytes(Disk(), firstThirds(1));
    const auto first = refusal();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Kind(), FailureKind::Other);
    EXPECT_NE(std::string(first->what()).find("файл обрезан"), std::string::npos) << first->what();

    OverwriteFileBytes(Disk(), firstThirds(2));
    const auto second = refusal();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->Kind(), FailureKind::DiskChangingInPlace) << second->what();

    OverwriteFileBytes(Disk(), whole);
    EXPECT_EQ(Settle(drive, Unchanged), Rewritten);
    EXPECT_TRUE(Holds(drive, kSecond));
}

// --- While the drive is written: another disk stops it, and is left as it came --------------

struct SwapCase {
    const char* name;
    bool formattedBefore; // a track was formatted on the first disk before the swap
    bool formattedAfter;  // and another one after it
};

class StandInSwappedWhileWritten : public StandInWithAnotherDisk,
                                   public testing::WithParamInterface<Named<SwapCase>> {};

TEST_P(StandInSwappedWhileWritten, StopsTheWritingAndLeavesTheDiskPutIn) {
    const SwapCase& c = GetParam();
    std::vector<SectorId> headers;
    for (int sector = 1; sector <= kSectorsPerTrack; ++sector)
        headers.push_back({.sector = sector});
    StandInDrive drive(DriveLetter::A, Disk(), DriveUse::ReadAndWrite, {});
    if (c.formattedBefore) {
        drive.FormatTrack(0, 0, DataRate::Kbps250, headers);
    }
    const auto putIn = ReadFileBytes(Other());
    std::filesystem::rename(Other(), Disk());

    try {
        if (c.formattedAfter) {
            drive.FormatTrack(1, 0, DataRate::Kbps250, headers);
        }
        drive.Finish();
        FAIL() << "written onto the disk put in";
    } catch (const DriveFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(std::string(failure.what())
                      .find("Дисковод A: диск вынули или сменили, пока с ним шла работа"),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_EQ(ReadFileBytes(Disk()), putIn);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk"}));
}

INSTANTIATE_TEST_SUITE_P(Table, StandInSwappedWhileWritten,
                         testing::Values(SwapCase{"BeforeTheFirstTrack", false, true},
                                         SwapCase{"BetweenTwoTracks", true, true},
                                         SwapCase{"AfterTheLastTrack", true, false}),
                         RowName());

} // namespace

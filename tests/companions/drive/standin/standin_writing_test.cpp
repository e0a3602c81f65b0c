// A stand-in written as a drive: formatting and writing go onto a copy of the file that takes
// the file's place only at Finish(); until then, and when the drive is dropped, the file is
// the old disk. Whether the disk is write-protected is the file's mode.
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "standin_drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using enum DataRate;

// Track 0 side 0 of a TR-DOS disk, formatted and written as a push does it.
void WriteTrackZero(StandInDrive& drive, const std::vector<std::uint8_t>& track) {
    std::vector<SectorId> headers;
    for (int sector : PhysicalSectorOrder(Interleave::TwoToOne))
        headers.push_back({.cylinder = 0, .head = 0, .sector = sector});
    drive.FormatTrack(0, 0, Kbps250, headers);
    const auto statuses =
        drive.WriteTrack({0, 0, 0, 0}, Kbps250, std::span<const std::uint8_t, kTrackSize>(track));
    for (SectorStatus status : statuses)
        ASSERT_EQ(status, SectorStatus::Ok);
}

std::vector<std::uint8_t> TrackOf(unsigned seed) {
    auto track = TestImage({1, 1}, std::nullopt, seed);
    track.resize(kTrackSize);
    return track;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

// A blank disk in a stand-in of its own, and its bytes as they were recorded.
class BlankStandIn : public testing::Test {
protected:
    BlankStandIn() {
        WriteBlankEdsk(Path());
        before = ReadFileBytes(Path());
    }
    std::string Path() const { return folder.Path("disk.dsk"); }

    ScratchFolder folder;
    std::vector<std::uint8_t> before;
};

TEST_F(BlankStandIn, WrittenTracksReplaceTheFileOnlyAtFinish) {
    const auto track = TrackOf(21);
    // Whoever had the file open before goes on reading the old disk: the file is replaced
    // whole, never written over.
    const int earlier = open(Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(earlier, 0);
    {
        StandInDrive drive(DriveLetter::A, Path(), DriveUse::ReadAndWrite, {});
        WriteTrackZero(drive, track);
        EXPECT_EQ(ReadFileBytes(Path()), before) << "written before Finish()";
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk"}));
        drive.Finish();
    }

    EXPECT_NE(ReadFileBytes(Path()), before);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk"}));
    std::vector<std::uint8_t> old(before.size() + 1);
    EXPECT_EQ(pread(earlier, old.data(), old.size(), 0), ssize_t(before.size()));
    old.resize(before.size());
    EXPECT_EQ(old, before);
    close(earlier);

    StandInDrive reader(DriveLetter::A, Path(), DriveUse::Read, {});
    const TrackData back = reader.ReadTrack({0, 0, 0, 0}, Kbps250);
    EXPECT_EQ(back.GoodSectors(), kSectorsPerTrack);
    EXPECT_EQ(std::vector<std::uint8_t>(back.bytes.begin(), back.bytes.end()), track);
}

TEST_F(BlankStandIn, ADriveDroppedBeforeFinishLeavesTheFileAndNothingBeside) {
    {
        StandInDrive drive(DriveLetter::A, Path(), DriveUse::ReadAndWrite, {});
        WriteTrackZero(drive, TrackOf(22));
    }
    EXPECT_EQ(ReadFileBytes(Path()), before);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk"}));
}

TEST_F(BlankStandIn, NothingWrittenIsNothingReplaced) {
    const ino_t inode = InodeOf(Path());
    StandInDrive drive(DriveLetter::A, Path(), DriveUse::ReadAndWrite, {});
    drive.Finish();
    EXPECT_EQ(InodeOf(Path()), inode);
    EXPECT_EQ(ReadFileBytes(Path()), before);
}

// The mode the file had is the mode the disk written onto it keeps.
TEST_F(BlankStandIn, TheWrittenFileKeepsItsMode) {
    ASSERT_EQ(chmod(Path().c_str(), 0640), 0);
    StandInDrive drive(DriveLetter::A, Path(), DriveUse::ReadAndWrite, {});
    WriteTrackZero(drive, TrackOf(23));
    drive.Finish();
    struct stat info {};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// --- Write protection is the file's mode: no write permission for anyone ------------------

struct ProtectionCase {
    const char* name;
    mode_t mode;
    bool writeProtected;
};

class StandInWriteProtection : public testing::TestWithParam<Named<ProtectionCase>> {};

// By the mode bits, not access(2): the same whoever runs the test, root as well.
TEST_P(StandInWriteProtection, FollowsTheFilesMode) {
    const ProtectionCase& c = GetParam();
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 24));
    ASSERT_EQ(chmod(folder.Path("disk.dsk").c_str(), c.mode), 0);
    for (DriveUse use : {DriveUse::Read, DriveUse::ReadAndWrite}) {
        StandInDrive drive(DriveLetter::A, folder.Path("disk.dsk"), use, {});
        EXPECT_EQ(drive.IsWriteProtected(), c.writeProtected) << int(use);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StandInWriteProtection,
                         testing::Values(ProtectionCase{"OwnerMayWrite", 0644, false},
                                         ProtectionCase{"OnlyTheGroupMayWrite", 0464, false},
                                         ProtectionCase{"NobodyMayWrite", 0444, true}),
                         RowName());

} // namespace

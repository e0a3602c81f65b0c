// The floppy backend watching for the next disk of a box, over the driver model: the disk-change
// line FDPOLLDRVSTAT reports, from a pull that has just ended to a disk swapped through an
// empty drive.
#include "disk_watch_interval.h"
#include "floppy_test_support.h"
#include "model_disk.h"
#include "silent_observer.h"
#include "test_disk.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const TestDisk kLayout{{80, 2}};

// The driver forgets the geometry with a change, and an FDFLUSH then makes it sense the format
// itself, in formats no TR-DOS disk has (and at 300 kbit/s in a 1.2 MB drive).
bool DriverSensedTheFormat(const FloppyDriverModel& model) {
    return std::ranges::count(model.Commands(), "AUTODETECT block=0") > 0;
}

TEST(DiskChange, TheDriveTellsTheSameDiskAnEmptyDriveAndAnotherDisk) {
    const auto first = TestImage(kLayout.geometry, 1), second = TestImage(kLayout.geometry, 2);
    FloppyDriverModel model{RecordedDisk(first, kLayout)};
    const auto drive = FloppyDriveOver(model);
    const TrackData before = drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    ASSERT_TRUE(std::equal(before.bytes.begin(), before.bytes.end(), first.begin()));

    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::Unchanged);
    model.ChangeDisk(std::nullopt);
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::NoDisk);
    // Still empty: waited on, not an error.
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::NoDisk);
    model.ChangeDisk(RecordedDisk(second, kLayout));
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::Changed);
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::Unchanged);
    EXPECT_FALSE(DriverSensedTheFormat(model));

    // The geometry the driver dropped with the change is set again for the new disk.
    const TrackData after = drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    EXPECT_EQ(after.GoodSectors(), kSectorsPerTrack);
    EXPECT_TRUE(std::equal(after.bytes.begin(), after.bytes.end(), second.begin()));
}

// A swap made between two polls, without the drive ever being seen empty.
TEST(DiskChange, ASwapBetweenTwoPollsIsAnotherDisk) {
    const auto first = TestImage(kLayout.geometry, 3), second = TestImage(kLayout.geometry, 4);
    FloppyDriverModel model{RecordedDisk(first, kLayout)};
    const auto drive = FloppyDriveOver(model);
    drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    model.ChangeDisk(std::nullopt);
    model.ChangeDisk(RecordedDisk(second, kLayout));
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::Changed);
    EXPECT_FALSE(DriverSensedTheFormat(model));
    const TrackData after = drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    EXPECT_TRUE(std::equal(after.bytes.begin(), after.bytes.end(), second.begin()));
}

// Watched closely just after a disk was read or taken out, ever less closely while left alone.
TEST(DiskChange, TheDriveIsLookedAtLessOftenTheLongerNothingChanges) {
    using namespace std::chrono_literals;
    const std::pair<int, std::chrono::seconds> rows[]{
        {0, 5s}, {11, 5s}, {12, 15s}, {47, 15s}, {48, 60s}, {10000, 60s}};
    for (const auto& [quietLooks, interval] : rows) {
        EXPECT_EQ(DiskWatchInterval(quietLooks), interval) << quietLooks << " quiet looks";
    }

    const auto first = TestImage(kLayout.geometry, 5);
    FloppyDriverModel model{RecordedDisk(first, kLayout)};
    const auto drive = FloppyDriveOver(model);
    drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    for (int look = 0; look < 13; ++look) {
        ASSERT_EQ(drive->CheckDiskChange(), DiskChange::Unchanged);
    }
    EXPECT_EQ(drive->DiskChangeInterval(), 15s);
    model.ChangeDisk(std::nullopt);
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::NoDisk);
    EXPECT_EQ(drive->DiskChangeInterval(), 5s);
}

} // namespace

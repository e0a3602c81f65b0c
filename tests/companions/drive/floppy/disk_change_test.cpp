// The floppy backend and disk changes, over the driver model: watching for the next disk of a
// box through the disk-change line FDPOLLDRVSTAT reports, from a pull that has just ended to a
// disk swapped through an empty drive; and a disk taken out or swapped while a copy goes on.
#include "copy_failure.h"
#include "disk_watch_interval.h"
#include "floppy_test_support.h"
#include "model_disk.h"
#include "named_rows.h"
#include "silent_observer.h"
#include "test_disk.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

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

// Takes the disk out, or puts another in, as the copy starts a track.
class SwapAtTrack final : public CopyObserver {
public:
    SwapAtTrack(FloppyDriverModel& model, int track, std::optional<ModelDisk> next)
        : model_(model), track_(track), next_(std::move(next)) {}
    void TrackStarted(TrackPosition, int logicalTrack) override {
        if (logicalTrack == track_ && !swapped_) {
            swapped_ = true;
            commandsBefore = model_.Commands().size();
            model_.ChangeDisk(next_);
        }
    }
    std::size_t commandsBefore = 0;

private:
    FloppyDriverModel& model_;
    int track_;
    std::optional<ModelDisk> next_;
    bool swapped_ = false;
};

struct SwapRow {
    const char* name;
    bool push;
    int track; // 1: the head still on cylinder 0, where the driver's poll steps it away
    bool anotherDisk; // or none
};

class SwapDuringCopy : public testing::TestWithParam<Named<SwapRow>> {};

// The driver forgets the geometry and senses a format of its own, so the copy must stop: an
// image of two disks, or a track of the push on a stranger's disk, is what going on would
// give. Nothing reaches the disk put in.
TEST_P(SwapDuringCopy, StopsTheCopyAndTouchesNoOtherDisk) {
    const SwapRow& row = GetParam();
    const auto first = TestImage(kLayout.geometry, 6), second = TestImage(kLayout.geometry, 7);
    FloppyDriverModel model{row.push ? ModelDisk{} : RecordedDisk(first, kLayout)};
    SwapAtTrack observer(model, row.track,
                         row.anotherDisk ? std::optional(RecordedDisk(second, kLayout))
                                         : std::nullopt);
    try {
        if (row.push) {
            PushOver(model, first, {}, observer);
        } else {
            PullOver(model, {}, observer);
        }
        FAIL() << "the copy went on";
    } catch (const DriveFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("(/dev/fd0): диск вынули или сменили"),
                  std::string::npos)
            << failure.what();
    }
    ASSERT_GT(observer.commandsBefore, 0u);
    const std::vector<std::string> after(model.Commands().begin() + long(observer.commandsBefore),
                                         model.Commands().end());
    for (const std::string& command : after) {
        EXPECT_EQ(command.rfind("WRITE-DATA", 0), std::string::npos) << command;
        EXPECT_EQ(command.rfind("FORMAT-TRACK", 0), std::string::npos) << command;
    }
    EXPECT_LE(after.size(), 1u) << "the copy went on reading the disk put in";
}

INSTANTIATE_TEST_SUITE_P(
    Copy, SwapDuringCopy,
    testing::Values(SwapRow{"PullAnotherDisk", false, 10, true},
                    SwapRow{"PullAnotherDiskOnCylinder0", false, 1, true},
                    SwapRow{"PullDiskTakenOut", false, 10, false},
                    SwapRow{"PushAnotherDisk", true, 10, true},
                    SwapRow{"PushAnotherDiskOnCylinder0", true, 1, true},
                    SwapRow{"PushDiskTakenOut", true, 10, false}),
    RowName());

// In a box, the disk put in while a track was read is the next disk: FD_DISK_CHANGED, which
// the failed read left, stays until a flush, and the copy's unwinding makes none.
TEST(DiskChange, ADiskPutInDuringAReadIsTheNextDiskOfTheBox) {
    const auto first = TestImage(kLayout.geometry, 8), second = TestImage(kLayout.geometry, 9);
    FloppyDriverModel model{RecordedDisk(first, kLayout)};
    const auto drive = FloppyDriveOver(model);
    drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    model.ChangeDisk(RecordedDisk(second, kLayout));
    EXPECT_THROW(drive->ReadTrack({1, 0, 1, 0}, DataRate::Kbps250), DriveFailure);
    EXPECT_EQ(drive->CheckDiskChange(), DiskChange::Changed);
    const TrackData after = drive->ReadTrack({0, 0, 0, 0}, DataRate::Kbps250);
    EXPECT_TRUE(std::equal(after.bytes.begin(), after.bytes.end(), second.begin()));
}

} // namespace

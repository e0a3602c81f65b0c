// The driver model against the driver behaviour it stands for, so the backend's tests stand
// on something checked.
#include "block_geometry.h"
#include "drive_state_cases.h"
#include "floppy_driver_model.h"
#include "geometry_cases.h"
#include "named_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>

namespace {

// O_RDWR lets the write ioctls (FDSETPRM, FDFLUSH, FDRESET, FDFMTTRK) through, O_NONBLOCK lets the
// open succeed with no disk in the drive, O_EXCL makes a second exclusive open fail with EBUSY,
// and O_DIRECT requires every transfer's buffer, length and offset to be multiples of 512.
constexpr int kOpenFlags = O_RDWR | O_NONBLOCK | O_EXCL | O_DIRECT;

// Aligned to 512 so that reads under O_DIRECT pass the model's alignment check; a subspan starting
// one byte in does not.
struct alignas(512) Track {
    std::array<std::uint8_t, kTrackSize> bytes{};
};

floppy_struct Geometry(HeadLayout heads) {
    return BuildGeometry({DataRate::Kbps250, heads, false, Interleave::TwoToOne, 83});
}

// 80 cylinders of two sides, recorded from TestImage under the given head convention; the fixture
// and GeometryAnswer use the TR-DOS one.
ModelDisk TwoSidedDisk(HeadConvention convention) {
    const TestDisk layout{{80, 2}, convention};
    return RecordedDisk(TestImage(layout.geometry, 1), layout);
}

// A program holding the drive with a TR-DOS disk in it, started as the backend starts: a
// geometry, then FDFLUSH, which clears the FD_DISK_CHANGED the driver starts with (a request
// with it set fails).
class DriverModel : public testing::Test {
protected:
    // model is declared first, so it is built before device and outlives it: device keeps a
    // reference to it and closes through it in its destructor.
    FloppyDriverModel model{TwoSidedDisk(HeadConvention::TrDos)};
    std::unique_ptr<FloppyDevice> device = model.NewDevice();

    void SetUp() override {
        ASSERT_EQ(device->Open("/dev/fd0", kOpenFlags), 0);
        ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHead)), 0);
        ASSERT_EQ(device->Flush(), 0);
    }
};

TEST_F(DriverModel, FormatsTheDriversTwoToOneLayoutWithTheGeometrysHeadByte) {
    model.Disk() = ModelDisk{};
    // Swapped sides put logical head 0 on physical head 1, so FDFMTTRK for track 1, head 0 writes
    // side 1 of cylinder 1 with head byte 0 and leaves side 0 empty.
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHeadSwapped)), 0);
    ASSERT_EQ(device->FormatTrack({0, 0, 1}), 0);

    const ModelTrack& track = model.Disk()->At(1, 1); // physical head 1
    ASSERT_EQ(track.slots.size(), 16u);
    // Rate code 2 is 250 kbit/s, the geometry's rate masked to its low two bits.
    EXPECT_EQ(track.rateCode, 2);
    // Sector 1 at slot (9 * track + 3 * head) mod 16, then every other slot.
    const std::vector<int> expected{12, 5, 13, 6, 14, 7, 15, 8, 16, 1, 9, 2, 10, 3, 11, 4};
    // Worked for track 1, head 0: sector 1 lands at slot 9, then 11, 13, 15, 1, 3, 5, 7; sector 9
    // finds slot 9 taken and moves on to 10.
    for (std::size_t slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(track.slots[slot].id, (SectorId{1, 0, expected[slot]})) << slot;
        EXPECT_EQ(track.slots[slot].data, std::vector<std::uint8_t>(kSectorSize, 0xF6));
    }
    EXPECT_TRUE(model.Disk()->At(1, 0).slots.empty());
}

TEST_F(DriverModel, FailsWithEioWhenTheHeadByteDoesNotMatch) {
    Track track;
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::TwoHeads)), 0);
    // 0x1000 is one 4096-byte track in, which under two heads is side 1 of cylinder 0; its IDs
    // carry head 0, so no header matches, the model charges a failed command, and the read gives
    // EIO.
    EXPECT_EQ(device->ReadAt(track.bytes, 0x1000), -EIO); // side 1 says head 0, not 1
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHeadSwapped)), 0);
    EXPECT_EQ(device->Flush(), 0);
    EXPECT_EQ(device->ReadAt(track.bytes, 0), kTrackSize);
}

TEST_F(DriverModel, KeepsItsTrackCacheAcrossFdsetprmUntilFdflush) {
    Track side0, stale, side1;
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHead)), 0);
    ASSERT_EQ(device->ReadAt(side0.bytes, 0), kTrackSize);
    // FDSETPRM leaves the track cache alone, so this read of the other side still returns side 0's
    // bytes; only the FDFLUSH below clears it.
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHeadSwapped)), 0);
    ASSERT_EQ(device->ReadAt(stale.bytes, 0), kTrackSize);
    EXPECT_EQ(stale.bytes, side0.bytes);
    ASSERT_EQ(device->Flush(), 0);
    ASSERT_EQ(device->ReadAt(side1.bytes, 0), kTrackSize);
    EXPECT_NE(side1.bytes, side0.bytes);
}

TEST_F(DriverModel, RefusesUnalignedDirectTransfersAndGeometriesBeyondTheDrive) {
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHead)), 0);
    Track track;
    EXPECT_EQ(device->ReadAt(std::span(track.bytes).subspan(1, 512), 0), -EINVAL);
    floppy_struct tooLong = Geometry(HeadLayout::OneHead);
    // More tracks than the drive has, so CheckGeometry refuses the geometry.
    tooLong.track = 84;
    EXPECT_EQ(device->SetGeometry(tooLong), -EINVAL);
}

TEST_F(DriverModel, ReadsATwoToOneTrackInTwoAndAHalfTurnsOnAverage) {
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHead)), 0);
    Track track;
    double turns = 0;
    // Each track read waits for sector 1, then passes its sixteen slots in 2:1 order, two turns
    // from the start of sector 1, plus the seek to the next cylinder; the per-track skew moves
    // sector 1, so the wait for it averages out over the 80 cylinders.
    for (int cylinder = 0; cylinder < 80; ++cylinder) {
        const double before = model.Seconds();
        ASSERT_EQ(device->ReadAt(track.bytes, off_t(cylinder) * kTrackSize), kTrackSize);
        turns += (model.Seconds() - before) / DiskClock::kRevolution;
    }
    EXPECT_NEAR(turns / 80, 2.5, 0.5);
}

class GeometryAnswer : public testing::TestWithParam<Named<GeometryCase>> {};

// The same rows the real driver answered in the QEMU guest (tests/kernel).
TEST_P(GeometryAnswer, IsTheRealDriversAndReadsBackUnchanged) {
    const GeometryCase& row = GetParam();
    // A fresh model for each row, so no geometry set by an earlier row remains; on success, the
    // model must hold exactly the geometry that was set.
    FloppyDriverModel model{TwoSidedDisk(HeadConvention::TrDos)};
    const auto device = model.NewDevice();
    ASSERT_EQ(device->Open("/dev/fd0", kOpenFlags), 0);
    ASSERT_EQ(device->SetGeometry(row.geometry), row.result);
    if (row.result == 0) {
        ASSERT_TRUE(model.CurrentGeometry());
        EXPECT_TRUE(SameGeometry(*model.CurrentGeometry(), row.geometry));
    }
}

INSTANTIATE_TEST_SUITE_P(EightyThreeTrackDrive, GeometryAnswer,
                         testing::ValuesIn(NamedRows(GeometryCases(83))),
                         RowName());

// Flags become two-digit hex strings, so a mismatch shows 0x14 rather than 20.
std::string Hex(unsigned long flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02lx", flags);
    return text;
}

// The PC guest's disk: 40 cylinders of two sides under the PC head convention, write-protected or
// not.
ModelDisk DiskOfThePcGuest(bool writeProtected) {
    const TestDisk layout{.geometry{40, 2}, .convention = HeadConvention::Pc};
    ModelDisk disk = RecordedDisk(TestImage(layout.geometry, 1), layout);
    disk.writeProtected = writeProtected;
    return disk;
}

// None gives the model no disk, which also starts its change line active.
std::optional<ModelDisk> DiskAtBootFor(DiskAtBoot disk) {
    switch (disk) {
    case DiskAtBoot::None:
        return std::nullopt;
    case DiskAtBoot::Writable:
        return DiskOfThePcGuest(false);
    case DiskAtBoot::Protected:
        return DiskOfThePcGuest(true);
    }
    // Reached only for a value outside the three enumerators.
    return std::nullopt;
}

class DriveState : public testing::TestWithParam<Named<DriveStateCase>> {};

// The same steps the real driver took in the QEMU guest (tests/kernel), from its start on.
TEST_P(DriveState, PollsGiveTheRealDriversFlags) {
    const DriveStateCase& row = GetParam();
    FloppyDriverModel model{DiskAtBootFor(row.disk)};
    auto device = model.NewDevice();
    ASSERT_EQ(device->Open("/dev/fd0", kOpenFlags), 0);
    std::vector<std::string> polled;
    Track track;
    for (DriveStep step : row.steps) {
        // Names the step and the number of polls before it, so a failure points into the row.
        SCOPED_TRACE(StepName(step) + " after " + std::to_string(polled.size()) + " polls");
        switch (step) {
        case DriveStep::Poll: {
            floppy_drive_struct state{};
            ASSERT_EQ(device->PollDriveState(state), 0);
            polled.push_back(Hex(state.flags));
            break;
        }
        case DriveStep::Reset:
            ASSERT_EQ(device->Reset(), 0);
            break;
        case DriveStep::SetGeometry:
            ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::TwoHeads)), 0);
            break;
        case DriveStep::Flush:
            ASSERT_EQ(device->Flush(), 0);
            break;
        case DriveStep::ReadTrack:
            ASSERT_EQ(device->ReadAt(track.bytes, 0), 4096);
            break;
        case DriveStep::NewProgram:
            // Assigning the new device destroys the old one, whose destructor closes it and
            // releases O_EXCL before the open below; otherwise that open would get EBUSY.
            device = model.NewDevice();
            ASSERT_EQ(device->Open("/dev/fd0", kOpenFlags), 0);
            break;
        case DriveStep::RemoveDisk:
            model.ChangeDisk(std::nullopt);
            break;
        case DriveStep::InsertDisk:
            model.ChangeDisk(DiskOfThePcGuest(false));
            break;
        }
    }
    std::vector<std::string> expected;
    // Both sides are hex strings, so the whole sequence is compared at once and printed readably.
    for (unsigned long flags : row.polled) {
        expected.push_back(Hex(flags));
    }
    EXPECT_EQ(polled, expected);
}

INSTANTIATE_TEST_SUITE_P(FromTheDriversStart, DriveState,
                         testing::ValuesIn(NamedRows(DriveStateCases())), RowName());

} // namespace

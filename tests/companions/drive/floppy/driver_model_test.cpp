// The driver model against the driver behaviour it stands for, so the backend's tests stand
// on something checked.
#include "block_geometry.h"
#include "floppy_driver_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

constexpr int kOpenFlags = O_RDWR | O_NONBLOCK | O_EXCL | O_DIRECT;

struct alignas(512) Track {
    std::array<std::uint8_t, kTrackSize> bytes{};
};

floppy_struct Geometry(HeadLayout heads) {
    return BuildGeometry({DataRate::Kbps250, heads, false, Interleave::TwoToOne, 83});
}

ModelDisk TwoSidedDisk(HeadConvention convention) {
    const TestDisk layout{{80, 2}, convention};
    return RecordedDisk(TestImage(layout.geometry, 1), layout);
}

// A program holding the drive with a TR-DOS disk in it.
class DriverModel : public testing::Test {
protected:
    FloppyDriverModel model{TwoSidedDisk(HeadConvention::TrDos)};
    std::unique_ptr<FloppyDevice> device = model.NewDevice();

    void SetUp() override { ASSERT_EQ(device->Open("/dev/fd0", kOpenFlags), 0); }
};

TEST_F(DriverModel, FormatsTheDriversTwoToOneLayoutWithTheGeometrysHeadByte) {
    model.Disk() = ModelDisk{};
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHeadSwapped)), 0);
    ASSERT_EQ(device->FormatTrack({0, 0, 1}), 0);

    const ModelTrack& track = model.Disk()->At(1, 1); // physical head 1
    ASSERT_EQ(track.slots.size(), 16u);
    EXPECT_EQ(track.rateCode, 2);
    // Sector 1 at slot (9 * track + 3 * head) mod 16, then every other slot.
    const std::vector<int> expected{12, 5, 13, 6, 14, 7, 15, 8, 16, 1, 9, 2, 10, 3, 11, 4};
    for (std::size_t slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(track.slots[slot].id, (SectorId{1, 0, expected[slot]})) << slot;
        EXPECT_EQ(track.slots[slot].data, std::vector<std::uint8_t>(kSectorSize, 0xF6));
    }
    EXPECT_TRUE(model.Disk()->At(1, 0).slots.empty());
}

TEST_F(DriverModel, FailsWithEioWhenTheHeadByteDoesNotMatch) {
    Track track;
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::TwoHeads)), 0);
    EXPECT_EQ(device->ReadAt(track.bytes, 0x1000), -EIO); // side 1 says head 0, not 1
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHeadSwapped)), 0);
    EXPECT_EQ(device->Flush(), 0);
    EXPECT_EQ(device->ReadAt(track.bytes, 0), kTrackSize);
}

TEST_F(DriverModel, KeepsItsTrackCacheAcrossFdsetprmUntilFdflush) {
    Track side0, stale, side1;
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHead)), 0);
    ASSERT_EQ(device->ReadAt(side0.bytes, 0), kTrackSize);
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
    tooLong.track = 84;
    EXPECT_EQ(device->SetGeometry(tooLong), -EINVAL);
}

TEST_F(DriverModel, ReadsATwoToOneTrackInTwoAndAHalfTurnsOnAverage) {
    ASSERT_EQ(device->SetGeometry(Geometry(HeadLayout::OneHead)), 0);
    Track track;
    double turns = 0;
    for (int cylinder = 0; cylinder < 80; ++cylinder) {
        const double before = model.Seconds();
        ASSERT_EQ(device->ReadAt(track.bytes, off_t(cylinder) * kTrackSize), kTrackSize);
        turns += (model.Seconds() - before) / DiskClock::kRevolution;
    }
    EXPECT_NEAR(turns / 80, 2.5, 0.5);
}

} // namespace

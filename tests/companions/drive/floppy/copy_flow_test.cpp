// Whole pulls and pushes through the floppy backend over the driver model, image bytes
// compared, and the time they would take on a 300 rpm drive.
#include "copy_failure.h"
#include "file_bytes.h"
#include "floppy_test_support.h"
#include "named_rows.h"
#include "pull_disk.h"
#include "scratch_folder.h"
#include "silent_observer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <tuple>

namespace {

struct PullRow {
    const char* name;
    TestDisk layout;
    HeadConvention asked;
    DataRate askedRate;
};

class Pull : public testing::TestWithParam<Named<PullRow>> {};

TEST_P(Pull, CopiesTheWholeDisk) {
    const PullRow& row = GetParam();
    const auto image = TestImage(row.layout.geometry, 1);
    FloppyDriverModel model{RecordedDisk(image, row.layout)};
    SilentObserver observer;
    const PullResult result = PullOver(model, {row.asked, row.askedRate}, observer);

    EXPECT_EQ(result.image, image);
    EXPECT_TRUE(result.summary.unreadable.empty());
    EXPECT_EQ(result.summary.geometry, row.layout.geometry);
    EXPECT_EQ(observer.geometry.doubleStep, row.layout.fortyTracksInEighty);
    if (row.layout.geometry.sides == 2) {
        EXPECT_EQ(result.summary.side1Conventions,
                  std::vector<HeadConvention>{row.layout.convention});
    }
}

using enum HeadConvention;
INSTANTIATE_TEST_SUITE_P(
    Disks, Pull,
    testing::Values(
        PullRow{"TrDos80x2", {.geometry{80, 2}}, TrDos, DataRate::Kbps250},
        PullRow{"Pc80x2", {.geometry{80, 2}, .convention = Pc}, Pc, DataRate::Kbps250},
        PullRow{"PcDiskAskedAsTrDos", {.geometry{80, 2}, .convention = Pc}, TrDos,
                DataRate::Kbps250},
        PullRow{"TrDosDiskAskedAsPc", {.geometry{80, 2}}, Pc, DataRate::Kbps250},
        PullRow{"OneToOne80x1", {.geometry{80, 1}, .interleave = Interleave::OneToOne}, TrDos,
                DataRate::Kbps250},
        PullRow{"FortyTracksInEighty", {.geometry{40, 2}, .fortyTracksInEighty = true}, TrDos,
                DataRate::Kbps250},
        PullRow{"RecordedAt300AskedAt250", {.geometry{40, 1}, .rate = DataRate::Kbps300},
                TrDos, DataRate::Kbps250},
        // Formatted past its type's 80 cylinders, as far as the driver lets the drive reach.
        PullRow{"TrDos83x2", {.geometry{83, 2}}, TrDos, DataRate::Kbps250},
        // The disk the QEMU guest pulls (tests/kernel, PullByteForByte), as it asks.
        PullRow{"Pc40x2", {.geometry{40, 2}, .convention = Pc}, Pc, DataRate::Kbps250},
        PullRow{"Pc40x2AskedAt500", {.geometry{40, 2}, .convention = Pc}, Pc, DataRate::Kbps500}),
    RowName());

// The driver gives a 3.5" drive 83 cylinders: of a disk of 84, the last one is out of reach.
// Nothing is read past it, and the image keeps what the drive reached.
TEST(Pull, ACylinderPastTheDriversReachIsNotRead) {
    const TestDisk layout{{84, 2}};
    const auto image = TestImage(layout.geometry, 0x16, 1);
    FloppyDriverModel model{RecordedDisk(image, layout)};
    SilentObserver observer;
    const PullResult result = PullOver(model, {}, observer);

    EXPECT_EQ(result.summary.geometry, (DiskGeometry{83, 2}));
    EXPECT_EQ(result.image, std::vector<std::uint8_t>(image.begin(), image.end() - 2 * kTrackSize));
    EXPECT_EQ(observer.geometry.reach, 83);
}

// An image longer than the drive steps is refused before anything is written.
TEST(Push, AnImageBeyondTheDriversReachWritesNothing) {
    FloppyDriverModel model{RecordedDisk(TestImage({80, 2}, 0x16, 3), {{80, 2}})};
    auto image = TestImage({84, 2}, 0x16, 4);
    SilentObserver observer;
    try {
        PushOver(model, image, {}, observer);
        FAIL() << "an image of 84 cylinders was written in a drive of 83";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(std::string(failure.what()).find("достаёт только до 83 цилиндров"),
                  std::string::npos)
            << failure.what();
    }
    EXPECT_EQ(std::ranges::count_if(model.Calls(),
                                    [](const std::string& call) {
                                        return call.starts_with("FDFMTTRK") ||
                                               call.starts_with("pwrite");
                                    }),
              0);
}

TEST(Pull, ABadSectorCostsItsBlockNeighbourAndBothAreReported) {
    const TestDisk layout{{80, 2}};
    const auto image = TestImage(layout.geometry, 1);
    FloppyDriverModel model{RecordedDisk(image, layout)};
    const TrackPosition position{5, 1};
    model.Disk()->Find(5, 1, {5, 0, 3}, 1)->crcError = true;
    SilentObserver observer;
    const PullResult result = PullOver(model, {}, observer);

    ASSERT_EQ(result.summary.unreadable.size(), 2u);
    for (int index = 0; index < 2; ++index) {
        const BadSector& bad = result.summary.unreadable[std::size_t(index)];
        EXPECT_EQ(bad.track, position);
        EXPECT_EQ(bad.sector, 3 + index);
        EXPECT_EQ(bad.status, SectorStatus::Failed);
        EXPECT_EQ(bad.imageOffset, ImageOffset(position, 3 + index, layout.geometry));
    }
    auto expected = image;
    std::fill_n(expected.begin() + long(ImageOffset(position, 3, layout.geometry)), 512, 0);
    EXPECT_EQ(result.image, expected);
    // The retries went through a controller reset (recalibration).
    EXPECT_NE(std::ranges::find(model.Calls(), "FDRESET"), model.Calls().end());
}

// A standard 2:1 DS80 disk: one command per track side, about 2.5 turns each, 160 of them.
TEST(Pull, StandardDiskTakesAboutEightySeconds) {
    const TestDisk layout{{80, 2}};
    FloppyDriverModel model{RecordedDisk(TestImage(layout.geometry, 1), layout)};
    SilentObserver observer;
    PullOver(model, {}, observer);
    EXPECT_GT(model.Seconds(), 64.0);
    EXPECT_LT(model.Seconds(), 85.0);
}

// A second pass through the backend: one whole-track read of track 0 and of a listed track
// that reads again; a track that stays bad is read whole once, then block by block, and then
// only its bad block, again and again, each round after a re-seek, down from the cylinder
// above where there is one (there is none above the last).
TEST(Pull, ASecondPassReadsOnlyTheListedTracks) {
    const TestDisk layout{{80, 2}};
    const auto image = TestImage(layout.geometry, 1);
    const ScratchFolder folder;
    const std::string path = folder.Path("disk.trd");
    const auto never = [] { return false; };
    SilentObserver observer;
    ModelDisk disk = RecordedDisk(image, layout);
    disk.Find(61, 1, {61, 0, 12}, 1)->crcError = true;
    disk.Find(79, 1, {79, 0, 3}, 1)->crcError = true;
    {
        ModelDisk worse = disk;
        worse.Find(20, 0, {20, 0, 5}, 1)->crcError = true;
        FloppyDriverModel model{worse};
        EXPECT_EQ(PullIntoImage(*FloppyDriveOver(model), {}, path, observer, never)
                      .unreadable.size(),
                  6u);
    }
    FloppyDriverModel model{disk};
    const PullSummary summary = PullIntoImage(*FloppyDriveOver(model), {}, path, observer, never);

    ASSERT_TRUE(summary.secondPass.has_value());
    EXPECT_EQ(summary.secondPass->recovered, 2);
    EXPECT_EQ(summary.secondPass->remaining, 4);
    // Track 0, track (20, 0), and the first read of each track that stays bad; then its bad
    // block (cylinder 61 sector 12, cylinder 79 sector 3; side 1 through FD_SWAPSIDES) in
    // each of the 1 + 9 reads, and every good block of it once.
    EXPECT_EQ(std::ranges::count_if(model.Calls(),
                                    [](const std::string& call) {
                                        return call.starts_with("pread 4096 ");
                                    }),
              1 + 1 + 2);
    EXPECT_EQ(std::ranges::count(model.Calls(), "pread 512 @ 0x3da00"), 10);
    EXPECT_EQ(std::ranges::count(model.Calls(), "pread 512 @ 0x4f200"), 10);
    EXPECT_EQ(std::ranges::count(model.Calls(), "pread 512 @ 0x3d800"), 1);
    EXPECT_EQ(std::ranges::count(model.Calls(), "pread 512 @ 0x4f000"), 1);
    EXPECT_NE(std::ranges::find(model.Calls(), "pread 512 @ 0x3e000"), model.Calls().end());
    // Recalibrations: the middle round on cylinder 61, and all three on cylinder 79.
    EXPECT_EQ(std::ranges::count(model.Calls(), "FDRESET"), 1 + 3);
    auto expected = image;
    for (auto [position, sector] : {std::pair{TrackPosition{61, 1}, 11}, {{79, 1}, 3}}) {
        std::fill_n(expected.begin() + long(ImageOffset(position, sector, layout.geometry)), 512,
                    0);
    }
    EXPECT_EQ(ReadFileBytes(path), expected);
}

struct PushRow {
    const char* name;
    DiskGeometry geometry;
    HeadConvention convention;
};

class Push : public testing::TestWithParam<Named<PushRow>> {};

TEST_P(Push, WritesTheImageInTheTrDosLayout) {
    const PushRow& row = GetParam();
    const TestDisk layout{row.geometry, row.convention};
    const auto image = TestImage(row.geometry, 1);
    FloppyDriverModel model{ModelDisk{}};
    SilentObserver observer;
    const PushSummary summary = PushOver(model, image, {row.convention}, observer);

    EXPECT_FALSE(summary.failedTrack);
    EXPECT_EQ(summary.tracksWritten, row.geometry.Tracks());
    EXPECT_EQ(ImageOnDisk(*model.Disk(), layout), image);
    const ModelTrack& last = model.Disk()->At(row.geometry.cylinders - 1, row.geometry.sides - 1);
    ASSERT_EQ(last.slots.size(), 16u);
    for (std::size_t slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(last.slots[slot].id.head, HeadByte(row.convention, row.geometry.sides - 1));
        EXPECT_EQ(last.slots[slot].id.cylinder, row.geometry.cylinders - 1);
        // 2:1: each sector number comes two slots after the one before it.
        const int next = last.slots[(slot + 2) % 16].id.sector;
        EXPECT_TRUE(next == last.slots[slot].id.sector % 16 + 1 || next == 1 ||
                    last.slots[slot].id.sector == 8 || last.slots[slot].id.sector == 16)
            << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, Push,
    testing::Values(PushRow{"TrDos80x2", {80, 2}, TrDos}, PushRow{"Pc80x2", {80, 2}, Pc},
                    PushRow{"TrDos40x1", {40, 1}, TrDos}),
    RowName());

// The driver's track buffer holds what was just written; only the FDFLUSH before the
// verify makes it read the disk.
TEST(Push, TheVerifyReadsTheDiskAndNotTheDriversCache) {
    FloppyDriverModel model{ModelDisk{}};
    model.Disk()->At(3, 0).writesLost = true;
    SilentObserver observer;
    const PushSummary summary = PushOver(model, TestImage({80, 2}, 1), {}, observer);

    EXPECT_EQ(summary.failedTrack, (TrackPosition{3, 0}));
    EXPECT_EQ(summary.tracksWritten, 6);
    EXPECT_EQ(std::ranges::count(model.Calls(), "FDFMTTRK head=0 track=3"), 3);
}

TEST(Push, StandardDiskWithVerifyTakesAboutThreeAndAHalfMinutes) {
    FloppyDriverModel model{ModelDisk{}};
    SilentObserver observer;
    PushOver(model, TestImage({80, 2}, 1), {}, observer);
    EXPECT_GT(model.Seconds(), 180.0);
    EXPECT_LT(model.Seconds(), 230.0);
}

} // namespace

namespace {

// The driver's limits on its own retries are the programs' (one command per read) while a
// pull has the drive, and the driver's own again when it lets the drive go, also when the
// pull is cancelled: the limits stay with the drive after the program.
TEST(Pull, PutsTheDriverLimitsBackAlsoWhenCancelled) {
    const TestDisk layout{{40, 2}};
    FloppyDriverModel model{RecordedDisk(TestImage(layout.geometry, 1), layout)};
    const floppy_max_errors debian = model.ErrorLimits();
    const ScratchFolder folder;
    SilentObserver observer;
    int tracks = 0;
    unsigned abortDuringThePull = 99;
    const auto cancelAfterFiveTracks = [&] {
        abortDuringThePull = model.ErrorLimits().abort;
        return ++tracks > 5;
    };
    EXPECT_THROW(PullIntoImage(*FloppyDriveOver(model), {}, folder.Path("disk.trd"), observer,
                               cancelAfterFiveTracks),
                 CopyFailure);
    EXPECT_EQ(abortDuringThePull, 0u);
    const floppy_max_errors after = model.ErrorLimits();
    EXPECT_EQ(std::tie(after.abort, after.read_track, after.reset, after.recal, after.reporting),
              std::tie(debian.abort, debian.read_track, debian.reset, debian.recal,
                       debian.reporting));
    EXPECT_EQ(debian.abort, 3u);
}

} // namespace

namespace {

// A program killed while it had the drive left its own limits there: the next one puts the
// kernel's defaults back, not those.
TEST(Pull, PutsTheKernelDefaultsBackAfterAKilledProgram) {
    const TestDisk layout{{40, 1}};
    FloppyDriverModel model{RecordedDisk(TestImage(layout.geometry, 1), layout)};
    {   // the killed program: its descriptor is gone, its limits are not
        auto device = model.NewDevice();
        device->Open("/dev/fd0", O_RDWR);
        device->SetErrorLimits({0, 0, 1, 1, 2});
    }
    SilentObserver observer;
    PullOver(model, {}, observer);
    const floppy_max_errors after = model.ErrorLimits();
    EXPECT_EQ(std::tie(after.abort, after.read_track, after.reset, after.recal, after.reporting),
              std::make_tuple(3u, 1u, 2u, 0u, 2u));
}

} // namespace

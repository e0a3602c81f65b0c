// A stand-in read as a drive: its tracks, what became of each sector, its headers and a disk
// in another format, on EDSK files made with the tests' own writer.
#include "edsk_writer.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "standin_drive.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using enum SectorStatus;
using enum DataRate;

// The disk recorded in a stand-in of its own, with the contents it was recorded with.
class RecordedStandIn {
public:
    RecordedStandIn(const TestDisk& disk, unsigned seed)
        : contents_(TestImage(disk.geometry, 0x16, seed)) {
        WriteEdskDisk(Path(), disk, contents_);
    }
    std::string Path() const { return folder_.Path("disk.dsk"); }
    const std::vector<std::uint8_t>& Contents() const { return contents_; }

private:
    ScratchFolder folder_;
    std::vector<std::uint8_t> contents_;
};

// --- ReadTrack: sectors 1..16 of the track whose headers carry the address's ID bytes -------

struct TrackReadCase {
    const char* name;
    TestDisk disk;
    TrackAddress address;
    DataRate rate = Kbps250;
    SectorStatus usually = Ok;
    std::map<int, SectorStatus> except{}; // sector number -> its status
};

class StandInTrackRead : public testing::TestWithParam<Named<TrackReadCase>> {};

TEST_P(StandInTrackRead, GivesEachSectorItsStatusAndTheGoodOnesTheirBytes) {
    const TrackReadCase& c = GetParam();
    const RecordedStandIn standIn(c.disk, 11);
    StandInDrive drive(DriveLetter::A, standIn.Path(), DriveUse::Read, {});

    TrackData track = drive.ReadTrack(c.address, c.rate);

    for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
        const auto except = c.except.find(sector);
        const SectorStatus expected = except != c.except.end() ? except->second : c.usually;
        EXPECT_EQ(track.status[sector - 1], expected) << "sector " << sector;
        if (expected != Ok) {
            continue;
        }
        const std::size_t offset =
            ImageOffset({c.address.idCylinder, c.address.side}, sector, c.disk.geometry);
        const auto recorded = std::span(standIn.Contents()).subspan(offset, kSectorSize);
        EXPECT_TRUE(std::ranges::equal(track.Sector(sector), recorded)) << "sector " << sector;
    }
}

using enum HeadConvention;
INSTANTIATE_TEST_SUITE_P(
    Table, StandInTrackRead,
    testing::Values(
        TrackReadCase{.name = "WholeTrack", .disk = {}, .address = {5, 0, 5, 0}},
        // TR-DOS writes head byte 0 on both sides.
        TrackReadCase{.name = "SecondSideOfATrDosDisk", .disk = {}, .address = {79, 1, 79, 0}},
        TrackReadCase{
            .name = "SecondSideOfAPcDisk", .disk = {.convention = Pc}, .address = {12, 1, 12, 1}},
        TrackReadCase{.name = "HeadByteTheDiskDoesNotHave",
                      .disk = {},
                      .address = {12, 1, 12, 1},
                      .usually = NotFound},
        TrackReadCase{.name = "CrcErrorInOneSector",
                      .disk = {.crcErrors = {{3, 1, 5}}},
                      .address = {3, 1, 3, 0},
                      .except = {{5, CrcError}}},
        TrackReadCase{.name = "SectorsWithoutAHeader",
                      .disk = {.missing = {{40, 0, 1}, {40, 0, 16}}},
                      .address = {40, 0, 40, 0},
                      .except = {{1, NotFound}, {16, NotFound}}},
        TrackReadCase{.name = "BothKindsOfLossOnOneTrack",
                      .disk = {.crcErrors = {{7, 0, 2}}, .missing = {{7, 0, 9}}},
                      .address = {7, 0, 7, 0},
                      .except = {{2, CrcError}, {9, NotFound}}},
        // EDSK says "double density" for 250 and 300 kbit/s alike.
        TrackReadCase{
            .name = "DoubleDensityAt300", .disk = {}, .address = {20, 0, 20, 0}, .rate = Kbps300},
        TrackReadCase{.name = "DoubleDensityAt500",
                      .disk = {},
                      .address = {20, 0, 20, 0},
                      .rate = Kbps500,
                      .usually = NotFound},
        TrackReadCase{.name = "HighDensityAt500",
                      .disk = {.rate = Kbps500},
                      .address = {20, 0, 20, 0},
                      .rate = Kbps500},
        TrackReadCase{.name = "HighDensityAt250",
                      .disk = {.rate = Kbps500},
                      .address = {20, 0, 20, 0},
                      .usually = NotFound},
        // A 40-track disk in an 80-track drive shows cylinder c at 2c and 2c + 1.
        TrackReadCase{.name = "FortyTrackDiskAtAnEvenCylinder",
                      .disk = {.geometry{40, 2}, .fortyTracksInEighty = true},
                      .address = {30, 1, 15, 0}},
        TrackReadCase{.name = "FortyTrackDiskAtAnOddCylinder",
                      .disk = {.geometry{40, 2}, .fortyTracksInEighty = true},
                      .address = {31, 1, 15, 0}},
        TrackReadCase{.name = "PastTheLastCylinder",
                      .disk = {.geometry{40, 1}},
                      .address = {40, 0, 40, 0},
                      .usually = NotFound}),
    RowName());

// --- FindSectorHeader: any header under the head at that rate (READ ID) --------------------

struct HeaderCase {
    const char* name;
    TestDisk disk;
    int physicalCylinder;
    int side;
    DataRate rate = Kbps250;
    std::optional<SectorId> found{}; // its sector number is whichever passed under the head
};

class StandInSectorHeader : public testing::TestWithParam<Named<HeaderCase>> {};

TEST_P(StandInSectorHeader, IsTheTracksOwnOrNone) {
    const HeaderCase& c = GetParam();
    const RecordedStandIn standIn(c.disk, 12);
    StandInDrive drive(DriveLetter::A, standIn.Path(), DriveUse::Read, {});

    const std::optional<SectorId> header =
        drive.FindSectorHeader(c.physicalCylinder, c.side, c.rate);

    ASSERT_EQ(header.has_value(), c.found.has_value());
    if (header) {
        EXPECT_EQ(header->cylinder, c.found->cylinder);
        EXPECT_EQ(header->head, c.found->head);
        EXPECT_EQ(header->sizeCode, c.found->sizeCode);
        EXPECT_GE(header->sector, 1);
        EXPECT_LE(header->sector,
                  c.disk.pcSectorsPerTrack > 0 ? c.disk.pcSectorsPerTrack : kSectorsPerTrack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandInSectorHeader,
    testing::Values(
        HeaderCase{.name = "TrDosSecondSide",
                   .disk = {},
                   .physicalCylinder = 9,
                   .side = 1,
                   .found = SectorId{.cylinder = 9, .head = 0}},
        HeaderCase{.name = "PcSecondSide",
                   .disk = {.convention = Pc},
                   .physicalCylinder = 9,
                   .side = 1,
                   .found = SectorId{.cylinder = 9, .head = 1}},
        HeaderCase{.name = "DoubleDensityAt300",
                   .disk = {},
                   .physicalCylinder = 0,
                   .side = 0,
                   .rate = Kbps300,
                   .found = SectorId{}},
        HeaderCase{.name = "DoubleDensityAt500",
                   .disk = {},
                   .physicalCylinder = 0,
                   .side = 0,
                   .rate = Kbps500},
        HeaderCase{.name = "HighDensityAt500",
                   .disk = {.rate = Kbps500},
                   .physicalCylinder = 0,
                   .side = 0,
                   .rate = Kbps500,
                   .found = SectorId{}},
        HeaderCase{.name = "HighDensityAt250",
                   .disk = {.rate = Kbps500},
                   .physicalCylinder = 0,
                   .side = 0},
        HeaderCase{.name = "FortyTrackDiskAtAnOddCylinder",
                   .disk = {.geometry{40, 2}, .fortyTracksInEighty = true},
                   .physicalCylinder = 5,
                   .side = 0,
                   .found = SectorId{.cylinder = 2}},
        HeaderCase{.name = "PcDiskOf512ByteSectors",
                   .disk = {.pcSectorsPerTrack = 9},
                   .physicalCylinder = 3,
                   .side = 1,
                   .found = SectorId{.cylinder = 3, .head = 1, .sizeCode = 2}},
        HeaderCase{.name = "PastTheLastCylinder", .disk = {}, .physicalCylinder = 80, .side = 0}),
    RowName());

TEST(StandInSectorHeader, ABlankDiskHasNoneAtAnyRate) {
    ScratchFolder folder;
    WriteBlankEdsk(folder.Path("disk.dsk"));
    StandInDrive drive(DriveLetter::A, folder.Path("disk.dsk"), DriveUse::Read, {});
    for (DataRate rate : {Kbps250, Kbps300, Kbps500})
        EXPECT_EQ(drive.FindSectorHeader(0, 0, rate), std::nullopt) << int(rate);
}

// --- FindOtherFormat: a track without TR-DOS headers, as its own headers tell --------------

struct OtherFormatCase {
    const char* name;
    TestDisk disk;
    std::optional<OtherTrackFormat> found;
};

class StandInOtherFormat : public testing::TestWithParam<Named<OtherFormatCase>> {};

TEST_P(StandInOtherFormat, IsFoundAtTheRateItWasRecordedAt) {
    const OtherFormatCase& c = GetParam();
    const RecordedStandIn standIn(c.disk, 13);
    StandInDrive drive(DriveLetter::A, standIn.Path(), DriveUse::Read, {});

    const std::optional<OtherTrackFormat> format = drive.FindOtherFormat(0, 0);

    ASSERT_EQ(format.has_value(), c.found.has_value());
    if (format) {
        EXPECT_EQ(format->rate, c.found->rate);
        EXPECT_EQ(format->sectorSize, c.found->sectorSize);
        EXPECT_EQ(format->sectorsPerTrack, c.found->sectorsPerTrack);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StandInOtherFormat,
                         testing::Values(OtherFormatCase{"PcDoubleDensity",
                                                         {.pcSectorsPerTrack = 9},
                                                         OtherTrackFormat{Kbps250, 512, 9}},
                                         OtherFormatCase{"PcHighDensity",
                                                         {.rate = Kbps500, .pcSectorsPerTrack = 18},
                                                         OtherTrackFormat{Kbps500, 512, 18}},
                                         OtherFormatCase{
                                             "TrDosDiskIsNoOtherFormat", {}, std::nullopt}),
                         RowName());

// --- Pace: a slowed drive still stops at once when asked --------------------------------

TEST(StandInPace, AnHourPerTrackEndsAtOnceOnceTheCopyIsCancelled) {
    const RecordedStandIn standIn({}, 14);
    StandInDrive drive(DriveLetter::A, standIn.Path(), DriveUse::Read,
                       {std::chrono::hours(1), [] { return true; }});
    const TrackData track = drive.ReadTrack({0, 0, 0, 0}, Kbps250); // an hour if it waited
    EXPECT_EQ(track.GoodSectors(), kSectorsPerTrack);
}

} // namespace

// A drive read as flux, through the whole pull and push: the flux files the field's own tools
// made of one random disk read into its image byte for byte, damaged flux read for exactly
// what comes back, and tracks we write read back as the layout TR-DOS FORMAT gives.
#include "copy_failure.h"
#include "file_bytes.h"
#include "fixture_flux.h"
#include "flux_damage.h"
#include "flux_drive.h"
#include "format_headers.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"
#include "named_rows.h"
#include "pull_disk.h"
#include "push_image.h"
#include "recorded_flux_device.h"
#include "scp_reader.h"
#include "scratch_folder.h"
#include "test_disk.h"
#include "track_sectors.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

constexpr std::uint64_t kScpTurn = 8'000'000; // 200 ms

const auto kNeverCancel = [] { return false; };

// The first revolution of each of the image's tracks, on a turning disk.
std::unique_ptr<RecordedFluxDevice> DiskOf(const ScpImage& image) {
    auto device = std::make_unique<RecordedFluxDevice>(kScpTicksPerSecond, kScpTurn);
    for (const auto& [place, revolution] : FirstRevolutions(image)) {
        device->SetTrack(place.cylinder, place.head, revolution);
    }
    return device;
}

struct PullOutcome {
    PullSummary summary;
    std::vector<std::uint8_t> image;
};

PullOutcome Pull(std::unique_ptr<FluxDevice> device, PullRequest request = {}) {
    ScratchFolder folder;
    FluxDrive drive(std::move(device));
    CopyObserver observer;
    PullOutcome outcome;
    outcome.summary =
        PullIntoImage(drive, request, folder.Path("disk.trd"), observer, kNeverCancel);
    outcome.image = ReadFileBytes(folder.Path("disk.trd"));
    return outcome;
}

struct FieldFile {
    const char* name;
    const char* file;
};

class FieldFlux : public testing::TestWithParam<Named<FieldFile>> {};

TEST_P(FieldFlux, IsPulledIntoItsImageByteForByte) {
    const PullOutcome pulled = Pull(DiskOf(ReadScpFile(FixturePath(GetParam().file))));
    EXPECT_EQ(pulled.image, ReadFileBytes(FixturePath("random-disk.trd")));
    EXPECT_TRUE(pulled.summary.unreadable.empty());
    EXPECT_EQ(pulled.summary.geometry, kDefaultGeometry);
    EXPECT_EQ(pulled.summary.side1Conventions, std::vector<HeadConvention>{HeadConvention::TrDos});
}

INSTANTIATE_TEST_SUITE_P(Table, FieldFlux,
                         testing::Values(FieldFile{"Greaseweazle", "random-disk.gw.scp"},
                                         FieldFile{"FluxEngine", "random-disk.fluxengine.scp"}),
                         RowName());

// Where a sector's data field lies on a track of the field's steady cells.
RecordCells DataFieldOf(const TrackFlux& revolution, int sector) {
    for (const SectorSighting& sighting : DecodeMfm(revolution, 250'000).sectors) {
        if (sighting.id.sector == sector) {
            return {sighting.dataTicks, double(kScpTicksPerSecond) / 500'000};
        }
    }
    throw std::logic_error("no such sector");
}

// One wrong bit in a sector's data field, its CRC as recorded, in every revolution: no read of
// it is whole, but the reads agree on every other bit, and the one bit that makes the CRC hold
// is mended: the sector is good, said to be mended, and the image as it was written. Two wrong
// bits are never mended: that sector stays unreadable and zero-filled.
TEST(DamagedFlux, OneBitFlippedUnderItsCrcIsMendedAndTwoAreNot) {
    const ScpImage image = ReadScpFile(FixturePath("random-disk.gw.scp"));
    auto device = DiskOf(image);
    for (const auto& [cylinder, bits] :
         std::vector<std::pair<int, std::vector<std::size_t>>>{{3, {100}}, {4, {100, 900}}}) {
        const TrackFlux& track = *device->Track(cylinder, 1);
        const auto sighting = DecodeMfm(track, 250'000).sectors[4]; // sector 5
        ASSERT_EQ(sighting.id.sector, 5);
        device->SetTrack(cylinder, 1,
                         WithDataBitsFlipped(track, DataFieldOf(track, 5), sighting.data,
                                             sighting.recordedCrc, 0xFB, bits));
    }
    const PullOutcome pulled = Pull(std::move(device));

    ASSERT_EQ(pulled.summary.mended.size(), 1u);
    EXPECT_EQ(pulled.summary.mended[0].track, (TrackPosition{3, 1}));
    EXPECT_EQ(pulled.summary.mended[0].sector, 5);
    EXPECT_EQ(pulled.summary.mended[0].how.kind, SectorRecovery::Kind::Mended);
    EXPECT_EQ(pulled.summary.mended[0].how.mendedBit, 100);
    ASSERT_EQ(pulled.summary.unreadable.size(), 1u);
    EXPECT_EQ(pulled.summary.unreadable[0].track, (TrackPosition{4, 1}));
    EXPECT_EQ(pulled.summary.unreadable[0].sector, 5);
    EXPECT_EQ(pulled.summary.unreadable[0].status, SectorStatus::CrcError);
    EXPECT_EQ(pulled.image, WithZeroedSectors(ReadFileBytes(FixturePath("random-disk.trd")),
                                              kDefaultGeometry, {{4, 1, 5}}));
}

TEST(DamagedFlux, ASectorWithoutItsDataMarkIsNotFound) {
    auto device = DiskOf(ReadScpFile(FixturePath("random-disk.fluxengine.scp")));
    const TrackFlux& track = *device->Track(10, 0);
    device->SetTrack(10, 0, WithoutSync(track, DataFieldOf(track, 12)));
    const PullOutcome pulled = Pull(std::move(device));

    ASSERT_EQ(pulled.summary.unreadable.size(), 1u);
    EXPECT_EQ(pulled.summary.unreadable[0].sector, 12);
    EXPECT_EQ(pulled.summary.unreadable[0].status, SectorStatus::NotFound);
}

void Push(FluxDrive& drive, const std::vector<std::uint8_t>& image, HeadConvention head) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("disk.trd"), image);
    const TrdImageFile trd(folder.Path("disk.trd"));
    CopyObserver observer;
    const PushSummary summary = PushImage(drive, trd, {head, DataRate::Kbps250}, observer,
                                          kNeverCancel);
    EXPECT_FALSE(summary.failedTrack.has_value());
}

// A blank disk written and read back: the image comes back, and each track is as TR-DOS
// FORMAT lays it out, in the 2:1 order, with the chosen head byte on side 1, read back once
// by the push's own verify.
TEST(WrittenFlux, ReadsBackAsTheImageInFormatsLayout) {
    for (const HeadConvention head : {HeadConvention::TrDos, HeadConvention::Pc}) {
        const auto image = TestImage(kDefaultGeometry, 0x16, 5);
        auto device = std::make_unique<RecordedFluxDevice>(72'000'000, 14'400'000);
        RecordedFluxDevice& disk = *device;
        FluxDrive drive(std::move(device));
        Push(drive, image, head);
        EXPECT_EQ(disk.writes, 160);

        const MfmTrackReading side1 = DecodeMfm(*disk.Track(41, 1), 250'000);
        ASSERT_EQ(side1.sectors.size(), 16u);
        for (std::size_t slot = 0; slot < 16; ++slot) {
            const SectorSighting& sector = side1.sectors[slot];
            EXPECT_EQ(sector.id.cylinder, 41);
            EXPECT_EQ(sector.id.head, head == HeadConvention::TrDos ? 0 : 1);
            EXPECT_EQ(sector.id.sector, int(slot / 2 + 1 + (slot % 2) * 8));
            EXPECT_TRUE(sector.dataCrcGood);
        }
        // The first ID's sync after the gap of 10 bytes and the 12 zeros: byte 22.
        const double bytes = double(side1.sectors[0].idTicks) / (72'000'000 / 31'250.0);
        EXPECT_NEAR(bytes, 22, 0.1);

        auto again = std::make_unique<RecordedFluxDevice>(72'000'000, 14'400'000);
        for (int track = 0; track < 160; ++track) {
            again->SetTrack(track / 2, track % 2, disk.Track(track / 2, track % 2));
        }
        EXPECT_EQ(Pull(std::move(again), {head, DataRate::Kbps250}).image, image);
    }
}

TEST(WrittenFlux, AWriteProtectedDiskIsNeverWritten) {
    auto device = std::make_unique<RecordedFluxDevice>(72'000'000, 14'400'000);
    device->writeProtected = true;
    RecordedFluxDevice& disk = *device;
    FluxDrive drive(std::move(device));
    EXPECT_THROW(Push(drive, TestImage(kDefaultGeometry, 0x16, 5), HeadConvention::TrDos),
                 CopyFailure);
    EXPECT_EQ(disk.writes, 0);
}

// A PC disk is found at its rate and refused for what it is.
TEST(PcFlux, IsSaidByItsSectors) {
    auto device = std::make_unique<RecordedFluxDevice>(72'000'000, 14'400'000);
    std::vector<MfmSectorRecord> records;
    for (int sector = 1; sector <= 9; ++sector) {
        records.push_back({{0, 0, std::uint8_t(sector), 2}, DataMark::Normal,
                           std::vector<std::uint8_t>(512, 0xE5)});
    }
    const MfmTrackLayout pc{.gapAfterIndex = 80, .indexMark = true, .gapAfterIndexMark = 50,
                            .gapAfterId = 22, .gapAfterData = 84};
    auto track = EncodeMfm(records, pc, {250'000, std::chrono::milliseconds(200), 72'000'000});
    ASSERT_TRUE(std::holds_alternative<TrackFlux>(track));
    device->SetTrack(0, 0, std::get<TrackFlux>(track));
    FluxDrive drive(std::move(device));
    const auto other = drive.FindOtherFormat(0, 0);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->rate, DataRate::Kbps250);
    EXPECT_EQ(other->sectorSize, 512);
    EXPECT_EQ(other->sectorsPerTrack, 9);
    try {
        ScratchFolder folder;
        CopyObserver observer;
        PullIntoImage(drive, {}, folder.Path("disk.trd"), observer, kNeverCancel);
        FAIL() << "a PC disk was pulled";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(std::string(failure.what()).find("9 секторов по 512 байт"), std::string::npos)
            << failure.what();
    }
}

// Every revolution read is kept, and a retry reads anew rather than answering again from what
// it read before. The first read, a turn and a bit from wherever the disk was, is kept as one
// turn from the index, joined where it saw the track twice: it decodes whole.
TEST(KeptFlux, HoldsEveryRevolutionRead) {
    auto device = DiskOf(ReadScpFile(FixturePath("random-disk.gw.scp")));
    RecordedFluxDevice& disk = *device;
    FluxDrive drive(std::move(device));
    drive.ReadTrack({7, 1, 7, 0}, DataRate::Kbps250);
    drive.ReadTrack({7, 1, 7, 0}, DataRate::Kbps250);
    EXPECT_EQ(disk.reads, 2);
    const auto kept = drive.TakeFlux();
    ASSERT_TRUE(kept.has_value());
    const auto& track = kept->tracks[15];
    ASSERT_TRUE(track.has_value());
    EXPECT_EQ(track->indexes.size(), 4u); // the first read's turn, and the retry's two
    const auto trd = ReadFileBytes(FixturePath("random-disk.trd"));
    const MfmTrackReading reading = DecodeMfm(*track, 250'000);
    ASSERT_EQ(reading.sectors.size(), 3u * 16);
    for (const SectorSighting& sector : reading.sectors) {
        ASSERT_TRUE(sector.dataCrcGood) << sector.id.sector << " of revolution " << sector.revolution;
        EXPECT_TRUE(std::equal(sector.data.begin(), sector.data.end(),
                               trd.begin() + (15 * 16 + sector.id.sector - 1) * 256));
    }
    EXPECT_FALSE(drive.TakeFlux().has_value()); // taken
}

// A sound disk is read in little more than a turn a track: every track once, from wherever the
// disk is, with no second revolution.
TEST(FastRead, ASoundDiskTakesATurnAndABitATrack) {
    auto device = DiskOf(ReadScpFile(FixturePath("random-disk.fluxengine.scp")));
    RecordedFluxDevice& disk = *device;
    FluxDrive drive(std::move(device));
    ScratchFolder folder;
    CopyObserver observer;
    const PullSummary summary =
        PullIntoImage(drive, {}, folder.Path("disk.trd"), observer, kNeverCancel);
    EXPECT_TRUE(summary.unreadable.empty());
    const double turns = double(disk.readTicks) / double(kScpTurn);
    EXPECT_LT(turns, 160 * 1.1 + 4); // the tracks, and the looks at track 0 and cylinder 80
    EXPECT_GT(turns, 160 * 1.05);
}

// The flux a pull read lies beside its image, in one step with it: a flux file that decodes to
// the same image; none when the user said so, or where it would be the image itself.
TEST(FluxFile, LiesBesideTheImageAndDecodesToIt) {
    for (const bool keep : {true, false}) {
        ScratchFolder folder;
        FluxDrive drive(DiskOf(ReadScpFile(FixturePath("random-disk.fluxengine.scp"))));
        CopyObserver observer;
        const PullSummary summary = PullIntoImage(drive, {.keepFlux = keep},
                                                  folder.Path("disk.trd"), observer, kNeverCancel);
        if (!keep) {
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk.trd"});
            EXPECT_FALSE(summary.fluxFile.has_value());
            continue;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.scp", "disk.trd"}));
        const auto bytes = ReadFileBytes(folder.Path("disk.scp"));
        ASSERT_TRUE(summary.fluxFile.has_value());
        EXPECT_EQ(summary.fluxFile->bytes, bytes.size());
        const auto kept = ReadScp(bytes);
        ASSERT_TRUE(std::holds_alternative<ScpImage>(kept));
        EXPECT_EQ(Pull(DiskOf(std::get<ScpImage>(kept))).image, ReadFileBytes(folder.Path("disk.trd")));
    }
}

TEST(FluxFile, IsNeverWrittenOverTheImage) {
    ScratchFolder folder;
    FluxDrive drive(DiskOf(ReadScpFile(FixturePath("random-disk.fluxengine.scp"))));
    CopyObserver observer;
    const PullSummary summary =
        PullIntoImage(drive, {}, folder.Path("disk.scp"), observer, kNeverCancel);
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.scp")), ReadFileBytes(FixturePath("random-disk.trd")));
    EXPECT_FALSE(summary.fluxFile.has_value());
    ASSERT_EQ(summary.warnings.size(), 1u);
    EXPECT_NE(summary.warnings[0].find("это сам образ"), std::string::npos);
}

// A file at the flux file's name that this program did not write (another tool's capture,
// anything else) is the user's: the image is written, the file left as it was.
TEST(FluxFile, AnotherProgramsFileAtItsNameIsLeftAlone) {
    const std::string text = "my own notes";
    for (const auto& theirs :
         {ReadFileBytes(FixturePath("random-disk.gw.scp")),
          std::vector<std::uint8_t>(text.begin(), text.end())}) {
        ScratchFolder folder;
        WriteFileBytes(folder.Path("disk.scp"), theirs);
        FluxDrive drive(DiskOf(ReadScpFile(FixturePath("random-disk.fluxengine.scp"))));
        CopyObserver observer;
        const PullSummary summary =
            PullIntoImage(drive, {}, folder.Path("disk.trd"), observer, kNeverCancel);
        EXPECT_EQ(ReadFileBytes(folder.Path("disk.scp")), theirs);
        EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")),
                  ReadFileBytes(FixturePath("random-disk.trd")));
        EXPECT_FALSE(summary.fluxFile.has_value());
        ASSERT_EQ(summary.warnings.size(), 1u);
        EXPECT_NE(summary.warnings[0].find("оставлен как был"), std::string::npos);
    }
}

// The disk of the field's file with two bits of sector 9 of track 41 flipped under its CRC,
// pulled into `target`, its flux kept beside it: the first pass a second pass follows.
PullSummary PullTheWornDisk(const ScpImage& image, const std::string& target) {
    auto worn = DiskOf(image);
    const TrackFlux& track = *worn->Track(20, 1);
    const auto sighting = DecodeMfm(track, 250'000).sectors[8];
    worn->SetTrack(20, 1, WithDataBitsFlipped(track, DataFieldOf(track, 9), sighting.data,
                                              sighting.recordedCrc, 0xFB, {7, 300}));
    FluxDrive drive(std::move(worn));
    CopyObserver observer;
    return PullIntoImage(drive, {}, target, observer, kNeverCancel);
}

// A second pass adds what it read again to the flux the first pass kept: the archivist's
// original loses nothing.
TEST(FluxFile, ASecondPassAddsItsRevolutionsToTheFirstOnes) {
    ScratchFolder folder;
    const ScpImage image = ReadScpFile(FixturePath("random-disk.gw.scp"));
    EXPECT_EQ(PullTheWornDisk(image, folder.Path("disk.trd")).unreadable.size(), 1u);
    CopyObserver observer;
    const auto first = std::get<ScpImage>(ReadScp(ReadFileBytes(folder.Path("disk.scp"))));
    FluxDrive drive(DiskOf(image));
    const PullSummary second =
        PullIntoImage(drive, {}, folder.Path("disk.trd"), observer, kNeverCancel);
    ASSERT_TRUE(second.secondPass.has_value());
    EXPECT_EQ(second.secondPass->recovered, 1);
    const auto both = std::get<ScpImage>(ReadScp(ReadFileBytes(folder.Path("disk.scp"))));
    const std::size_t reread = 20 * 2 + 1;
    EXPECT_GT(both.tracks[reread]->indexes.size(), first.tracks[reread]->indexes.size());
    EXPECT_EQ(both.tracks[100]->intervals, first.tracks[100]->intervals); // not read again
}

// Another disk with the same track 0 put in for a second pass: it differs on track 41, which
// the pass reads again. What it reads of that track is what this disk holds, not the earlier
// disk's flux, so the pass finds the other disk and the whole disk is read anew, without it.
TEST(FluxFile, AnotherDiskInASecondPassIsReadWithoutTheEarlierDisksFlux) {
    ScratchFolder folder;
    const ScpImage image = ReadScpFile(FixturePath("random-disk.gw.scp"));
    PullTheWornDisk(image, folder.Path("disk.trd"));
    CopyObserver observer;

    auto other = DiskOf(image);
    const std::vector<SectorId> headers = FormatHeaders(20, 0);
    std::array<std::uint8_t, kTrackSize> otherBytes{};
    otherBytes.fill(0x5A);
    other->SetTrack(20, 1,
                    std::get<TrackFlux>(
                        EncodeMfm(TrDosRecords(headers, otherBytes), TrDosTrackLayout(),
                                  {250'000, std::chrono::milliseconds(200), kScpTicksPerSecond})));
    FluxDrive drive(std::move(other));
    const PullSummary second =
        PullIntoImage(drive, {}, folder.Path("disk.trd"), observer, kNeverCancel);
    EXPECT_FALSE(second.secondPass.has_value());
    EXPECT_TRUE(second.unreadable.empty());
    auto expected = ReadFileBytes(FixturePath("random-disk.trd"));
    std::ranges::copy(otherBytes, expected.begin() + 41 * kTrackSize);
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")), expected);
}

} // namespace

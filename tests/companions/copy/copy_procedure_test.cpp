// The copy procedures over a modelled disk, for what a libdsk image can't show.
#include "pull_target.h"
#include "copy_failure.h"
#include "file_bytes.h"
#include "fake_drive.h"
#include "named_rows.h"
#include "pull_disk.h"
#include "push_image.h"
#include "scratch_folder.h"
#include "test_disk.h"
#include "trd_image_file.h"

#include <gtest/gtest.h>
#include <ostream>
#include <memory>

namespace {

// This cancel check never asks to stop, so each run ends only through its own outcome.
const auto kNeverCancel = [] { return false; };

struct PullOutcome {
    PullSummary summary;
    std::vector<std::uint8_t> image;
};

// Pulls into disk.trd in a fresh scratch folder and reads the file back while the folder still
// exists, returning the summary and the bytes together.
PullOutcome Pull(FakeDrive& drive, PullRequest request, RecordingObserver& observer) {
    ScratchFolder folder;
    PullTarget target(folder.Path("disk.trd"));
    PullOutcome pulled;
    pulled.summary = PullDisk(drive, request, target, observer, kNeverCancel);
    pulled.image = ReadFileBytes(folder.Path("disk.trd"));
    return pulled;
}

// --- Head byte convention: the asked one first, the other where sectors are not found ----

struct ConventionCase {
    const char* name;
    // onDisk is the convention the fake disk is formatted with; asked is the one the pull tries
    // first.
    HeadConvention onDisk;
    HeadConvention asked;
    std::vector<std::string> events;
    // The conventions the summary reports for side-1 tracks.
    std::vector<HeadConvention> found;
};

class ConventionFallback : public testing::TestWithParam<Named<ConventionCase>> {};

TEST_P(ConventionFallback, ReadsEverySectorAndSaysWhichConventionTheDiskUses) {
    const ConventionCase& c = GetParam();
    const auto trd = TestImage({4, 2}, 0x16, 7);
    FakeDrive drive;
    drive.Format({.geometry{4, 2}, .convention = c.onDisk}, trd);
    RecordingObserver observer;

    const PullOutcome pulled = Pull(drive, {c.asked, DataRate::Kbps250}, observer);

    // The fake has 4 cylinders; the type byte says 80, so the rest is unreadable.
    EXPECT_TRUE(std::equal(trd.begin(), trd.end(), pulled.image.begin()));
    // Each row finds a single convention, the one on the disk, whatever was asked.
    EXPECT_EQ(pulled.summary.side1Conventions, c.found);
    for (const std::string& event : c.events) {
        EXPECT_TRUE(observer.Saw(event)) << event;
    }
}

// Asking for the wrong convention costs one read, logged as "head asked 1 found 0". After that,
// every side-1 track up to cylinder 3 reads in one try, as "done 3/1 good 16 tries 1" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ConventionFallback,
    testing::Values(
        ConventionCase{"TrDosDiskAskedTrDos", HeadConvention::TrDos, HeadConvention::TrDos,
                       {"head asked 0 found 0", "done 0/1 good 16 tries 1"},
                       {HeadConvention::TrDos}},
        ConventionCase{"TrDosDiskAskedPc", HeadConvention::TrDos, HeadConvention::Pc,
                       {"head asked 1 found 0", "done 0/1 good 16 tries 1",
                        "done 3/1 good 16 tries 1"},
                       {HeadConvention::TrDos}},
        ConventionCase{"PcDiskAskedTrDos", HeadConvention::Pc, HeadConvention::TrDos,
                       {"head asked 0 found 1", "done 3/1 good 16 tries 1"},
                       {HeadConvention::Pc}},
        ConventionCase{"PcDiskAskedPc", HeadConvention::Pc, HeadConvention::Pc,
                       {"head asked 1 found 1"},
                       {HeadConvention::Pc}}),
    RowName());

TEST(ConventionFallback, SwitchesOnceAndDoesNotTryTheAskedOneOnEveryLaterTrack) {
    const auto trd = TestImage({80, 2}, 8);
    FakeDrive drive;
    drive.Format({.convention = HeadConvention::Pc}, trd);
    RecordingObserver observer;
    // The head byte found on the first side-1 track is kept for every later track.
    const PullOutcome pulled = Pull(drive, {HeadConvention::TrDos, DataRate::Kbps250}, observer);
    EXPECT_EQ(pulled.image, trd);
    // 160 tracks plus the single read with head byte 0 on the first side-1 track.
    EXPECT_EQ(drive.trackReads, 161);
}

// --- Rate: the asked one first, then the others; the disk decides --------------------------

struct RateCase {
    DataRate recorded;
    DataRate asked;
    std::string event;

    // RateCase has no name field, so gtest shows the expected event as the row's parameter.
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.event; }
};

class RateProbing : public testing::TestWithParam<RateCase> {};

TEST_P(RateProbing, ReadsAtTheRateTheDiskIsRecordedAt) {
    const RateCase& c = GetParam();
    const auto trd = TestImage({80, 2}, 9);
    FakeDrive drive;
    drive.Format({.rate = c.recorded}, trd);
    RecordingObserver observer;
    const PullOutcome pulled = Pull(drive, {HeadConvention::TrDos, c.asked}, observer);
    EXPECT_EQ(pulled.image, trd);
    // The summary reports the rate the disk was recorded at, not the rate asked for.
    EXPECT_EQ(pulled.summary.rate, c.recorded);
    EXPECT_TRUE(observer.Saw(c.event));
}

using enum DataRate;
// The asked rate is tried first. A disk recorded at 300 but asked for at 250 logs "rate asked 250
// found 300" and still yields the whole image.
INSTANTIATE_TEST_SUITE_P(Table, RateProbing,
                         testing::Values(RateCase{Kbps250, Kbps250, "rate asked 250 found 250"},
                                         RateCase{Kbps250, Kbps500, "rate asked 500 found 250"},
                                         RateCase{Kbps300, Kbps250, "rate asked 250 found 300"},
                                         RateCase{Kbps500, Kbps300, "rate asked 300 found 500"}));

// A FakeDrive that was never formatted reads nothing at any of the three rates; the failure is
// DriveProblem, and its text names all three rates.
TEST(RateProbing, NothingAtAnyRateIsADriveProblem) {
    FakeDrive drive;
    RecordingObserver observer;
    ScratchFolder folder;
    PullTarget target(folder.Path("disk.trd"));
    try {
        PullDisk(drive, {}, target, observer, kNeverCancel);
        FAIL() << "a blank disk was read";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(std::string(failure.what()).find("ни на 250, ни на 300, ни на 500"),
                  std::string::npos);
    }
}

// --- Retries: three re-reads, a re-seek, three more ------------------------------------------

struct RetryCase {
    const char* name;
    int crcFailures; // negative: never reads
    int tries;
    int recalibrations;
    bool bad;
};

class TrackRetries : public testing::TestWithParam<Named<RetryCase>> {};

TEST_P(TrackRetries, RereadUntilGoodOrGiveUpAfterSevenReads) {
    const RetryCase& c = GetParam();
    const auto trd = TestImage({80, 2}, 10);
    FakeDrive drive;
    drive.Format(TestDisk{}, trd);
    // Index 3 is the sector the events report as sector 4 of track 5/0; it fails its CRC this many
    // times before it reads good.
    drive.tracks[{5, 0}].crcFailuresLeft[3] = c.crcFailures;
    RecordingObserver observer;
    const PullOutcome pulled = Pull(drive, {}, observer);

    EXPECT_EQ(drive.recalibrations, c.recalibrations);
    EXPECT_TRUE(observer.Saw("done 5/0 good " + std::to_string(c.bad ? 15 : 16) + " tries " +
                             std::to_string(c.tries)));
    EXPECT_EQ(observer.Saw("bad 5/0 sector 4"), c.bad);
    EXPECT_EQ(pulled.summary.unreadable.size(), c.bad ? 1u : 0u);
    std::vector<std::uint8_t> expected = trd;
    if (c.bad) {
        // An unreadable sector is zeroed in the image, and the summary gives its offset in .trd
        // order.
        expected = WithZeroedSectors(trd, kDefaultGeometry, {{5, 0, 4}});
        EXPECT_EQ(pulled.summary.unreadable[0].imageOffset, ImageOffset({5, 0}, 4, kDefaultGeometry));
    }
    EXPECT_EQ(pulled.image, expected);
}

// Traced: with 4 failures, three reads fail, one re-seek follows, the fourth read fails and the
// fifth is good, giving 5 tries and 1 recalibration. With -1, all seven reads fail after the same
// single re-seek, and sector 4 stays bad.
INSTANTIATE_TEST_SUITE_P(Table, TrackRetries,
                         testing::Values(RetryCase{"GoodAtOnce", 0, 1, 0, false},
                                         RetryCase{"GoodOnThirdRead", 2, 3, 0, false},
                                         RetryCase{"GoodAfterReseek", 4, 5, 1, false},
                                         RetryCase{"NeverGood", -1, 7, 1, true}),
                         RowName());

// --- Push ------------------------------------------------------------------------------------

// The file stays readable through its open descriptor after the folder is gone.
std::unique_ptr<TrdImageFile> LoadedImage(const std::vector<std::uint8_t>& trd) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.trd"), trd);
    return std::make_unique<TrdImageFile>(folder.Path("in.trd"));
}

// Track 2/1 never keeps what is written to it, so three formats there fail verification and the
// push stops at that track.
TEST(PushProcedure, StopsAtATrackThatWillNotVerifyAfterThreeTries) {
    const auto image = LoadedImage(TestImage({80, 2}, 11));
    FakeDrive drive;
    drive.writesThatDoNotStick.push_back({2, 1});
    RecordingObserver observer;
    const PushSummary summary =
        PushImage(drive, *image, {HeadConvention::TrDos, Kbps250}, observer, kNeverCancel);
    ASSERT_TRUE(summary.failedTrack.has_value());
    EXPECT_EQ(*summary.failedTrack, (TrackPosition{2, 1}));
    // Tracks go cylinder by cylinder with side 0 first, so 0/0, 0/1, 1/0, 1/1 and 2/0 are the five
    // tracks before 2/1.
    EXPECT_EQ(summary.tracksWritten, 5);
    EXPECT_TRUE(observer.Saw("retry 2/1 #2"));
    EXPECT_TRUE(observer.Saw("done 2/1 good 0 tries 3 unverified"));
    EXPECT_EQ(drive.formats, 5 + 3); // nothing after the failed track
}

// A blank disk is logged as "blank at 300", and all 40 tracks are formatted at the asked 300.
TEST(PushProcedure, BlankDiskIsFormattedAtTheAskedRate) {
    const auto image = LoadedImage(TestImage({40, 1}, 12));
    FakeDrive drive;
    RecordingObserver observer;
    const PushSummary summary =
        PushImage(drive, *image, {HeadConvention::Pc, Kbps300}, observer, kNeverCancel);
    EXPECT_FALSE(summary.failedTrack.has_value());
    EXPECT_EQ(summary.tracksWritten, 40);
    EXPECT_TRUE(observer.Saw("blank at 300"));
    EXPECT_EQ(drive.lastFormatRate, Kbps300);
}

// A disk already formatted at 300 is formatted again at 300, even though 250 was asked.
TEST(PushProcedure, FormattedDiskKeepsItsRate) {
    const auto image = LoadedImage(TestImage({80, 2}, 13));
    FakeDrive drive;
    drive.Format({.rate = Kbps300}, TestImage({80, 2}, 14));
    RecordingObserver observer;
    PushImage(drive, *image, {HeadConvention::TrDos, Kbps250}, observer, kNeverCancel);
    EXPECT_TRUE(observer.Saw("rate asked 250 found 300"));
    EXPECT_EQ(drive.lastFormatRate, Kbps300);
}

TEST(PushProcedure, WriteProtectedDiskIsRefusedBeforeAnythingIsWritten) {
    const auto image = LoadedImage(TestImage({80, 2}, 15));
    FakeDrive drive;
    drive.writeProtected = true;
    RecordingObserver observer;
    try {
        PushImage(drive, *image, {}, observer, kNeverCancel);
        FAIL() << "a write-protected disk was written";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
    }
    // No track was formatted before the write protection was reported.
    EXPECT_EQ(drive.formats, 0);
}

TEST(PushProcedure, CancelStopsBetweenTracks) {
    const auto image = LoadedImage(TestImage({80, 2}, 16));
    FakeDrive drive;
    RecordingObserver observer;
    int checks = 0;
    try {
        // The fourth check cancels the push; by then three tracks are formatted, and the message
        // counts 3 of 160.
        PushImage(drive, *image, {}, observer, [&] { return ++checks > 3; });
        FAIL() << "not cancelled";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::Cancelled);
        EXPECT_NE(std::string(failure.what()).find("записано дорожек 3 из 160"),
                  std::string::npos);
    }
    EXPECT_EQ(drive.formats, 3);
}

} // namespace

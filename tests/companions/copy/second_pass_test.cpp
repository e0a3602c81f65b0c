// Pulls into an image an earlier pull left with unreadable sectors, over a modelled disk whose
// reads are counted track by track.
#include "copy_failure.h"
#include "disk_info_sector.h"
#include "fake_drive.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "pull_disk.h"
#include "scratch_folder.h"
#include "test_disk.h"
#include "unread_list_header.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using Track = std::pair<int, int>; // physical cylinder, side

// One image file and the list beside it, pulled into again and again.
class Target {
public:
    std::string Image() const { return folder_.Path("disk.trd"); }
    std::string Sidecar() const { return folder_.Path("disk.trd.unread"); }

    PullSummary Pull(FakeDrive& drive, RecordingObserver& observer, PullRequest request = {}) {
        return PullIntoImage(drive, std::move(request), Image(), observer, [] { return false; });
    }
    std::vector<std::uint8_t> ImageBytes() const { return ReadFileBytes(Image()); }
    std::string SidecarText() const {
        const auto bytes = ReadFileBytes(Sidecar());
        return {bytes.begin(), bytes.end()};
    }
    bool HasSidecar() const { return std::filesystem::exists(Sidecar()); }

private:
    ScratchFolder folder_;
};

std::set<Track> TracksRead(const FakeDrive& drive) {
    std::set<Track> tracks;
    for (const auto& [track, reads] : drive.readsOfTrack) {
        tracks.insert(track);
    }
    return tracks;
}

bool SearchedHeaderOn(const FakeDrive& drive, Track track) {
    return std::ranges::find(drive.headerSearches, track) != drive.headerSearches.end();
}

const std::vector<std::uint8_t> kContents = TestImage(kDefaultGeometry, 31);

// A worn disk: three CRC errors and two sectors without a header.
const TestDisk kWorn{.crcErrors = {{3, 1, 5}, {10, 0, 2}, {10, 0, 9}},
                     .missing = {{20, 1, 16}, {20, 1, 3}}};

// The pull of the worn disk a second pass follows.
void PullTheWornDisk(Target& target) {
    FakeDrive worn;
    worn.Format(kWorn, kContents);
    RecordingObserver ignored;
    target.Pull(worn, ignored);
}

TEST(SecondPass, EachPassReadsOnlyWhatIsMissingAndTheImageHoldsTheUnion) {
    Target target;
    FakeDrive first;
    first.Format(kWorn, kContents);
    RecordingObserver firstEvents;
    EXPECT_EQ(target.Pull(first, firstEvents).unreadable.size(), 5u);
    const auto firstImage = target.ImageBytes();
    EXPECT_EQ(firstImage,
              WithZeroedSectors(kContents, kDefaultGeometry,
                                {{3, 1, 5}, {10, 0, 2}, {10, 0, 9}, {20, 1, 16}, {20, 1, 3}}));
    EXPECT_EQ(target.SidecarText(),
              UnreadListHeader(firstImage) + "7 5\n20 2\n20 9\n41 3\n41 16\n");

    // Cleaned: two sectors read at once, and one only on the tenth read, past the three
    // re-reads, re-seek and three more of the first pass. One the first pass read fails now.
    FakeDrive second;
    second.Format({.crcErrors = {{10, 0, 9}, {10, 0, 4}}, .missing = {{20, 1, 16}}}, kContents);
    second.tracks[{3, 1}].crcFailuresLeft[4] = 9;
    RecordingObserver secondEvents;
    const PullSummary summary = target.Pull(second, secondEvents);

    EXPECT_EQ(TracksRead(second), (std::set<Track>{{0, 0}, {3, 1}, {10, 0}, {20, 1}}));
    EXPECT_TRUE(secondEvents.Saw("second pass reads 4 keeps 156 compared 16"));
    // More effort than the first pass's seven reads: one read, then three rounds of three,
    // each after a re-seek, down from the cylinder above or up through cylinder 0.
    EXPECT_EQ(second.readsOfTrack[Track(3, 1)], 10);
    EXPECT_EQ(second.readsOfTrack[Track(10, 0)], 1 + 9);
    EXPECT_TRUE(SearchedHeaderOn(second, {4, 0}));
    EXPECT_TRUE(SearchedHeaderOn(second, {11, 0}));
    EXPECT_EQ(second.recalibrations, 3);
    ASSERT_TRUE(summary.secondPass.has_value());
    EXPECT_EQ(summary.secondPass->recovered, 3);
    EXPECT_EQ(summary.secondPass->remaining, 2);
    EXPECT_EQ(summary.secondPass->tracksRead, 4);
    EXPECT_EQ(summary.sectorsCopied, 2560 - 2);
    const auto secondImage = target.ImageBytes();
    EXPECT_EQ(secondImage,
              WithZeroedSectors(kContents, kDefaultGeometry, {{10, 0, 9}, {20, 1, 16}}));
    EXPECT_EQ(target.SidecarText(), UnreadListHeader(secondImage) + "20 9\n41 16\n");

    FakeDrive third;
    third.Format({}, kContents);
    RecordingObserver thirdEvents;
    EXPECT_TRUE(target.Pull(third, thirdEvents).unreadable.empty());
    EXPECT_EQ(TracksRead(third), (std::set<Track>{{0, 0}, {10, 0}, {20, 1}}));
    EXPECT_EQ(target.ImageBytes(), kContents);
    EXPECT_FALSE(target.HasSidecar());
}

TEST(SecondPass, ADifferentDiskIsReadWholeAndReplacesTheImage) {
    Target target;
    PullTheWornDisk(target);

    const auto other = TestImage(kDefaultGeometry, 32);
    FakeDrive drive;
    drive.Format({.crcErrors = {{7, 0, 1}}}, other);
    RecordingObserver observer;
    const PullSummary summary = target.Pull(drive, observer);

    EXPECT_TRUE(observer.Saw("second pass refused: В дисководе другой диск: образ будет заменён "
                             "(сектор 1 дорожки 0 не такой, как в прежнем образе)."));
    EXPECT_FALSE(summary.secondPass.has_value());
    EXPECT_EQ(TracksRead(drive).size(), 160u);
    const auto image = target.ImageBytes();
    EXPECT_EQ(image, WithZeroedSectors(other, kDefaultGeometry, {{7, 0, 1}}));
    EXPECT_EQ(target.SidecarText(), UnreadListHeader(image) + "14 1\n");
}

// A copy of the first disk changed later: the same track 0, other data. The pass takes it for
// the same disk until a track it reads again differs in a sector both passes read well; then
// it starts again as an ordinary pull, and nothing of the earlier image stays (track 50 is one
// the pass would have kept).
TEST(SecondPass, ADiskThatDiffersOnATrackReadAgainIsReadWholeFromTheStart) {
    Target target;
    PullTheWornDisk(target);

    auto copy = kContents;
    copy[ImageOffset({10, 0}, 5, kDefaultGeometry)] ^= 0xFF;
    const auto elsewhere = TestImage(kDefaultGeometry, 33);
    std::copy_n(elsewhere.begin() + 50 * kTrackSize, kTrackSize, copy.begin() + 50 * kTrackSize);
    FakeDrive drive;
    drive.Format({.crcErrors = {{30, 1, 4}}}, copy);
    RecordingObserver observer;
    const PullSummary summary = target.Pull(drive, observer);

    const auto plan =
        std::ranges::find(observer.events, "second pass reads 4 keeps 156 compared 16");
    const auto refusal = std::ranges::find(
        observer.events,
        std::string("second pass refused: В дисководе другой диск: дорожка 0 та же, что в "
                    "прежнем образе, но сектор 5 дорожки 20 (цилиндр 10, сторона 0) прочитан в "
                    "обоих проходах и не такой, как в прежнем образе: это диск с тем же "
                    "каталогом, но другими данными (например, копия, изменённая позже). Читаю "
                    "весь диск заново, образ будет заменён."));
    EXPECT_LT(plan, refusal) << testing::PrintToString(observer.events);
    ASSERT_NE(refusal, observer.events.end()) << testing::PrintToString(observer.events);
    EXPECT_FALSE(summary.secondPass.has_value());
    EXPECT_EQ(TracksRead(drive).size(), 160u);
    EXPECT_EQ(summary.sectorsCopied, 2560 - 1);
    ASSERT_EQ(summary.unreadable.size(), 1u);
    const auto image = target.ImageBytes();
    EXPECT_EQ(image, WithZeroedSectors(copy, kDefaultGeometry, {{30, 1, 4}}));
    EXPECT_EQ(target.SidecarText(), UnreadListHeader(image) + "61 4\n");
}

// A pass that reads no track of side 1 finds no head byte there: the list it leaves keeps the
// one the earlier pass found (here the PC's, not the asked TR-DOS one), for the pass after it.
TEST(SecondPass, KeepsTheSideOneHeadByteWhenItReadsNoTrackOfThatSide) {
    const TestDisk worn{.convention = HeadConvention::Pc, .crcErrors = {{10, 0, 9}}};
    const auto image = WithZeroedSectors(kContents, kDefaultGeometry, {{10, 0, 9}});
    Target target;
    FakeDrive first;
    first.Format(worn, kContents);
    RecordingObserver ignored;
    target.Pull(first, ignored);
    ASSERT_EQ(target.SidecarText(), UnreadListHeader(image, "1") + "20 9\n");

    for (int pass = 2; pass <= 3; ++pass) {
        FakeDrive drive;
        drive.Format(worn, kContents);
        const PullSummary summary = target.Pull(drive, ignored);
        ASSERT_TRUE(summary.secondPass.has_value()) << "pass " << pass;
        EXPECT_EQ(TracksRead(drive), (std::set<Track>{{0, 0}, {10, 0}})) << "pass " << pass;
        EXPECT_EQ(summary.side1Conventions, std::vector<HeadConvention>{HeadConvention::Pc})
            << "pass " << pass;
        EXPECT_EQ(target.SidecarText(), UnreadListHeader(image, "1") + "20 9\n") << "pass " << pass;
    }
}

// --- Telling the disk: only sectors that hold data count -------------------------------------

struct EvidenceCase {
    const char* name;
    std::vector<int> unreadFirst; // sectors of track 0 the first pass could not read
    bool sameDisk;                // else another disk whose info sector is the same
    std::string event;
};

class TellingTheDisk : public testing::TestWithParam<Named<EvidenceCase>> {};

TEST_P(TellingTheDisk, TakesItForTheSameOnlyOnSectorsThatHoldData) {
    const EvidenceCase& c = GetParam();
    const auto first = WithFewFilesTrackZero(TestImage(kDefaultGeometry, 41));
    auto now = first;
    if (!c.sameDisk) {
        // Another disk, formatted alike: every sector but the info sector differs.
        now = WithFewFilesTrackZero(TestImage(kDefaultGeometry, 42));
        std::copy_n(first.begin() + kInfoSectorOffset, kSectorSize,
                    now.begin() + kInfoSectorOffset);
    }
    TestDisk worn{.crcErrors = {{30, 1, 4}}};
    for (int sector : c.unreadFirst) {
        worn.crcErrors.push_back({0, 0, sector});
    }
    Target target;
    FakeDrive firstDrive;
    firstDrive.Format(worn, first);
    RecordingObserver ignored;
    target.Pull(firstDrive, ignored);

    FakeDrive drive;
    drive.Format({}, now);
    RecordingObserver observer;
    const PullSummary summary = target.Pull(drive, observer);

    EXPECT_TRUE(observer.Saw(c.event)) << testing::PrintToString(observer.events);
    EXPECT_EQ(summary.secondPass.has_value(), c.sameDisk);
    EXPECT_EQ(TracksRead(drive).size(), c.sameDisk ? 2u : 160u);
    EXPECT_EQ(target.ImageBytes(), now);
    EXPECT_FALSE(target.HasSidecar());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TellingTheDisk,
    testing::Values(
        // Catalogue and info sector unreadable before: the empty sectors left prove nothing.
        EvidenceCase{"OnlyEmptySectorsToCompare", {1, 9}, false,
                     "second pass refused: Второго прохода не будет: не узнать, тот ли это "
                     "диск: на дорожке 0 в обоих проходах прочитано секторов с данными 0, а "
                     "нужно хотя бы 2 (пустые сектора одинаковы на любом диске); образ будет "
                     "заменён."},
        EvidenceCase{"OnlyTheInfoSectorToCompare", {1}, false,
                     "second pass refused: Второго прохода не будет: не узнать, тот ли это "
                     "диск: на дорожке 0 в обоих проходах прочитано секторов с данными 1, а "
                     "нужно хотя бы 2 (пустые сектора одинаковы на любом диске); образ будет "
                     "заменён."},
        EvidenceCase{"CatalogueAndInfoSector", {10}, true,
                     "second pass reads 2 keeps 158 compared 15"}),
    RowName());

// A disk answers at one rate: another is worth one read, and only when the disk did not answer
// at the asked one.
TEST(SecondPass, TriesTheOtherRatesOnceOnlyWhereTheAskedOneFoundNothing) {
    const TestDisk worn{.rate = DataRate::Kbps300, .crcErrors = {{10, 0, 9}}};
    for (const auto& [asked, reads] :
         {std::pair{DataRate::Kbps300, 1 + 9}, std::pair{DataRate::Kbps250, 1 + 9 + 2}}) {
        Target target;
        FakeDrive first;
        first.Format(worn, kContents);
        RecordingObserver ignored;
        target.Pull(first, ignored, {.rate = asked});
        FakeDrive second;
        second.Format(worn, kContents);
        target.Pull(second, ignored, {.rate = asked});
        EXPECT_EQ(second.readsOfTrack[Track(10, 0)], reads) << KbitPerSecond(asked);
    }
}

// --- An earlier pull that can't be continued: an ordinary pull, which says why ---------------

struct UnusableCase {
    const char* name;
    // Spoils what the first pass left: (image path, list path).
    std::function<void(const std::string&, const std::string&)> spoil;
    std::string reason;
};

std::string TextOf(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void WriteText(const std::string& path, const std::string& text) {
    WriteFileBytes(path, {text.begin(), text.end()});
}

void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = TextOf(path);
    text.replace(text.find(from), from.size(), to);
    WriteText(path, text);
}

class UnusableEarlierPull : public testing::TestWithParam<Named<UnusableCase>> {};

TEST_P(UnusableEarlierPull, MakesAnOrdinaryPullThatSaysWhy) {
    const UnusableCase& c = GetParam();
    Target target;
    PullTheWornDisk(target);
    c.spoil(target.Image(), target.Sidecar());

    FakeDrive drive;
    drive.Format({.crcErrors = {{10, 0, 9}}}, kContents);
    RecordingObserver observer;
    const PullSummary summary = target.Pull(drive, observer);

    const auto refusal = std::ranges::find_if(observer.events, [](const std::string& e) {
        return e.starts_with("second pass refused: ");
    });
    ASSERT_NE(refusal, observer.events.end());
    EXPECT_TRUE(refusal->starts_with("second pass refused: Второго прохода не будет: ") &&
                refusal->ends_with("; образ будет заменён.") &&
                refusal->find(c.reason) != std::string::npos)
        << *refusal;
    EXPECT_FALSE(summary.secondPass.has_value());
    EXPECT_EQ(TracksRead(drive).size(), 160u);
    const auto image = target.ImageBytes();
    EXPECT_EQ(image, WithZeroedSectors(kContents, kDefaultGeometry, {{10, 0, 9}}));
    EXPECT_EQ(target.SidecarText(), UnreadListHeader(image) + "20 9\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnusableEarlierPull,
    testing::Values(UnusableCase{"NotAList",
                                 [](const std::string&, const std::string& list) {
                                     WriteText(list, "мусор\n");
                                 },
                                 "повреждён (первая строка не «trd-unread 1 …»)"},
                    UnusableCase{"HeaderOnly",
                                 [](const std::string&, const std::string& list) {
                                     const std::string text = TextOf(list);
                                     WriteText(list, text.substr(0, text.find('\n') + 1));
                                 },
                                 "повреждён (в нём нет ни одного сектора)"},
                    UnusableCase{"SectorNumberOutOfRange",
                                 [](const std::string&, const std::string& list) {
                                     ReplaceInFile(list, "\n20 9\n", "\n20 17\n");
                                 },
                                 "повреждён (строка 4 («20 17») не годится"},
                    UnusableCase{"TrackBeyondTheImage",
                                 [](const std::string&, const std::string& list) {
                                     ReplaceInFile(list, "\n20 9\n", "\n160 9\n");
                                 },
                                 "повреждён (строка 4 («160 9») не годится"},
                    UnusableCase{"ListForAnotherImageSize",
                                 [](const std::string&, const std::string& list) {
                                     ReplaceInFile(list, "image-size=655360", "image-size=327680");
                                 },
                                 "составлен для образа в 327680 байт, а прежний образ «"},
                    UnusableCase{"ImageChangedSinceTheList",
                                 [](const std::string& image, const std::string&) {
                                     auto bytes = ReadFileBytes(image);
                                     bytes[0x9000] ^= 1;
                                     WriteFileBytes(image, bytes);
                                 },
                                 "изменился с тех пор, как был составлен список"},
                    UnusableCase{"ShorterImage",
                                 [](const std::string& image, const std::string&) {
                                     std::filesystem::resize_file(image, 327680);
                                 },
                                 "составлен для образа в 655360 байт, а прежний образ «"},
                    UnusableCase{"NoImageBesideTheList",
                                 [](const std::string& image, const std::string&) {
                                     std::filesystem::remove(image);
                                 },
                                 "нет, есть только список его нечитаемых секторов"}),
    RowName());

} // namespace

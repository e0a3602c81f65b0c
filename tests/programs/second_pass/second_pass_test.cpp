// pullimg.exe run again and again into one image, over EDSK stand-ins of a worn disk that
// reads a little better each time, or of another disk.
#include "child_program.h"
#include "companion_paths.h"
#include "file_bytes.h"
#include "unread_list_header.h"
#include "whole_program_test.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

namespace {

using namespace std::chrono_literals;

const std::vector<std::uint8_t> kContents = TestImage(kDefaultGeometry, 0x16, 61);

// Two CRC errors and two sectors without a header: logical tracks 7, 60 and 101.
const TestDisk kWorn{.crcErrors = {{3, 1, 5}, {30, 0, 2}}, .missing = {{50, 1, 16}, {50, 1, 9}}};

// The contents with one whole track recorded differently.
std::vector<std::uint8_t> WithTrackChanged(std::vector<std::uint8_t> image, int logicalTrack) {
    const auto other = TestImage(kDefaultGeometry, 0x16, 62);
    std::copy_n(other.begin() + logicalTrack * kTrackSize, kTrackSize,
                image.begin() + logicalTrack * kTrackSize);
    return image;
}

// The logical tracks the program reported reading, from its "Дорожка N (...)" lines.
std::vector<int> TracksReported(const std::string& out) {
    std::vector<int> tracks;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Дорожка ")) {
            tracks.push_back(std::stoi(line.substr(std::string("Дорожка ").size())));
        }
    }
    return tracks;
}

std::vector<int> AllTracks() {
    std::vector<int> tracks(160);
    std::iota(tracks.begin(), tracks.end(), 0);
    return tracks;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Pulls of the disk in drive A, one after another, into image.trd and its list beside it.
class SecondPassProgram : public WholeProgramTest {
protected:
    std::string Image() const { return folder.Path("image.trd"); }
    std::string List() const { return folder.Path("image.trd.unread"); }
};

bool Says(const ProgramResult& run, const std::string& text) {
    return run.out.find(text) != std::string::npos;
}

TEST_F(SecondPassProgram, EachPullReadsOnlyWhatIsStillMissing) {
    MakeDisk(kWorn, kContents);
    const ProgramResult first = Pull(Image());
    ASSERT_EQ(first.exitCode, 4) << first.out << first.err;
    EXPECT_EQ(TracksReported(first.out), AllTracks());
    const auto firstImage = ReadFileBytes(Image());
    EXPECT_EQ(firstImage, WithZeroedSectors(kContents, kDefaultGeometry,
                                            {{3, 1, 5}, {30, 0, 2}, {50, 1, 16}, {50, 1, 9}}));
    EXPECT_EQ(Text(ReadFileBytes(List())),
              UnreadListHeader(firstImage) + "7 5\n60 2\n101 9\n101 16\n");

    // Cleaned, three of the four read. Track 80 holds other bytes now: a pass that read it
    // would put them into the image.
    const auto changed = WithTrackChanged(kContents, 80);
    MakeDisk({.crcErrors = {{30, 0, 2}}}, changed);
    const ProgramResult second = Pull(Image());
    ASSERT_EQ(second.exitCode, 4) << second.out << second.err;
    EXPECT_EQ(TracksReported(second.out), (std::vector<int>{0, 7, 60, 101}));
    EXPECT_TRUE(Says(second, "Второй проход: диск тот же (дорожка 0 совпала с прежним образом, "
                             "сверено секторов 16)."))
        << second.out;
    EXPECT_TRUE(Says(second, "читаю заново дорожек 4 из 160 (дорожку 0 и те, где они), "
                             "остальные 156 беру из прежнего образа."));
    EXPECT_TRUE(Says(second, "Второй проход: прочитано заново дорожек 4 из 160, восстановлено "
                             "секторов 3 из 4, осталось нечитаемых 1; время "))
        << second.out;
    const auto secondImage = ReadFileBytes(Image());
    EXPECT_EQ(secondImage, WithZeroedSectors(kContents, kDefaultGeometry, {{30, 0, 2}}));
    EXPECT_EQ(Text(ReadFileBytes(List())), UnreadListHeader(secondImage) + "60 2\n");

    MakeDisk({}, changed);
    const ProgramResult third = Pull(Image());
    ASSERT_EQ(third.exitCode, 0) << third.out << third.err;
    EXPECT_EQ(TracksReported(third.out), (std::vector<int>{0, 60}));
    EXPECT_TRUE(Says(third, "восстановлено секторов 1 из 1, осталось нечитаемых 0"));
    EXPECT_EQ(ReadFileBytes(Image()), kContents);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
}

// A copy of the disk changed later shares its track 0: a sector that read well in both passes
// but differently, on a track read again, tells it is another disk. The pull then starts again
// as an ordinary one, from track 0, and the image holds that disk alone.
TEST_F(SecondPassProgram, ASectorThatReadsDifferentlyIsAnotherDiskReadWholeFromTheStart) {
    MakeDisk({.crcErrors = {{5, 0, 3}}}, kContents);
    ASSERT_EQ(Pull(Image()).exitCode, 4);

    auto changed = WithTrackChanged(kContents, 120);
    const std::size_t sector7 = ImageOffset({5, 0}, 7, kDefaultGeometry);
    std::fill_n(changed.begin() + long(sector7), kSectorSize, std::uint8_t{0xA5});
    MakeDisk({}, changed);
    const ProgramResult run = Pull(Image());

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Says(run, "В дисководе другой диск: дорожка 0 та же, что в прежнем образе, но "
                          "сектор 7 дорожки 10 (цилиндр 5, сторона 0) прочитан в обоих проходах "
                          "и не такой, как в прежнем образе"))
        << run.out;
    EXPECT_TRUE(Says(run, "Читаю весь диск заново, образ будет заменён."));
    std::vector<int> tracks{0};
    const auto all = AllTracks();
    tracks.insert(tracks.end(), all.begin(), all.end());
    EXPECT_EQ(TracksReported(run.out), tracks);
    EXPECT_FALSE(Says(run, "Второй проход: прочитано заново")) << run.out;
    EXPECT_EQ(ReadFileBytes(Image()), changed);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
}

// The list belongs beside the name the user chose, also when that is a symbolic link to an
// image elsewhere.
TEST_F(SecondPassProgram, TheListOfALinkedImageStaysBesideTheLink) {
    std::filesystem::create_directory(folder.Path("store"));
    const std::string real = folder.Path("store/real.trd");
    WriteFileBytes(real, TestImage(kDefaultGeometry, 0x16, 64));
    std::filesystem::create_symlink(real, Image());
    MakeDisk(kWorn, kContents);
    ASSERT_EQ(Pull(Image()).exitCode, 4);
    EXPECT_TRUE(std::filesystem::exists(List()));
    EXPECT_FALSE(std::filesystem::exists(real + ".unread"));

    MakeDisk({}, kContents);
    const ProgramResult run = Pull(Image());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(TracksReported(run.out), (std::vector<int>{0, 7, 60, 101}));
    EXPECT_EQ(ReadFileBytes(Image()), kContents);
    EXPECT_FALSE(std::filesystem::exists(List()));
}

// --- What is beside the image doesn't fit: an ordinary pull that replaces it, and says so ----

struct FallBackCase {
    const char* name;
    bool anotherDisk;
    std::function<void(const std::string& list)> spoil;
    std::string message;
};

class OrdinaryPullInstead : public SecondPassProgram,
                            public testing::WithParamInterface<Named<FallBackCase>> {};

TEST_P(OrdinaryPullInstead, ReadsTheWholeDiskAndReplacesTheImage) {
    const FallBackCase& c = GetParam();
    MakeDisk(kWorn, kContents);
    ASSERT_EQ(Pull(Image()).exitCode, 4);
    c.spoil(List());

    const auto now = c.anotherDisk ? TestImage(kDefaultGeometry, 0x16, 63) : kContents;
    MakeDisk({}, now);
    const ProgramResult run = Pull(Image());

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Says(run, c.message)) << run.out;
    EXPECT_EQ(TracksReported(run.out), AllTracks());
    EXPECT_EQ(ReadFileBytes(Image()), now);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
}

void Untouched(const std::string&) {}

void Overwrite(const std::string& list, const std::string& text) {
    WriteFileBytes(list, {text.begin(), text.end()});
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrdinaryPullInstead,
    testing::Values(
        FallBackCase{"AnotherDisk", true, Untouched,
                     "В дисководе другой диск: образ будет заменён (сектор 1 дорожки 0 не "
                     "такой, как в прежнем образе)."},
        FallBackCase{"CorruptList", false,
                     [](const std::string& list) { Overwrite(list, "7 5\n60 2\n"); },
                     "Второго прохода не будет: список нечитаемых секторов «"},
        FallBackCase{"ListForAnotherImageSize", false,
                     [](const std::string& list) {
                         auto text = Text(ReadFileBytes(list));
                         // A list that fits a 40 x 2 image, beside an 80 x 2 one.
                         text.replace(text.find("655360"), 6, "327680");
                         text.erase(text.find("101 9\n"));
                         Overwrite(list, text);
                     },
                     "составлен для образа в 327680 байт, а прежний образ «"},
        // A pull that read every sector removes its list: one without sectors is damaged, and
        // would keep the image's zero-filled sectors with nothing read again.
        FallBackCase{"HeaderOnlyList", false,
                     [](const std::string& list) {
                         const auto text = Text(ReadFileBytes(list));
                         Overwrite(list, text.substr(0, text.find('\n') + 1));
                     },
                     "повреждён (в нём нет ни одного сектора); образ будет заменён."}),
    RowName());

// Another disk whose track 0 holds data only where the first pass could not read it: what is
// left to compare (empty catalogue sectors, the rest of the track) is zeros on both.
TEST_F(SecondPassProgram, ADiskTrackZeroCantTellIsReadWholeAndReplacesTheImage) {
    MakeDisk({.crcErrors = {{0, 0, 1}, {0, 0, 9}, {30, 0, 2}}},
                WithFewFilesTrackZero(TestImage(kDefaultGeometry, 0x16, 65)));
    ASSERT_EQ(Pull(Image()).exitCode, 4);

    const auto other = WithFewFilesTrackZero(TestImage(kDefaultGeometry, 0x16, 66));
    MakeDisk({}, other);
    const ProgramResult run = Pull(Image());

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Says(run, "Второго прохода не будет: не узнать, тот ли это диск: на дорожке 0 в "
                          "обоих проходах прочитано секторов с данными 0, а нужно хотя бы 2"))
        << run.out;
    EXPECT_EQ(TracksReported(run.out), AllTracks());
    EXPECT_EQ(ReadFileBytes(Image()), other);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
}

TEST_F(SecondPassProgram, CancelledSecondPassLeavesImageAndListAsTheyWere) {
    MakeDisk(kWorn, kContents);
    ASSERT_EQ(Pull(Image()).exitCode, 4);
    const auto image = ReadFileBytes(Image());
    const auto list = ReadFileBytes(List());

    // The same worn disk: every listed track costs many slow reads.
    ChildProgram pull(kPullimg, {"A", "0", "0", Image()},
                      DriveA({{"TRDOS_STANDIN_TRACK_DELAY_MS", "40"}}));
    ASSERT_TRUE(pull.WaitForOutput("Второй проход: диск тот же", 30s));
    pull.Signal(SIGTERM);
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(Image()), image);
    EXPECT_EQ(ReadFileBytes(List()), list);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"disk.dsk", "image.trd", "image.trd.unread"}));
}

} // namespace

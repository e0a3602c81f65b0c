// pushimg.exe: what it writes reads back the same through pullimg.exe and through dsktrans.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_fixture.h"
#include "scratch_folder.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <ostream>

#include <libdsk.h>

namespace {

// Absolute paths to libdsk's command-line tools, so these tests need dskform and dsktrans
// installed in /usr/bin.
const char* const kDskform = "/usr/bin/dskform";
const char* const kDsktrans = "/usr/bin/dsktrans";

// Makes a formatted, empty EDSK disk in libdsk's trdos640 format for a push to write onto.
void FormatBlankTrDosDisk(const std::string& path) {
    const ProgramResult run = RunProgram(kDskform, {"-type", "edsk", "-format", "trdos640", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

// Creates an EDSK file with no tracks formatted, so the disk has no sector headers at any rate.
void CreateUnformattedDisk(const std::string& path) {
    DSK_PDRIVER dsk = nullptr;
    ASSERT_EQ(dsk_creat(&dsk, path.c_str(), "edsk", nullptr), DSK_ERR_OK);
    ASSERT_EQ(dsk_close(&dsk), DSK_ERR_OK);
}

// Pushes the image to drive B with the given head convention and rate; TRDOS_DRIVE_B maps drive B
// to the disk file. Pull passes the same arguments to pullimg.
ProgramResult Push(const std::string& disk, const std::string& head, const std::string& rate,
                   const std::string& image) {
    return RunProgram(kPushimg, {"B", head, rate, image}, {{"TRDOS_DRIVE_B", disk}});
}

ProgramResult Pull(const std::string& disk, const std::string& head, const std::string& rate,
                   const std::string& image) {
    return RunProgram(kPullimg, {"B", head, rate, image}, {{"TRDOS_DRIVE_B", disk}});
}

// --- Read, write back, read again: byte-identical -----------------------------------------

struct RoundTripCase {
    const char* name;
    FixtureDisk disk;
    // A plain byte, not optional: every round-trip row has an info sector.
    std::uint8_t diskType;
    // Passed to both pulls and to the push. The Pc80x2 row, whose side-1 head byte is 1, asks for
    // "1".
    const char* head;

    // Test lists show the row's name instead of its bytes.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Pulls the fixture to first.trd, pushes that onto a freshly formatted disk, pulls the copy to
// second.trd, and expects both images to equal the generated contents.
TEST_P(RoundTrip, PulledImageWrittenBackAndPulledAgainIsIdentical) {
    const RoundTripCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = MakeTrdContents(c.disk.cylinders, c.disk.sides, c.diskType, 41);
    WriteEdskFixture(folder.Path("original.dsk"), c.disk, trd);

    ASSERT_EQ(Pull(folder.Path("original.dsk"), c.head, "0", folder.Path("first.trd")).exitCode,
              0);
    // The copy is formatted the same trdos640 way in every row, yet push must report writing
    // exactly cylinders × sides tracks, for example 40 × 1 = 40 for Single40.
    FormatBlankTrDosDisk(folder.Path("copy.dsk"));
    const ProgramResult push = Push(folder.Path("copy.dsk"), c.head, "0", folder.Path("first.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    const int tracks = c.disk.cylinders * c.disk.sides;
    EXPECT_NE(push.out.find("Готово: записано дорожек " + std::to_string(tracks) + " из " +
                            std::to_string(tracks)),
              std::string::npos)
        << push.out;
    ASSERT_EQ(Pull(folder.Path("copy.dsk"), c.head, "0", folder.Path("second.trd")).exitCode, 0);

    // Checking first.trd as well tells a wrong first pull apart from a wrong push.
    EXPECT_EQ(ReadFileBytes(folder.Path("first.trd")), trd);
    EXPECT_EQ(ReadFileBytes(folder.Path("second.trd")), trd);
}

// Unlike the Disk helper in the pull tests, this one leaves twoToOne at its default.
FixtureDisk Disk(int cylinders, int sides, int side1HeadByte) {
    FixtureDisk disk;
    disk.cylinders = cylinders;
    disk.sides = sides;
    disk.side1HeadByte = side1HeadByte;
    return disk;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip,
                         testing::Values(RoundTripCase{"TrDos80x2", Disk(80, 2, 0), 0x16, "0"},
                                         RoundTripCase{"Pc80x2", Disk(80, 2, 1), 0x16, "1"},
                                         RoundTripCase{"TrDos40x2", Disk(40, 2, 0), 0x17, "0"},
                                         RoundTripCase{"Single80", Disk(80, 1, 0), 0x18, "0"},
                                         RoundTripCase{"Single40", Disk(40, 1, 0), 0x19, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- libdsk's own tools as a second opinion --------------------------------------------------

// dsktrans reads side 1 only where the headers say head 1, so these use the PC convention.
TEST(SecondOpinion, DsktransReadsBackWhatPushimgWrote) {
    ScratchFolder folder;
    const auto trd = MakeTrdContents(80, 2, 0x16, 42);
    WriteFileBytes(folder.Path("in.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    ASSERT_EQ(Push(folder.Path("disk.dsk"), "1", "0", folder.Path("in.trd")).exitCode, 0);

    // dsktrans converts the disk pushimg wrote into a raw sector dump, which must match the input
    // image byte for byte.
    const ProgramResult run =
        RunProgram(kDsktrans, {"-otype", "raw", folder.Path("disk.dsk"), folder.Path("out.raw")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.raw")), trd);
}

TEST(SecondOpinion, PullimgReadsBackWhatDsktransWrote) {
    ScratchFolder folder;
    const auto trd = MakeTrdContents(80, 2, 0x16, 43);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // The reverse direction: dsktrans lays the raw image onto a trdos640 EDSK disk, and pullimg
    // must read the same bytes back with head "1".
    const ProgramResult run =
        RunProgram(kDsktrans, {"-itype", "raw", "-format", "trdos640", "-otype", "edsk",
                               folder.Path("in.trd"), folder.Path("disk.dsk")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "1", "0", folder.Path("out.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), trd);
}

// --- Images shorter than their disk type, blank disks ----------------------------------------

TEST(PushProgram, ShortImageIsPaddedWithEmptyTracksAndAPartialTrackWithZeros) {
    ScratchFolder folder;
    auto trd = MakeTrdContents(80, 2, 0x16, 44);
    // 100 whole tracks of 4096 bytes plus half of track 100, 411648 bytes in all.
    trd.resize(100 * 4096 + 2048);
    WriteFileBytes(folder.Path("short.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("short.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find("записано дорожек 160 из 160"), std::string::npos) << push.out;
    ASSERT_EQ(Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd")).exitCode, 0);

    // The expected image is padded with zeros to 160 × 4096 = 655360 bytes: the missing half of
    // track 100 and the 59 tracks after it must read back as zeros.
    trd.resize(655360, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

TEST(PushProgram, UnformattedDiskIsWrittenAtTheAskedRateWithAWarningFor500) {
    ScratchFolder folder;
    const auto trd = MakeTrdContents(40, 1, 0x19, 45);
    WriteFileBytes(folder.Path("in.trd"), trd);
    CreateUnformattedDisk(folder.Path("disk.dsk"));

    // This test pairs rate "2" with 500 kbit/s. The disk has no sector headers, so push must
    // format it at that rate and print the 500 kbit/s warning.
    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "2", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find("Диск чистый (заголовков секторов нет): размечаю на 500 кбит/с"),
              std::string::npos)
        << push.out;
    EXPECT_NE(push.out.find("Внимание: 500 кбит/с"), std::string::npos);

    // Asked for rate "0", the pull must notice that the disk is at 500 kbit/s and still read every
    // byte back.
    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_NE(pull.out.find("диск записан на 500 кбит/с"), std::string::npos) << pull.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

TEST(PushProgram, DiskFormattedAt500KeepsItsRateWhen250IsAsked) {
    ScratchFolder folder;
    FixtureDisk hd;
    hd.highDensity = true;
    WriteEdskFixture(folder.Path("disk.dsk"), hd, MakeTrdContents(80, 2, 0x16, 46));
    WriteFileBytes(folder.Path("in.trd"), MakeTrdContents(80, 2, 0x16, 47));

    // Only the message about the disk's 500 kbit/s rate is checked here, not the data written.
    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find("На 250 кбит/с заголовков секторов нет; диск записан на 500 кбит/с"),
              std::string::npos)
        << push.out;
}

} // namespace

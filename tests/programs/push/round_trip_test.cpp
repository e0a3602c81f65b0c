// pushimg.exe: what it writes reads back the same through pullimg.exe and through dsktrans.
#include "drive_b.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace {

// --- Read, write back, read again: byte-identical -----------------------------------------

struct RoundTripCase {
    const char* name;
    // The disk the first pull starts from: its geometry and, for the Pc row, the head numbers
    // written in its sector headers.
    TestDisk disk;
    // The info sector's type byte put into the test image; each row pairs it with its geometry.
    std::uint8_t diskType;
    // The head argument, given unchanged to both pulls and to the push.
    const char* head;
};

class RoundTrip : public testing::TestWithParam<Named<RoundTripCase>> {};

TEST_P(RoundTrip, PulledImageWrittenBackAndPulledAgainIsIdentical) {
    const RoundTripCase& c = GetParam();
    ScratchFolder folder;
    // The same bytes are written to the original disk and later compared with both pulls.
    const auto trd = TestImage(c.disk.geometry, c.diskType, 41);
    WriteEdskDisk(folder.Path("original.dsk"), c.disk, trd);

    ASSERT_EQ(Pull(folder.Path("original.dsk"), c.head, "0", folder.Path("first.trd")).exitCode,
              0);
    // The copy starts from dskform's trdos640 format for every row, including the 40-cylinder and
    // single-sided ones.
    FormatBlankTrDosDisk(folder.Path("copy.dsk"));
    const ProgramResult push = Push(folder.Path("copy.dsk"), c.head, "0", folder.Path("first.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // The expected count comes from the row's geometry, so every track of that geometry must be
    // written.
    const int tracks = c.disk.geometry.Tracks();
    EXPECT_NE(push.out.find("Готово: записано дорожек " + std::to_string(tracks) + " из " +
                            std::to_string(tracks)),
              std::string::npos)
        << push.out;
    ASSERT_EQ(Pull(folder.Path("copy.dsk"), c.head, "0", folder.Path("second.trd")).exitCode, 0);

    // Checking first.trd separates a faulty pull of the original from a faulty push.
    EXPECT_EQ(ReadFileBytes(folder.Path("first.trd")), trd);
    EXPECT_EQ(ReadFileBytes(folder.Path("second.trd")), trd);
}

using enum HeadConvention;
INSTANTIATE_TEST_SUITE_P(
    Table, RoundTrip,
    testing::Values(RoundTripCase{"TrDos80x2", {.geometry{80, 2}}, 0x16, "0"},
                    RoundTripCase{"Pc80x2", {.geometry{80, 2}, .convention = Pc}, 0x16, "1"},
                    RoundTripCase{"TrDos40x2", {.geometry{40, 2}}, 0x17, "0"},
                    RoundTripCase{"Single80", {.geometry{80, 1}}, 0x18, "0"},
                    RoundTripCase{"Single40", {.geometry{40, 1}}, 0x19, "1"}),
    RowName());

// --- libdsk's own tools as a second opinion --------------------------------------------------

// The disk-info sector's type byte: the geometry's own, or 0 as some archives' images have it,
// which pushimg.exe writes as the 640 KB disk its size says.
struct DiskTypeCase {
    const char* name;
    std::uint8_t diskType;
};

class DsktransReadsBack : public testing::TestWithParam<Named<DiskTypeCase>> {};

// dsktrans reads side 1 only where the headers say head 1, so these use the PC convention.
TEST_P(DsktransReadsBack, WhatPushimgWrote) {
    ScratchFolder folder;
    // Both rows push an 80 × 2 image that differs only in its type byte.
    const auto trd = TestImage(kDefaultGeometry, GetParam().diskType, 42);
    WriteFileBytes(folder.Path("in.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    // Head argument 1, the same one the Pc round-trip row uses.
    ASSERT_EQ(Push(folder.Path("disk.dsk"), "1", "0", folder.Path("in.trd")).exitCode, 0);

    const ProgramResult run =
        RunProgram(kDsktrans, {"-otype", "raw", folder.Path("disk.dsk"), folder.Path("out.raw")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.raw")), trd);
}

INSTANTIATE_TEST_SUITE_P(SecondOpinion, DsktransReadsBack,
                         testing::Values(DiskTypeCase{"TypeOfItsGeometry", 0x16},
                                         DiskTypeCase{"TypeZeroAsItsSizeSays", 0x00}),
                         RowName());

TEST(SecondOpinion, PullimgReadsBackWhatDsktransWrote) {
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 43);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // The reverse direction: dsktrans builds a trdos640 EDSK from the raw image, and pullimg must
    // read it back unchanged.
    const ProgramResult run =
        RunProgram(kDsktrans, {"-itype", "raw", "-format", "trdos640", "-otype", "edsk",
                               folder.Path("in.trd"), folder.Path("disk.dsk")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "1", "0", folder.Path("out.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), trd);
}

} // namespace

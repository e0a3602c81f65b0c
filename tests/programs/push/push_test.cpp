// pushimg.exe onto what a disk may already hold: nothing, a PC format, another TR-DOS format or
// rate; and images shorter than their disk type.
#include "drive_b.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace {

// --- Images shorter than their disk type, blank disks ----------------------------------------

TEST(PushProgram, ShortImageIsPaddedWithEmptyTracksAndAPartialTrackWithZeros) {
    ScratchFolder folder;
    auto trd = TestImage(kDefaultGeometry, 44);
    // This leaves 100 full tracks and half of the 101st, so against the 160 tracks of the default
    // geometry the push reports 101 present and 160 − 101 = 59 missing.
    trd.resize(100 * kTrackSize + kTrackSize / 2);
    WriteFileBytes(folder.Path("short.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    // Head 0 and rate 0, which is 250 kbit/s as the BlankDisk rows map it.
    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("short.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // All 160 tracks are still written, and the 59 absent ones go down empty.
    EXPECT_NE(push.out.find("записано дорожек 160 из 160"), std::string::npos) << push.out;
    EXPECT_NE(push.out.find("Образ короче своего типа диска: в нём 101 дорожка из 160; "
                            "недостающих: 59"),
              std::string::npos)
        << push.out;
    EXPECT_NE(push.out.find("Пустыми записано дорожек: 59 (в образе их нет)."), std::string::npos)
        << push.out;
    ASSERT_EQ(Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd")).exitCode, 0);

    // The expected read-back is the input padded with zeros to the full image size, which covers
    // both the zero-filled half track and the 59 empty tracks.
    trd.resize(kDefaultGeometry.ImageSize(), 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

// No TR-DOS machine reads a disk at 500 kbit/s, so a blank one is formatted at 250 whatever
// was asked; 300 stays 300, for DD disks in 360 rpm drives.
struct BlankDiskCase {
    const char* name;
    // The rate argument as pushimg takes it: the rows use 0 for 250, 1 for 300 and 2 for 500
    // kbit/s.
    const char* askedRate;
    // What the push must print about the rate it chose.
    const char* says;
    // What the pull must print about the rate it found.
    const char* pullSays;
};

class BlankDisk : public testing::TestWithParam<Named<BlankDiskCase>> {};

TEST_P(BlankDisk, IsFormattedAtATrDosRate) {
    const BlankDiskCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = TestImage({40, 1}, 45);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // An EDSK with no sector headers, so the push has to format it before writing.
    WriteBlankEdsk(folder.Path("disk.dsk"));

    const ProgramResult push =
        Push(folder.Path("disk.dsk"), "0", c.askedRate, folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find(c.says), std::string::npos) << push.out;

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_NE(pull.out.find(c.pullSays), std::string::npos) << pull.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlankDisk,
    testing::Values(
        BlankDiskCase{"Asked500", "2",
                      "Задано 500 кбит/с, но компьютер с TR-DOS такой диск не прочитает: "
                      "размечаю на 250 кбит/с",
                      "Скорость 250 кбит/с."},
        BlankDiskCase{"Asked250", "0",
                      "Диск чистый (заголовков секторов нет): размечаю на 250 кбит/с.",
                      "Скорость 250 кбит/с."},
        // A stand-in records 250 and 300 alike as double density.
        BlankDiskCase{"Asked300", "1",
                      "Диск чистый (заголовков секторов нет): размечаю на 300 кбит/с.",
                      "Скорость 250 кбит/с."}),
    RowName());

TEST(PushProgram, PcDiskIsSaidToBeOneAndFormattedForTrDos) {
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 48);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // Nine 512-byte sectors per track, filled from a different image than the one pushed; the
    // exact read-back below shows none of the old data survives the reformat.
    WriteEdskDisk(folder.Path("disk.dsk"), {.pcSectorsPerTrack = 9},
                  TestImage(kDefaultGeometry, 49));

    // Rate 0 asks for 250, the same rate the message reports the PC format was found at.
    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find("На диске разметка не TR-DOS (9 секторов по 512 байт на 250 кбит/с): "
                            "размечаю заново на 250 кбит/с."),
              std::string::npos)
        << push.out;
    ASSERT_EQ(Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd")).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

// A disk formatted 80 x 2 and then written with a 40 x 1 image: the image pulled back keeps to
// the info sector, and the tracks beyond are mentioned.
TEST(PushProgram, TracksLeftFromAnEarlierFormatAreNamedNotCopied) {
    ScratchFolder folder;
    const auto trd = TestImage({40, 1}, 50);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // dskform lays out the full 80 × 2 disk, so the tracks past the 40 × 1 image keep their format
    // after the push.
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    ASSERT_EQ(Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd")).exitCode, 0);

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    // The pull stops where the image's info sector says the disk ends, so the result is exactly
    // the 40 × 1 image.
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
    EXPECT_NE(pull.out.find("Служебный сектор говорит «40 цилиндров, 1 сторона», но на диске "
                            "размечены дорожки и дальше (до «80 цилиндров, 2 стороны»)"),
              std::string::npos)
        << pull.out;
}

TEST(PushProgram, DiskFormattedAt500KeepsItsRateWhen250IsAsked) {
    ScratchFolder folder;
    // The disk is formatted at 500 kbit/s and filled with another image; the push below asks for
    // 250 (rate 0).
    WriteEdskDisk(folder.Path("disk.dsk"), {.rate = DataRate::Kbps500},
                  TestImage(kDefaultGeometry, 46));
    WriteFileBytes(folder.Path("in.trd"), TestImage(kDefaultGeometry, 47));

    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // At 250 the push finds no sector headers and writes at the disk's own 500 instead; only this
    // message is checked, not the written bytes.
    EXPECT_NE(push.out.find("На 250 кбит/с заголовков секторов нет; диск записан на 500 кбит/с"),
              std::string::npos)
        << push.out;
}

} // namespace

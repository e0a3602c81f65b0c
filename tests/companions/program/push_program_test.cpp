// pushimg.exe: what it writes reads back the same through pullimg.exe and through dsktrans.
#include "child_program.h"
#include "companion_paths.h"
#include "disk_files.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "scratch_folder.h"

#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace {

// Absolute paths to libdsk's command-line tools. dskform formats blank disks and dsktrans converts
// between raw images and EDSK, which gives a second reader and writer beside pullimg and pushimg.
const char* const kDskform = "/usr/bin/dskform";
const char* const kDsktrans = "/usr/bin/dsktrans";

// Formats path as an EDSK in the trdos640 format (80 cylinders, 2 sides). The ASSERT inside this
// helper only returns from the helper, so its failure is recorded but the calling test goes on.
void FormatBlankTrDosDisk(const std::string& path) {
    const ProgramResult run = RunProgram(kDskform, {"-type", "edsk", "-format", "trdos640", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

// Push and Pull always use drive B, pointing TRDOS_DRIVE_B at the given .dsk. Head and rate are
// passed as the raw argument words: for example "1" for the PC head convention and "0" for 250
// kbit/s.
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
    TestDisk disk;
    // Disk type byte given to TestImage for the image's info sector. The rows below use 0x16 for
    // 80x2, 0x17 for 40x2, 0x18 for 80x1 and 0x19 for 40x1.
    std::uint8_t diskType;
    // Head word used for both pulls and the push. "1" selects the PC convention, so it has to
    // match how the disk's headers are written.
    const char* head;

    // Test lists show the row's name instead of its bytes.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, PulledImageWrittenBackAndPulledAgainIsIdentical) {
    const RoundTripCase& c = GetParam();
    ScratchFolder folder;
    // Seed 41 fixes the contents. The same trd bytes are the expected result of both pulls.
    const auto trd = TestImage(c.disk.geometry, c.diskType, 41);
    WriteEdskDisk(folder.Path("original.dsk"), c.disk, trd);

    ASSERT_EQ(Pull(folder.Path("original.dsk"), c.head, "0", folder.Path("first.trd")).exitCode,
              0);
    // The copy is formatted by dskform rather than WriteEdskDisk, so the push writes over a format
    // made by another tool.
    FormatBlankTrDosDisk(folder.Path("copy.dsk"));
    const ProgramResult push = Push(folder.Path("copy.dsk"), c.head, "0", folder.Path("first.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // The push has to report every track of the geometry. For 80x2 that is "160 из 160".
    const int tracks = c.disk.geometry.Tracks();
    EXPECT_NE(push.out.find("Готово: записано дорожек " + std::to_string(tracks) + " из " +
                            std::to_string(tracks)),
              std::string::npos)
        << push.out;
    ASSERT_EQ(Pull(folder.Path("copy.dsk"), c.head, "0", folder.Path("second.trd")).exitCode, 0);

    // Checking first.trd as well tells a pull fault from a push fault. If only second.trd differs,
    // the write or the second read lost data.
    EXPECT_EQ(ReadFileBytes(folder.Path("first.trd")), trd);
    EXPECT_EQ(ReadFileBytes(folder.Path("second.trd")), trd);
}

using enum HeadConvention;
// The rows cover the four TR-DOS geometries, each with its own type byte, and one PC-convention
// disk. Pc80x2 and Single40 run with head word "1".
INSTANTIATE_TEST_SUITE_P(
    Table, RoundTrip,
    testing::Values(RoundTripCase{"TrDos80x2", {.geometry{80, 2}}, 0x16, "0"},
                    RoundTripCase{"Pc80x2", {.geometry{80, 2}, .convention = Pc}, 0x16, "1"},
                    RoundTripCase{"TrDos40x2", {.geometry{40, 2}}, 0x17, "0"},
                    RoundTripCase{"Single80", {.geometry{80, 1}}, 0x18, "0"},
                    RoundTripCase{"Single40", {.geometry{40, 1}}, 0x19, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- libdsk's own tools as a second opinion --------------------------------------------------

// dsktrans reads side 1 only where the headers say head 1, so these use the PC convention.
TEST(SecondOpinion, DsktransReadsBackWhatPushimgWrote) {
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 42);
    WriteFileBytes(folder.Path("in.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    // Head word "1" writes side-1 headers with head byte 1, the only place dsktrans looks for side
    // 1.
    ASSERT_EQ(Push(folder.Path("disk.dsk"), "1", "0", folder.Path("in.trd")).exitCode, 0);

    // "-otype raw" gives the plain sector dump, which has to equal the .trd byte for byte.
    const ProgramResult run =
        RunProgram(kDsktrans, {"-otype", "raw", folder.Path("disk.dsk"), folder.Path("out.raw")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.raw")), trd);
}

TEST(SecondOpinion, PullimgReadsBackWhatDsktransWrote) {
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 43);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // dsktrans builds the EDSK directly from the raw image in trdos640 format. The pull then reads
    // it with head "1", matching the head bytes dsktrans writes on side 1.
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
    auto trd = TestImage(kDefaultGeometry, 44);
    // Cut to 100 whole tracks plus half of track 101. That is counted as 101 tracks present out of
    // 160, with 59 missing.
    trd.resize(100 * kTrackSize + kTrackSize / 2);
    WriteFileBytes(folder.Path("short.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    // The push still writes all 160 tracks. The 59 absent ones are written empty and the half
    // track is filled out with zeros.
    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("short.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find("записано дорожек 160 из 160"), std::string::npos) << push.out;
    EXPECT_NE(push.out.find("Образ короче своего типа диска: в нём 101 дорожка из 160; "
                            "недостающих: 59"),
              std::string::npos)
        << push.out;
    EXPECT_NE(push.out.find("Пустыми записано дорожек: 59 (в образе их нет)."), std::string::npos)
        << push.out;
    ASSERT_EQ(Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd")).exitCode, 0);

    // Expected read-back: the cut image zero-extended to the full 80x2 size. Both the empty tracks
    // and the padded half therefore read back as zero bytes.
    trd.resize(kDefaultGeometry.ImageSize(), 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

// No TR-DOS machine reads a disk at 500 kbit/s, so a blank one is formatted at 250 whatever
// was asked; 300 stays 300, for DD disks in 360 rpm drives.
struct BlankDiskCase {
    const char* name;
    // Rate word passed to the push.
    const char* askedRate;
    // Text the push has to print about the rate it formats at.
    const char* says;
    // Text the pull has to print about the rate it found on the disk.
    const char* pullSays;

    friend void PrintTo(const BlankDiskCase& c, std::ostream* os) { *os << c.name; }
};

class BlankDisk : public testing::TestWithParam<BlankDiskCase> {};

TEST_P(BlankDisk, IsFormattedAtATrDosRate) {
    const BlankDiskCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = TestImage({40, 1}, 45);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // A blank EDSK has no sector headers, so the push has to format it at a rate of its own
    // choosing.
    WriteBlankEdsk(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", c.askedRate, folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find(c.says), std::string::npos) << push.out;

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_NE(pull.out.find(c.pullSays), std::string::npos) << pull.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

// Asking for 500 (word "2") is overridden to 250 with a warning. Asking for 300 is honoured in the
// push's message, but the pull still sees 250.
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
    [](const auto& info) { return std::string(info.param.name); });

TEST(PushProgram, PcDiskIsSaidToBeOneAndFormattedForTrDos) {
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 48);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // The disk starts with a 9-sector PC format and other contents (seed 49). After the push it
    // has to read back as the pushed image (seed 48), so it was fully reformatted for TR-DOS.
    WriteEdskDisk(folder.Path("disk.dsk"), {.pcSectorsPerTrack = 9}, TestImage(kDefaultGeometry, 49));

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
    // dskform lays out 80x2 tracks, but the pushed image is only 40x1. The pull follows the
    // image's info sector, so back.trd holds just the 40-track image and the extra tracks are only
    // named.
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    ASSERT_EQ(Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd")).exitCode, 0);

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
    EXPECT_NE(pull.out.find("Служебный сектор говорит «40 цилиндров, 1 сторона», но на диске "
                            "размечены дорожки и дальше (до «80 цилиндров, 2 стороны»)"),
              std::string::npos)
        << pull.out;
}

TEST(PushProgram, DiskFormattedAt500KeepsItsRateWhen250IsAsked) {
    ScratchFolder folder;
    // The disk is written at 500 kbit/s and the push asks for 250. Only the notice that no headers
    // exist at 250 and the push's success are checked here.
    WriteEdskDisk(folder.Path("disk.dsk"), {.rate = DataRate::Kbps500},
                  TestImage(kDefaultGeometry, 46));
    WriteFileBytes(folder.Path("in.trd"), TestImage(kDefaultGeometry, 47));

    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_NE(push.out.find("На 250 кбит/с заголовков секторов нет; диск записан на 500 кбит/с"),
              std::string::npos)
        << push.out;
}

// --- .trd files as archives hold them: written as they are, with a word for what was guessed --

std::vector<std::uint8_t> SinclairTrd(std::uint8_t type) {
    // A .trd holding two files, the first named SINCLAIR, which is the signature an SCL archive
    // starts with. type sets the disk type byte in the info sector.
    return TrdWithFiles(
        {.files = {{.name = "SINCLAIR", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2},
                   {.name = "GAME", .param1 = 24576, .sectors = 60}},
         .diskType = type});
}

// Takes bytes by value, so the caller's vector is untouched. A size above the current length pads
// with zero bytes.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct AsItIsCase {
    const char* name;
    std::vector<std::uint8_t> trd;
    const char* says; // before the first track is written

    friend void PrintTo(const AsItIsCase& c, std::ostream* os) { *os << c.name; }
};

class WrittenAsItIs : public testing::TestWithParam<AsItIsCase> {};

TEST_P(WrittenAsItIs, SaysWhatItTookTheImageForAndReadsBackTheSame) {
    const AsItIsCase& c = GetParam();
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.trd"), c.trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("disk.dsk"), "0", "0", folder.Path("in.trd"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // The notice has to appear, and it has to come before the "Дорожка 0 (" line, that is, before
    // any track is written.
    const std::size_t said = push.out.find(c.says);
    EXPECT_NE(said, std::string::npos) << push.out;
    EXPECT_LT(said, push.out.find("Дорожка 0 (")) << push.out;
    // The push must never announce an SCL image: the file is written as a .trd, not converted.
    EXPECT_EQ(push.out.find("Образ SCL"), std::string::npos) << push.out;
    EXPECT_NE(push.out.find("записано дорожек 160 из 160"), std::string::npos) << push.out;

    ASSERT_EQ(Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd")).exitCode, 0);
    // Short inputs come back zero-extended to 80x2 (655360 bytes), as in the short-image test
    // above.
    auto whole = c.trd;
    whole.resize(kDefaultGeometry.ImageSize(), 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), whole);
}

// The cut row keeps 3 tracks. Its expected message says that by size and info sector the file is a
// .trd and is written as one.
INSTANTIATE_TEST_SUITE_P(
    Table, WrittenAsItIs,
    testing::Values(
        // The first file's name is an SCL's signature; its size and info sector are a .trd's.
        AsItIsCase{"FirstFileCalledSinclair", SinclairTrd(0x16),
                   "Внимание: файл начинается с подписи SINCLAIR, как образ SCL, но по его "
                   "заголовку SCL в файле должно быть "},
        AsItIsCase{"ShortImageWithFirstFileCalledSinclair", Cut(SinclairTrd(0x16), 3 * kTrackSize),
                   "а по размеру и служебному сектору это образ .trd: он и записывается как "
                   ".trd"},
        // An emulator's test disk: type byte 0, 640 KB.
        AsItIsCase{"TypeByteZero", TestImage(kDefaultGeometry, 0x00, 53),
                   "Тип диска не годится (тип диска в служебном секторе (байт 0xE3) = 0x00, а "
                   "TR-DOS знает только 0x16..0x19): по размеру образа (655360 байт) это 80 "
                   "цилиндров, 2 стороны, так и записываю."}),
    [](const auto& info) { return std::string(info.param.name); });

// libdsk's tools read back a disk written from an image whose type byte is 0 as the 640 KB
// disk its size says (side 1 with head byte 1, which dsktrans looks for).
TEST(SecondOpinion, DsktransReadsBackAnImageOfTypeZeroAsItsSizeSays) {
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 0x00, 54);
    WriteFileBytes(folder.Path("in.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    // Head word "1" is needed so dsktrans finds side 1. The raw dump has to match the type-zero
    // image, showing it was written as 80 cylinders by 2 sides.
    ASSERT_EQ(Push(folder.Path("disk.dsk"), "1", "0", folder.Path("in.trd")).exitCode, 0);

    const ProgramResult run =
        RunProgram(kDsktrans, {"-otype", "raw", folder.Path("disk.dsk"), folder.Path("out.raw")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.raw")), trd);
}

// --- The image changes while the disk is written: what was checked is what lands on it -------

struct ChangedImageCase {
    const char* name;
    std::function<void(const std::string& image)> change;

    friend void PrintTo(const ChangedImageCase& c, std::ostream* os) { *os << c.name; }
};

class ImageChangedWhileWriting : public testing::TestWithParam<ChangedImageCase> {};

TEST_P(ImageChangedWhileWriting, TheDiskGetsTheImageAsItWasChecked) {
    const ChangedImageCase& c = GetParam();
    ScratchFolder folder;
    const auto trd = TestImage(kDefaultGeometry, 51);
    WriteFileBytes(folder.Path("in.trd"), trd);
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));

    // A 10 ms per-track delay keeps the push running long enough for the change at track 20 to
    // land while writing is still under way.
    ChildProgram push(kPushimg, {"B", "0", "0", folder.Path("in.trd")},
                      {{"TRDOS_DRIVE_B", folder.Path("disk.dsk")},
                       {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    // Waits until track 20 is being written, then changes in.trd under the running push.
    ASSERT_TRUE(push.WaitForOutput("Дорожка 20 (", std::chrono::seconds(30)));
    c.change(folder.Path("in.trd"));
    const ProgramResult run = push.Wait();

    // The push has to finish normally and report all 160 tracks, whatever happened to the file.
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Готово: записано дорожек 160 из 160"), std::string::npos) << run.out;
    const ProgramResult pull = Pull(folder.Path("disk.dsk"), "0", "0", folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    // The disk has to hold the image as it was first read. So no bytes from the shrunk, emptied or
    // overwritten file reached it.
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageChangedWhileWriting,
    testing::Values(ChangedImageCase{"CutShort",
                                     [](const std::string& image) {
                                         // Cut to 8 tracks, shorter than the 20 already reached.
                                         std::filesystem::resize_file(image, 8 * kTrackSize);
                                     }},
                    ChangedImageCase{"Emptied",
                                     [](const std::string& image) {
                                         std::filesystem::resize_file(image, 0);
                                     }},
                    // Another image written over the same file, as an editor saving in place.
                    ChangedImageCase{"RewrittenInPlace",
                                     [](const std::string& image) {
                                         // Different contents of the same size, written over the
                                         // same file at offset 0 with pwrite. The file is neither
                                         // truncated nor renamed.
                                         const auto other = TestImage(kDefaultGeometry, 52);
                                         const int fd = open(image.c_str(), O_WRONLY);
                                         ASSERT_GE(fd, 0);
                                         EXPECT_EQ(pwrite(fd, other.data(), other.size(), 0),
                                                   ssize_t(other.size()));
                                         close(fd);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The stand-in swapped while the disk is written: the push stops, as on a real drive ----

struct SwappedDiskCase {
    const char* name;
    // Puts the other disk at the stand-in's path.
    std::function<void(const std::string& other, const std::string& disk)> swap;

    friend void PrintTo(const SwappedDiskCase& c, std::ostream* os) { *os << c.name; }
};

class DiskSwappedWhileWriting : public testing::TestWithParam<SwappedDiskCase> {};

// What the push wrote belongs to the disk taken out: the disk put in is left as it came, and the
// push says what happened with exit code 2.
TEST_P(DiskSwappedWhileWriting, StopsThePushAndLeavesTheDiskPutInAlone) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.trd"), TestImage(kDefaultGeometry, 53));
    FormatBlankTrDosDisk(folder.Path("disk.dsk"));
    WriteEdskDisk(folder.Path("other.dsk"), {}, TestImage(kDefaultGeometry, 54));
    const auto other = ReadFileBytes(folder.Path("other.dsk"));

    ChildProgram push(kPushimg, {"B", "0", "0", folder.Path("in.trd")},
                      {{"TRDOS_DRIVE_B", folder.Path("disk.dsk")},
                       {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    ASSERT_TRUE(push.WaitForOutput("Дорожка 20 (", std::chrono::seconds(30)));
    // The swap happens while track 20 is being written, so the push has work still to do on the
    // disk it started with.
    GetParam().swap(folder.Path("other.dsk"), folder.Path("disk.dsk"));
    const ProgramResult run = push.Wait();

    // Exit code 2 together with the drive message shows the push noticed the swap rather than
    // finishing or failing some other way.
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("Дисковод B: диск вынули или сменили, пока с ним шла работа"),
              std::string::npos)
        << run.err;
    // There is no completion line, so the push stopped before writing every track.
    EXPECT_EQ(run.out.find("Готово"), std::string::npos) << run.out;
    // The disk put in is left as it came: none of the push's tracks landed on it.
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), other);
    // No file whose name starts with ".ks-" may remain in the folder after the stopped push.
    for (const std::string& name : folder.Names())
        EXPECT_FALSE(name.starts_with(".ks-")) << name << " left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiskSwappedWhileWriting,
    testing::Values(SwappedDiskCase{"RenamedIntoPlace",
                                    [](const std::string& other, const std::string& disk) {
                                        // The path now names a different file from the one the
                                        // push opened.
                                        std::filesystem::rename(other, disk);
                                    }},
                    // cp over it: the same file, another disk in it.
                    SwappedDiskCase{"CopiedOverInPlace",
                                    [](const std::string& other, const std::string& disk) {
                                        const auto bytes = ReadFileBytes(other);
                                        // The same file stays at the path but is truncated and
                                        // refilled with the other disk's bytes. other.dsk is then
                                        // removed, leaving this as the only copy.
                                        const int fd = open(disk.c_str(), O_WRONLY | O_TRUNC);
                                        ASSERT_GE(fd, 0);
                                        EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
                                                  ssize_t(bytes.size()));
                                        close(fd);
                                        std::filesystem::remove(other);
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// SCL images both ways through the real programs on EDSK stand-ins: pushimg.exe lays an SCL
// out as on a fresh disk, pullimg.exe makes one of a disk whose name ends in .scl, and what
// either refuses leaves the disk and the older image as they were.
#include "catalogue.h"
#include "child_program.h"
#include "companion_paths.h"
#include "disk_files.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "file_contents.h"
#include "scl_defects.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "scratch_folder.h"
#include "trd_to_scl.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Runs pushimg.exe to write the SCL at image onto the disk in drive A. The disk file is named only
// through the TRDOS_DRIVE_A environment variable, so the program reads and writes it the way it
// would a real drive.
ProgramResult Push(const std::string& disk, const std::string& image) {
    return RunProgram(kPushimg, {"A", "0", "0", image}, {{"TRDOS_DRIVE_A", disk}});
}

// Runs pullimg.exe on the disk in drive A. It passes the arguments the same way as Push, and the
// output format follows the extension of image: .scl gives an SCL, otherwise a .trd image is
// written.
ProgramResult Pull(const std::string& disk, const std::string& image) {
    return RunProgram(kPullimg, {"A", "0", "0", image}, {{"TRDOS_DRIVE_A", disk}});
}

// Holds four files of different TR-DOS types, 2 + 157 + 4 + 3 = 166 sectors in all. The expected
// free count in the NamedScl case comes from this total: 2544 − 166 = 2378.
const std::vector<DiskFile> kGameFiles{
    {.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2},
    {.name = "GAME", .param1 = 24576, .param2 = 40000, .sectors = 157},
    {.name = "LEVELS", .type = 'D', .param2 = 1000, .sectors = 4},
    {.name = "README", .type = '#', .param2 = 700, .sectors = 3}};

// The layout the library gives the SCL: the reference a pushed SCL must read back as.
std::vector<std::uint8_t> LaidOut(const std::vector<std::uint8_t>& scl, const std::string& path) {
    // A problem found in parsing is thrown as a runtime_error, so a broken reference fails the
    // test instead of comparing against garbage. The label comes from the image's file name, as
    // the program derives it.
    const auto parsed = ParseScl(scl);
    if (const auto* problem = std::get_if<SclProblem>(&parsed))
        throw std::runtime_error(problem->reason);
    return SclToTrd(std::get<SclImage>(parsed), LabelFromFileName(path));
}

// Returns npos when part is missing. npos is the largest size_t, so an EXPECT_LT against a real
// position also fails when the text is absent.
std::size_t Find(const std::string& text, const std::string& part) {
    return text.find(part);
}

// --- pushimg.exe: an SCL written onto a disk reads back as TR-DOS would have laid it out ----

struct SclPushCase {
    const char* name;
    const char* fileName;
    // Holds the files the SCL is built from. The same list is checked in the preview, one "
    // NAME.T" line per file.
    std::vector<DiskFile> files;
    // Holds a prefix of the label line. Some cases give only the name and file count, since the
    // free-sector figure isn't checked there.
    const char* labelLine; // the preview's first catalogue line

    // Makes gtest print only the case name, not the whole struct with its byte vectors.
    friend void PrintTo(const SclPushCase& c, std::ostream* os) { *os << c.name; }
};

class SclPush : public testing::TestWithParam<SclPushCase> {};

TEST_P(SclPush, ReadsBackAsTheLibrarysLayoutAndShowsItBeforeTheFirstTrack) {
    const SclPushCase& c = GetParam();
    ScratchFolder folder;
    const auto scl = SclWithFiles(c.files);
    const std::string image = folder.Path(c.fileName);
    WriteFileBytes(image, scl);
    // Fills the disk with a test image first, so the push must overwrite what is already there
    // rather than land on blank tracks.
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 61));

    const ProgramResult push = Push(folder.Path("disk.dsk"), image);
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // The first track's progress line marks where writing starts. Everything the preview shows
    // must appear before it.
    const std::size_t firstTrack = Find(push.out, "Дорожка 0 (");
    ASSERT_NE(firstTrack, std::string::npos) << push.out;
    EXPECT_LT(Find(push.out, "Образ SCL: его файлы лягут так, как их разложила бы TR-DOS"),
              firstTrack)
        << push.out;
    EXPECT_LT(Find(push.out, c.labelLine), firstTrack) << push.out;
    for (const DiskFile& file : c.files)
        EXPECT_LT(Find(push.out, "  " + file.name + "." + file.type), firstTrack) << push.out;
    // A sound SCL must produce no warning at all.
    EXPECT_EQ(Find(push.out, "Внимание"), std::string::npos) << push.out;

    // Pulls the disk back into a .trd and compares it with the library's own layout of the same
    // SCL. Pushing the source SCL must not change it.
    ASSERT_EQ(Pull(folder.Path("disk.dsk"), folder.Path("back.trd")).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), LaidOut(scl, image));
    EXPECT_EQ(ReadFileBytes(image), scl);
}

// The OtherName case shows that the file name has no say in whether the input is read as SCL.
// UpperCaseLongName shows the label cut to eight characters: "ELITE-GAME.SCL" becomes «ELITE-GA».
INSTANTIATE_TEST_SUITE_P(
    Table, SclPush,
    testing::Values(
        SclPushCase{"NamedScl", "game.scl", kGameFiles,
                    "Диск «game»: файлов 4, удалённых 0, свободно секторов 2378."},
        // The signature tells, not the name.
        SclPushCase{"OtherName", "archive.bin", kGameFiles, "Диск «archive»: файлов 4"},
        SclPushCase{"UpperCaseLongName", "ELITE-GAME.SCL", kGameFiles,
                    "Диск «ELITE-GA»: файлов 4"},
        SclPushCase{"NoFiles", "empty.scl", {},
                    "Диск «empty»: файлов 0, удалённых 0, свободно секторов 2544."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pushimg.exe refuses an SCL it can't lay out before it touches the disk -----------------

std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> bytes, std::size_t size) {
    // Truncates to size. A larger size would pad with zero bytes instead, which these cases never
    // ask for.
    bytes.resize(size);
    return bytes;
}

// Builds count identical files named PART of sectors sectors each. The refusal cases use this to
// go past the sector and catalogue limits.
std::vector<DiskFile> Parts(int count, int sectors) {
    return std::vector<DiskFile>(std::size_t(count),
                                    DiskFile{.name = "PART", .sectors = sectors});
}

struct SclRefusalCase {
    const char* name;
    std::vector<std::uint8_t> scl;
    // Holds a part of the message expected on stderr, found anywhere in it.
    const char* says;

    friend void PrintTo(const SclRefusalCase& c, std::ostream* os) { *os << c.name; }
};

class SclRefused : public testing::TestWithParam<SclRefusalCase> {};

TEST_P(SclRefused, WithExitCode3AndTheDiskUntouched) {
    const SclRefusalCase& c = GetParam();
    ScratchFolder folder;
    WriteFileBytes(folder.Path("bad.scl"), c.scl);
    // The disk is prefilled and read back into diskBefore, so any byte the refused push wrote
    // would show up as a difference.
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 62));
    const auto diskBefore = ReadFileBytes(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("disk.dsk"), folder.Path("bad.scl"));

    // Exit code 3 is what this test expects for a refused SCL. Success would be 0.
    EXPECT_EQ(push.exitCode, 3) << push.out << push.err;
    EXPECT_NE(Find(push.err, c.says), std::string::npos) << push.err;
    EXPECT_NE(Find(push.err, "Диск не тронут."), std::string::npos) << push.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), diskBefore) << "the disk was changed";
    // No track progress line may appear: the refusal has to come before any track is touched.
    EXPECT_EQ(Find(push.out, "Дорожка"), std::string::npos) << push.out;
}

// Built once at static initialisation. It is the base for the truncated cases and for every
// forgiven case.
const std::vector<std::uint8_t> kGameScl = SclWithFiles(kGameFiles);

// Cutting 300 bytes from the end shortens the data of README, the 4th of 4 files. HeadersOnly
// keeps only the first 9 + 4·14 = 65 bytes. Ten 255-sector files need 2550 sectors against the
// 2544 free. 129 files exceed the 128 catalogue entries. Eleven such files come to 2805 sectors.
INSTANTIATE_TEST_SUITE_P(
    Table, SclRefused,
    testing::Values(SclRefusalCase{"Truncated", CutTo(kGameScl, kGameScl.size() - 300),
                                   "образ SCL обрезан: для файла README.# (4-го из 4)"},
                    SclRefusalCase{"HeadersOnly", CutTo(kGameScl, 9 + 4 * 14), "образ SCL обрезан"},
                    SclRefusalCase{
                        "FilesDontFit", SclWithFiles(Parts(10, 255)),
                        "файлы образа SCL занимают секторов 2550, а на диске 80 × 2 для файлов "
                        "их 2544"},
                    SclRefusalCase{"TooManyFiles", SclWithFiles(Parts(129, 1)),
                                   "в образе SCL файлов 129, а в каталог TR-DOS помещается 128"},
                    // Its files make it longer than any disk holds.
                    SclRefusalCase{"LargerThanAnyDisk", SclWithFiles(Parts(11, 255)),
                                   "больше самого большого, что помещается на диск 80 × 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pushimg.exe writes the SCLs archives hold, and says what is wrong with each ------------

struct SclForgivenCase {
    const char* name;
    std::vector<std::uint8_t> scl;
    const char* warning;
    // Defaults to zero for the cases that only break the checksum or append bytes.
    std::size_t zeroFilled = 0; // the last file's last bytes, missing from the SCL

    friend void PrintTo(const SclForgivenCase& c, std::ostream* os) { *os << c.name; }
};

class SclPushForgiven : public testing::TestWithParam<SclForgivenCase> {};

// Written with the warning before the first track, it reads back as the sound SCL would
// have been laid out; pulled into an SCL again it is a sound one.
TEST_P(SclPushForgiven, WritesItWithAWarningAndPullsBackASoundScl) {
    const SclForgivenCase& c = GetParam();
    ScratchFolder folder;
    WriteFileBytes(folder.Path("game.scl"), c.scl);
    // A blank disk is enough here, since what matters is the warning and the readback.
    WriteBlankEdsk(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("disk.dsk"), folder.Path("game.scl"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    const std::size_t warning = Find(push.out, std::string("Внимание: ") + c.warning);
    EXPECT_NE(warning, std::string::npos) << push.out;
    // The warning must come before the first track line, so it is seen before anything is written.
    EXPECT_LT(warning, Find(push.out, "Дорожка 0 (")) << push.out;

    // The sound SCL of the same files: the missing bytes zeros, its checksum right.
    auto sound = SclUnpadded(kGameScl, c.zeroFilled, false);
    sound.resize(sound.size() + c.zeroFilled, 0);
    const std::uint32_t sum = SclSum(sound);
    // Appends the 32-bit sum low byte first, using shifts of 0, 8, 16 and 24.
    for (int shift = 0; shift < 32; shift += 8)
        sound.push_back(std::uint8_t(sum >> shift));

    ASSERT_EQ(Pull(folder.Path("disk.dsk"), folder.Path("back.trd")).exitCode, 0);
    // The disk must read back as the sound SCL would have been laid out, whatever was wrong with
    // the pushed image.
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), LaidOut(sound, folder.Path("game.scl")));
    const ProgramResult pull = Pull(folder.Path("disk.dsk"), folder.Path("back.scl"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    // Pulling the same disk into .scl must give exactly the sound SCL. That means a correct
    // checksum, the zero-filled bytes, and none of the trailing junk.
    EXPECT_EQ(ReadFileBytes(folder.Path("back.scl")), sound);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SclPushForgiven,
    testing::Values(
        SclForgivenCase{"NoChecksum", SclWithoutChecksum(kGameScl),
                        "в образе SCL контрольной суммы нет"},
        SclForgivenCase{"WrongChecksum", SclWithWrongChecksum(kGameScl),
                        "контрольная сумма образа SCL не сходится"},
        SclForgivenCase{"ChecksumTwice", SclWithChecksumTwice(kGameScl),
                        "контрольная сумма образа SCL записана дважды"},
        SclForgivenCase{"LastFileUnpadded", SclUnpadded(kGameScl, 60, false),
                        "последний файл образа SCL README.# короче своих секторов на 60 байт", 60},
        // Longer than any SCL an 80 x 2 disk holds, by what follows its files, not by them.
        SclForgivenCase{"HundredsOfKilobytesAfterTheChecksum",
                        SclFollowedByJunk(kGameScl, 800000, 5),
                        "после контрольной суммы образа SCL ещё 800000 байт: они не нужны и "
                        "пропущены"},
        SclForgivenCase{"HundredsOfKilobytesAfterTheFilesWithoutAChecksum",
                        SclFollowedByJunk(SclWithoutChecksum(kGameScl), 500000, 6),
                        "после файлов образа SCL ещё 500000 байт, и первые 4 из них — не "
                        "контрольная сумма"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pullimg.exe into .scl, and back: the same files, byte for byte --------------------------

const DiskFiles kFilesOfEachType{
    .files = {{.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2,
               .autostart = 10},
              {.name = "GAME", .param1 = 24576, .param2 = 40000, .sectors = 157},
              {.name = "OLD", .sectors = 5, .deleted = true},
              {.name = "SCORES", .type = 'D', .param2 = 500, .sectors = 2},
              {.name = "TEXT", .type = '#', .param2 = 700, .sectors = 3}},
    .label = "ROUNDTRP"};

// Keeps the catalogue order and drops deleted entries, so the lists before and after can be
// compared index by index.
std::vector<CatalogueEntry> FilesOf(const Catalogue& catalogue) {
    std::vector<CatalogueEntry> files;
    for (const CatalogueEntry& entry : catalogue.entries)
        if (!entry.Deleted())
            files.push_back(entry);
    return files;
}

class SclRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(SclRoundTrip, PulledIntoSclAndPushedBackKeepsEveryFileByteForByte) {
    ScratchFolder folder;
    const auto trd = TrdWithFiles(kFilesOfEachType);
    WriteEdskDisk(folder.Path("disk.dsk"), {}, trd);
    const std::string scl = folder.Path(GetParam());

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), scl);
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    const Catalogue original = CatalogueOf(trd);
    const auto expected = TrdToScl(original, trd);
    // The library must accept this disk. Otherwise there is no reference to compare the pulled SCL
    // against.
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(expected));
    EXPECT_EQ(ReadFileBytes(scl), std::get<std::vector<std::uint8_t>>(expected));
    std::vector<std::string> names{"disk.dsk", GetParam()};
    // The expected names are sorted, matching the order the comparison with folder.Names() relies
    // on. This catches any temporary file the pull left beside the image.
    std::ranges::sort(names);
    EXPECT_EQ(folder.Names(), names) << "something was left behind";

    WriteBlankEdsk(folder.Path("copy.dsk"));
    const ProgramResult push = Push(folder.Path("copy.dsk"), scl);
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    ASSERT_EQ(Pull(folder.Path("copy.dsk"), folder.Path("back.trd")).exitCode, 0);
    const auto back = ReadFileBytes(folder.Path("back.trd"));
    const Catalogue written = CatalogueOf(back);

    const auto before = FilesOf(original);
    const auto after = FilesOf(written);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Where the files lie changes: the deleted file's space is given back.
        CatalogueEntry moved = before[i];
        moved.firstSector = after[i].firstSector;
        moved.firstTrack = after[i].firstTrack;
        EXPECT_EQ(after[i], moved) << ShownName(before[i]);
        EXPECT_EQ(FileContents(after[i], back), FileContents(before[i], trd))
            << ShownName(before[i]);
    }
    // The deleted file is not carried through the SCL, so the rewritten disk has none.
    EXPECT_EQ(written.DeletedFiles(), 0);
    ASSERT_TRUE(written.info);
    EXPECT_EQ(written.info->label, LabelFromFileName(scl));
}

// Any letter case of the extension makes an SCL.
INSTANTIATE_TEST_SUITE_P(Table, SclRoundTrip,
                         testing::Values("disk.scl", "DISK.SCL", "Disk.Scl"),
                         [](const auto& info) { return std::string(info.param).replace(4, 1, "_"); });

// --- pullimg.exe refuses a disk no SCL can hold, and keeps the older .scl --------------------

struct SclPullRefusalCase {
    const char* name;
    DiskFiles fixture;
    // Holds defects to put into the EDSK. Value-initialised, it describes an undamaged disk.
    TestDisk disk{};
    std::vector<const char*> says;
    // Set when the refusal depends on data beyond the catalogue. It is checked against whether the
    // progress line for track 1 appears.
    bool wholeDiskRead; // the refusal could only come once every track was read

    friend void PrintTo(const SclPullRefusalCase& c, std::ostream* os) { *os << c.name; }
};

class SclPullRefused : public testing::TestWithParam<SclPullRefusalCase> {};

TEST_P(SclPullRefused, WithExitCode3AndTheOlderImageKept) {
    const SclPullRefusalCase& c = GetParam();
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), c.disk, TrdWithFiles(c.fixture));
    // Puts an existing SCL at the target path. A refused pull must leave its bytes exactly as they
    // were.
    const auto older = SclWithFiles(kGameFiles);
    WriteFileBytes(folder.Path("disk.scl"), older);

    const ProgramResult pull = Pull(folder.Path("disk.dsk"), folder.Path("disk.scl"));

    EXPECT_EQ(pull.exitCode, 3) << pull.out << pull.err;
    for (const char* part : c.says)
        EXPECT_NE(Find(pull.err, part), std::string::npos) << part << "\n" << pull.err;
    EXPECT_NE(Find(pull.err, "Прежний файл образа не тронут."), std::string::npos) << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.scl")), older);
    // No partial or temporary image may be left next to the kept one.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "disk.scl"}));
    EXPECT_EQ(Find(pull.out, "Дорожка 1 (") != std::string::npos, c.wholeDiskRead) << pull.out;
}

// The first case makes the catalogue sector unreadable, so the pull stops before track 1. The
// second needs the whole disk read before it can tell that a file runs past the end.
INSTANTIATE_TEST_SUITE_P(
    Table, SclPullRefused,
    testing::Values(
        SclPullRefusalCase{
            .name = "CatalogueUnreadableBeforeTheRestIsRead",
            .fixture = kFilesOfEachType,
            .disk = {.crcErrors = {{0, 0, 1}}},
            .says = {"образ SCL не сделать: каталог не прочитан: сектор 1 дорожки 0 нечитаем",
                     "сохраните диск в образ .trd"},
            .wholeDiskRead = false},
        SclPullRefusalCase{
            .name = "FilePastTheEndOfTheDisk",
            // Past the 84 cylinders a disk may have, as far as any drive reads one.
            .fixture = {.files = {{.name = "boot", .type = 'B', .param1 = 100, .param2 = 100},
                                  {.name = "LONG", .sectors = 40, .at = 2670}}},
            .says = {"образ SCL не сделать: файл LONG.C выходит за конец диска",
                     "сохраните диск в образ .trd"},
            .wholeDiskRead = true}),
    [](const auto& info) { return std::string(info.param.name); });

// The SCL writer checks its target as the .trd writer does.
TEST(SclTarget, ThatIsALinkKeepsItsLinkAndTheImageGoesWhereItLeads) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const auto trd = TrdWithFiles(kFilesOfEachType);
    WriteEdskDisk(folder.Path("disk.dsk"), {}, trd);
    fs::create_directory(folder.Path("images"));
    // The link's target is relative, so it resolves against the link's own folder and points to
    // images/real.scl inside the scratch folder.
    fs::create_symlink("images/real.scl", folder.Path("link.scl"));

    ASSERT_EQ(Pull(folder.Path("disk.dsk"), folder.Path("link.scl")).exitCode, 0);

    // The link itself must stay a link rather than be replaced by a regular file. The SCL bytes
    // must end up in the file it points to.
    EXPECT_TRUE(fs::is_symlink(folder.Path("link.scl")));
    EXPECT_EQ(ReadFileBytes(folder.Path("images/real.scl")),
              std::get<std::vector<std::uint8_t>>(TrdToScl(CatalogueOf(trd), trd)));
}

} // namespace

// SCL images written by pushimg.exe on a stand-in: laid out as on a fresh disk and shown before
// the first track, refused before the disk is touched when they can't be, and written with a
// word for what is wrong with those archives hold.
#include "disk_files.h"
#include "file_bytes.h"
#include "game_scl.h"
#include "scl_defects.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "whole_program_test.h"

#include <gtest/gtest.h>

namespace {

// The layout the library gives the SCL: the reference a pushed SCL must read back as.
std::vector<std::uint8_t> LaidOut(const std::vector<std::uint8_t>& scl, const std::string& path) {
    const auto parsed = ParseScl(scl);
    if (const auto* problem = std::get_if<SclProblem>(&parsed))
        throw std::runtime_error(problem->reason);
    return SclToTrd(std::get<SclImage>(parsed), LabelFromFileName(path));
}

std::size_t Find(const std::string& text, const std::string& part) {
    return text.find(part);
}

// --- pushimg.exe: an SCL written onto a disk reads back as TR-DOS would have laid it out ----

struct SclPushCase {
    const char* name;
    const char* fileName;
    std::vector<DiskFile> files;
    const char* labelLine; // the preview's first catalogue line
};

class SclPush : public WholeProgramTable<SclPushCase> {};

TEST_P(SclPush, ReadsBackAsTheLibrarysLayoutAndShowsItBeforeTheFirstTrack) {
    const SclPushCase& c = GetParam();
    const auto scl = SclWithFiles(c.files);
    const std::string image = folder.Path(c.fileName);
    WriteFileBytes(image, scl);
    MakeDisk({}, TestImage(kDefaultGeometry, 61));

    const ProgramResult push = Push(image);
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    const std::size_t firstTrack = Find(push.out, "Дорожка 0 (");
    ASSERT_NE(firstTrack, std::string::npos) << push.out;
    EXPECT_LT(Find(push.out, "Образ SCL: его файлы лягут так, как их разложила бы TR-DOS"),
              firstTrack)
        << push.out;
    EXPECT_LT(Find(push.out, c.labelLine), firstTrack) << push.out;
    for (const DiskFile& file : c.files)
        EXPECT_LT(Find(push.out, "  " + file.name + "." + file.type), firstTrack) << push.out;
    EXPECT_EQ(Find(push.out, "Внимание"), std::string::npos) << push.out;

    ASSERT_EQ(Pull(folder.Path("back.trd")).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), LaidOut(scl, image));
    EXPECT_EQ(ReadFileBytes(image), scl);
}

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
    RowName());

// --- pushimg.exe refuses an SCL it can't lay out before it touches the disk -----------------

std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<DiskFile> Parts(int count, int sectors) {
    return std::vector<DiskFile>(std::size_t(count),
                                    DiskFile{.name = "PART", .sectors = sectors});
}

struct SclRefusalCase {
    const char* name;
    std::vector<std::uint8_t> scl;
    const char* says;
};

class SclRefused : public WholeProgramTable<SclRefusalCase> {};

TEST_P(SclRefused, WithExitCode3AndTheDiskUntouched) {
    const SclRefusalCase& c = GetParam();
    WriteFileBytes(folder.Path("bad.scl"), c.scl);
    MakeDisk({}, TestImage(kDefaultGeometry, 62));
    const auto diskBefore = ReadFileBytes(folder.Path("disk.dsk"));

    const ProgramResult push = Push(folder.Path("bad.scl"));

    EXPECT_EQ(push.exitCode, 3) << push.out << push.err;
    EXPECT_NE(Find(push.err, c.says), std::string::npos) << push.err;
    EXPECT_NE(Find(push.err, "Диск не тронут."), std::string::npos) << push.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), diskBefore) << "the disk was changed";
    EXPECT_EQ(Find(push.out, "Дорожка"), std::string::npos) << push.out;
}

const std::vector<std::uint8_t> kGameScl = SclWithFiles(kGameFiles);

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
    RowName());

// --- pushimg.exe writes the SCLs archives hold, and says what is wrong with each ------------

struct SclForgivenCase {
    const char* name;
    std::vector<std::uint8_t> scl;
    const char* warning;
    std::size_t zeroFilled = 0; // the last file's last bytes, missing from the SCL
};

class SclPushForgiven : public WholeProgramTable<SclForgivenCase> {};

// Written with the warning before the first track, it reads back as the sound SCL would
// have been laid out; pulled into an SCL again it is a sound one.
TEST_P(SclPushForgiven, WritesItWithAWarningAndPullsBackASoundScl) {
    const SclForgivenCase& c = GetParam();
    WriteFileBytes(folder.Path("game.scl"), c.scl);
    MakeBlankDisk();

    const ProgramResult push = Push(folder.Path("game.scl"));
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    const std::size_t warning = Find(push.out, std::string("Внимание: ") + c.warning);
    EXPECT_NE(warning, std::string::npos) << push.out;
    EXPECT_LT(warning, Find(push.out, "Дорожка 0 (")) << push.out;

    // The sound SCL of the same files: the missing bytes zeros, its checksum right.
    auto sound = SclUnpadded(kGameScl, c.zeroFilled, false);
    sound.resize(sound.size() + c.zeroFilled, 0);
    const std::uint32_t sum = SclSum(sound);
    for (int shift = 0; shift < 32; shift += 8)
        sound.push_back(std::uint8_t(sum >> shift));

    ASSERT_EQ(Pull(folder.Path("back.trd")).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), LaidOut(sound, folder.Path("game.scl")));
    const ProgramResult pull = Pull(folder.Path("back.scl"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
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
    RowName());

} // namespace

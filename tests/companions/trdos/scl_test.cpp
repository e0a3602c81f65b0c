// SCL images: reading and refusing them, laying them out as a fresh TR-DOS disk, and back.
#include "catalogue.h"
#include "disk_files.h"
#include "file_bytes.h"
#include "file_contents.h"
#include "named_rows.h"
#include "scl_defects.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "trd_to_scl.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Three files of 2, 157 and 20 sectors, 179 in all. GAME and MUSIC take the default type, which
// the refusal texts show as C. Many offsets below are counted from these sizes.
const std::vector<DiskFile> kFiles{
    {.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2},
    {.name = "GAME", .param1 = 24576, .param2 = 40000, .sectors = 157},
    {.name = "MUSIC", .param1 = 49152, .param2 = 5000, .sectors = 20}};

// Turns a refusal into an exception carrying ParseScl's reason, so a test that expects a sound
// image fails with that reason rather than with a bad variant access. Defects the parser forgives
// stay in the returned image.
SclImage Parsed(const std::vector<std::uint8_t>& bytes) {
    auto result = ParseScl(bytes);
    if (const auto* problem = std::get_if<SclProblem>(&result))
        throw std::runtime_error(problem->reason);
    return std::get<SclImage>(std::move(result));
}

// Does the same for a made SCL: a problem from TrdToScl throws with its reason, and otherwise the
// bytes are returned as a new vector.
std::vector<std::uint8_t> Scl(const std::variant<std::vector<std::uint8_t>, SclProblem>& made) {
    if (const auto* problem = std::get_if<SclProblem>(&made))
        throw std::runtime_error(problem->reason);
    return std::get<std::vector<std::uint8_t>>(made);
}

// Pads with spaces, so Label("") is all spaces and Label("DEMO") ends in four of them. The text is
// copied without its terminating zero.
DiskLabel Label(const char* text) {
    DiskLabel label;
    label.fill(' ');
    std::copy_n(text, std::strlen(text), label.begin());
    return label;
}

// Reads the catalogue from the image's first track with every sector marked as read, as for a disk
// that was read without errors.
CatalogueReading WholeTrack0(const std::vector<std::uint8_t>& trd) {
    return ReadCatalogue(std::span(trd).first<kTrackSize>(), SectorsRead().set());
}

// --- Reading ----------------------------------------------------------------------------------

TEST(SclReading, GivesEachFilesHeaderAndSectors) {
    const SclImage image = Parsed(SclWithFiles(kFiles));
    ASSERT_EQ(image.files.size(), 3u);
    EXPECT_EQ(ShownName(image.files[0].header), "boot.B");
    EXPECT_EQ(image.files[0].header.param1, 300);
    EXPECT_EQ(image.files[0].header.param2, 280);
    EXPECT_EQ(image.files[1].header.param1, 24576);
    EXPECT_EQ(image.files[2].header.sectors, 20);
    EXPECT_EQ(image.files[2].contents.size(), 20u * 256);
    // File 2's first byte, and the last byte of its sector 19 (SclWithFiles' pattern).
    EXPECT_EQ(image.files[2].contents.front(), std::uint8_t(2 * 31));
    // 62 + 133 + 255 = 450, which the uint8_t cast wraps to 194. The pattern depends on file,
    // sector and position, so a sector read from the wrong place would give another value.
    EXPECT_EQ(image.files[2].contents.back(), std::uint8_t(2 * 31 + 19 * 7 + 255));
    // Encoding the parsed image gives back the very bytes that were read, checksum included, so
    // reading loses nothing.
    EXPECT_EQ(EncodeScl(image), SclWithFiles(kFiles));
    // The streamed front() is evaluated only when the expectation fails, that is, only when
    // defects is not empty.
    EXPECT_TRUE(image.defects.empty()) << image.defects.front();
}

TEST(SclReading, TheSignatureTellsAnSclFromATrd) {
    EXPECT_TRUE(HasSclSignature(SclWithFiles({})));
    EXPECT_FALSE(HasSclSignature(TrdWithFiles({})));
    // These three bytes begin the signature, yet they are still not an SCL: the check needs the
    // whole signature, and a matching prefix is not enough.
    const std::vector<std::uint8_t> shortFile{'S', 'I', 'N'};
    EXPECT_FALSE(HasSclSignature(shortFile));
}

// Adds to one byte with wrap-around in uint8_t. at() throws for an offset past the end.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t at, int by) {
    bytes.at(at) = std::uint8_t(bytes.at(at) + by);
    return bytes;
}

// Makes count identical entries named PART with the given sectors, every other field defaulted.
// The refusals use 129 entries to exceed the catalogue and 213 sectors each to exceed the disk.
std::vector<DiskFile> Files(int count, int sectors) {
    return std::vector<DiskFile>(std::size_t(count), DiskFile{.name = "PART", .sectors = sectors});
}

// reasonPart is searched for as a substring of the reason, so a row need only name the part it
// cares about.
struct RefusalCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reasonPart;
};

class SclRefusals : public testing::TestWithParam<Named<RefusalCase>> {};

TEST_P(SclRefusals, SayWhatIsWrong) {
    const auto result = ParseScl(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<SclProblem>(result));
    EXPECT_NE(std::get<SclProblem>(result).reason.find(GetParam().reasonPart), std::string::npos)
        << std::get<SclProblem>(result).reason;
}

// 8 signature bytes and 1 file-count byte come before the 14-byte headers. With kFiles' three
// headers the data starts at 51, the figure the CutInTheHeaders refusal quotes.
const std::size_t kDataStart = 9 + 3 * 14;
// 51 + 179 × 256 + 4 checksum bytes = 45879.
const std::size_t kSclSize = SclWithFiles(kFiles).size();

// CutInTheSecondFile ends 1000 bytes into GAME, after boot's 512. MoreSectorsThanTheDiskHolds asks
// for 12 × 213 = 2556 sectors, against 159 file tracks × 16 = 2544. A last file short by 256 or
// more bytes has lost a whole sector and is refused; shorter gaps are forgiven further down.
INSTANTIATE_TEST_SUITE_P(
    Table, SclRefusals,
    testing::Values(
        RefusalCase{"ATrdImage", TrdWithFiles({}), "нет подписи SINCLAIR"},
        RefusalCase{"SignatureOnly", Cut(SclWithFiles(kFiles), 8), "обрезан: для числа файлов"},
        RefusalCase{"CutInTheHeaders", Cut(SclWithFiles(kFiles), 30),
                    "для каталога из 3 файлов нужно 51 байт, а в файле 30"},
        RefusalCase{"CutInTheSecondFile", Cut(SclWithFiles(kFiles), kDataStart + 2 * 256 + 1000),
                    "для файла GAME.C (2-го из 3)"},
        // A last file short of more than its last sector is cut, not unpadded.
        RefusalCase{"LastFileShortByAWholeSector", SclUnpadded(SclWithFiles(kFiles), 256, false),
                    "для файла MUSIC.C (3-го из 3)"},
        RefusalCase{"LastFileShortByMoreThanASectorWithItsChecksum",
                    SclUnpadded(SclWithFiles(kFiles), 300, true), "для файла MUSIC.C (3-го из 3)"},
        // Only the last file may be unpadded: an earlier one short shifts every file after it.
        RefusalCase{"ShortFileBeforeTheLast",
                    SclUnpadded(SclWithFiles({kFiles[0], kFiles[1], {.name = "EMPTY", .sectors = 0}}),
                                40, false),
                    "для файла GAME.C (2-го из 3)"},
        RefusalCase{"MoreFilesThanTheCatalogueHolds", SclWithFiles(Files(129, 0)),
                    "файлов 129, а в каталог TR-DOS помещается 128"},
        RefusalCase{"MoreSectorsThanTheDiskHolds", SclWithFiles(Files(12, 213)),
                    "занимают секторов 2556, а на диске 80 × 2 для файлов их 2544"}),
    RowName());

// --- SCLs as archives hold them: written, with a word for each defect -----------------------

struct ForgivenCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<const char*> defects; // a part of each, in order
    std::size_t zeroFilled = 0;       // the sound files' last bytes that read as zeros
};

class SclForgiven : public testing::TestWithParam<Named<ForgivenCase>> {};

TEST_P(SclForgiven, GivesTheFilesAndNamesEachDefect) {
    const ForgivenCase& c = GetParam();
    const SclImage image = Parsed(c.bytes);
    // PrintToString lists every defect found, so a wrong count shows what was reported.
    ASSERT_EQ(image.defects.size(), c.defects.size()) << testing::PrintToString(image.defects);
    for (std::size_t i = 0; i < c.defects.size(); ++i)
        EXPECT_NE(image.defects[i].find(c.defects[i]), std::string::npos) << image.defects[i];

    // The files as in the file read, headers and data, and the missing bytes as zeros.
    SclImage sound = Parsed(SclWithFiles(kFiles));
    // The expected last file is the sound one with its final zeroFilled bytes set to zero. For
    // LastFileUnpadded that is the last 40 of MUSIC's 5120 bytes.
    std::vector<std::uint8_t>& last = sound.files.back().contents;
    std::fill(last.end() - std::ptrdiff_t(c.zeroFilled), last.end(), std::uint8_t{0});
    // Every header and all contents must match, so forgiving a defect may not shift or alter any
    // file.
    ASSERT_EQ(image.files.size(), sound.files.size());
    for (std::size_t i = 0; i < sound.files.size(); ++i) {
        EXPECT_EQ(image.files[i].header, sound.files[i].header) << i;
        EXPECT_EQ(image.files[i].contents, sound.files[i].contents) << i;
    }
}

const std::vector<std::uint8_t> kSound = SclWithFiles(kFiles);

// Cut past the end lengthens the image. kSclSize + 2 leaves two bytes after the checksum, and a
// wrong checksum cut to kSclSize + 3 leaves 4 + 3 = 7 bytes after the files. kSclSize - 1 keeps 3
// of the 4 checksum bytes. A last file short by 255 bytes keeps one byte of its final sector.
INSTANTIATE_TEST_SUITE_P(
    Table, SclForgiven,
    testing::Values(
        ForgivenCase{"NoChecksum", SclWithoutChecksum(kSound), {"контрольной суммы нет"}},
        ForgivenCase{"ChecksumCutShort",
                     Cut(kSound, kSclSize - 1),
                     {"контрольная сумма образа SCL обрезана (3 из 4 байт)"}},
        ForgivenCase{"WrongChecksum",
                     SclWithWrongChecksum(kSound),
                     {"контрольная сумма образа SCL не сходится (записана 0x"}},
        ForgivenCase{"ChecksumTwice",
                     SclWithChecksumTwice(kSound),
                     {"контрольная сумма образа SCL записана дважды"}},
        ForgivenCase{"WrongChecksumTwice",
                     SclWithChecksumTwice(SclWithWrongChecksum(kSound)),
                     {"не сходится", "записана дважды"}},
        ForgivenCase{"BytesAfterTheChecksum",
                     Cut(kSound, kSclSize + 2),
                     {"после контрольной суммы образа SCL ещё 2 байта"}},
        // Hundreds of kilobytes more than any disk holds: the header says where the files end.
        ForgivenCase{"JunkAfterTheChecksum",
                     SclFollowedByJunk(kSound, 700000, 1),
                     {"после контрольной суммы образа SCL ещё 700000 байт: они не нужны и "
                      "пропущены"}},
        ForgivenCase{"JunkAfterFilesWithoutAChecksum",
                     SclFollowedByJunk(SclWithoutChecksum(kSound), 700000, 2),
                     {"после файлов образа SCL ещё 700000 байт, и первые 4 из них — не "
                      "контрольная сумма (записано 0x"}},
        ForgivenCase{"WrongChecksumWithBytesAfterIt",
                     Cut(SclWithWrongChecksum(kSound), kSclSize + 3),
                     {"после файлов образа SCL ещё 7 байт, и первые 4 из них — не контрольная "
                      "сумма"}},
        ForgivenCase{"LastFileUnpadded",
                     SclUnpadded(kSound, 40, false),
                     {"последний файл образа SCL MUSIC.C короче своих секторов на 40 байт",
                      "контрольной суммы нет"},
                     40},
        ForgivenCase{"LastFileUnpaddedWithItsChecksum",
                     SclUnpadded(kSound, 40, true),
                     {"MUSIC.C короче своих секторов на 40 байт"},
                     40},
        ForgivenCase{"LastFileHasOneByteOfItsLastSector",
                     SclUnpadded(kSound, 255, false),
                     {"на 255 байт", "контрольной суммы нет"},
                     255},
        ForgivenCase{"LastFileOneByteShort", SclUnpadded(kSound, 1, true), {"на 1 байт "}, 1}),
    RowName());

// A file read only in part (the start holds every file a disk can, and the checksum): what
// follows is counted by the file's size, not by what was read.
TEST(SclForgiven, BytesAfterTheChecksumAreCountedInTheWholeFile) {
    // A sound SCL followed by 5000 bytes of junk.
    const auto bytes = SclFollowedByJunk(kSound, 5000, 3);
    // Only the SCL and the first 100 junk bytes are handed to the parser; the whole length is
    // passed separately.
    const std::span read = std::span(bytes).first(kSclSize + 100);
    const auto result = ParseScl(read, bytes.size());
    ASSERT_TRUE(std::holds_alternative<SclImage>(result));
    const SclImage& image = std::get<SclImage>(result);
    ASSERT_EQ(image.defects.size(), 1u) << testing::PrintToString(image.defects);
    // The reported count comes from bytes.size() (5000 extra bytes), not from the 100 bytes that
    // were read.
    EXPECT_NE(image.defects[0].find("ещё 5000 байт"), std::string::npos) << image.defects[0];
    // The last file comes back whole, so the part read held everything the files need.
    EXPECT_EQ(image.files.back().contents, Parsed(kSound).files.back().contents);
}

// --- Telling an SCL by its own length ----------------------------------------------------------

struct ConfirmedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool confirmed;                      // the checksum where the header puts it
    std::optional<std::size_t> byHeader; // the length the header gives
};

class SclOwnLength : public testing::TestWithParam<Named<ConfirmedCase>> {};

TEST_P(SclOwnLength, IsConfirmedOnlyByTheChecksumWhereTheHeaderPutsIt) {
    EXPECT_EQ(SclChecksumConfirms(GetParam().bytes), GetParam().confirmed);
    EXPECT_EQ(SclLengthByHeader(GetParam().bytes), GetParam().byHeader);
}

// A .trd whose first file is called SINCLAIR begins as an SCL does; its "header" is its
// catalogue read 14 bytes at a time, its "file count" the first file's type.
const std::vector<std::uint8_t> kSinclairTrd = TrdWithFiles(
    {.files = {{.name = "SINCLAIR", .type = 'B', .param1 = 200, .param2 = 180, .sectors = 1},
               {.name = "GAME", .sectors = 40}}});

// The unpadded row still gives kSclSize, because the length comes from the header's sector counts
// and not from the bytes present. A cut at 30 bytes cannot hold the 51 bytes of headers, so it
// gives no length.
INSTANTIATE_TEST_SUITE_P(
    Table, SclOwnLength,
    testing::Values(ConfirmedCase{"Sound", kSound, true, kSclSize},
                    ConfirmedCase{"JunkAfterTheChecksum", SclFollowedByJunk(kSound, 700000, 4),
                                  true, kSclSize},
                    ConfirmedCase{"LastFileUnpaddedWithItsChecksum", SclUnpadded(kSound, 40, true),
                                  true, kSclSize},
                    ConfirmedCase{"NoChecksum", SclWithoutChecksum(kSound), false, kSclSize},
                    ConfirmedCase{"WrongChecksum", SclWithWrongChecksum(kSound), false, kSclSize},
                    ConfirmedCase{"CutInTheHeaders", Cut(kSound, 30), false, std::nullopt},
                    ConfirmedCase{"TrdWhoseFirstFileIsSinclair", kSinclairTrd, false,
                                  [] {
                                      // 'B' files, the last byte of each 14 their sectors.
                                      std::size_t length = 9 + 66 * 14 + 4;
                                      // The TRD's type byte 'B' (66) is read as a file count, so
                                      // 66 pseudo-headers of 14 bytes are walked. They run across
                                      // the 16-byte catalogue entries, and 9 + 66 × 14 + 4 = 937
                                      // bytes come before their sectors.
                                      for (std::size_t header = 0; header < 66; ++header)
                                          length +=
                                              std::size_t(kSinclairTrd[9 + header * 14 + 13]) * 256;
                                      return length;
                                  }()}),
    RowName());

// A header byte changed (GAME's length) is only found by the checksum: the header is then as
// the file has it.
TEST(SclForgiven, AChangedHeaderByteIsTheFilesOwn) {
    // Offset 9 + 14 + 11 is the low byte of GAME's param2 (8 name, 1 type and 2 param1 bytes
    // precede it in the header). 40000 is 0x9C40, and adding 1 gives 0x9C41 = 40001 with no carry.
    const SclImage image = Parsed(Changed(kSound, 9 + 14 + 11, 1));
    ASSERT_EQ(image.defects.size(), 1u);
    // Only the checksum notices the change, and the parser keeps the header as read instead of
    // refusing the image.
    EXPECT_NE(image.defects[0].find("не сходится"), std::string::npos);
    EXPECT_EQ(image.files[1].header.param2, 40001);
}

// --- Laying out on a fresh disk -------------------------------------------------------------

TEST(SclToTrd, LaysTheFilesOutFromTrackOneAsAFreshTrDosDisk) {
    const auto trd = SclToTrd(Parsed(SclWithFiles(kFiles)), Label("DEMO"));
    // 160 tracks × 16 sectors × 256 bytes: the image has its full size although the files take
    // only 179 sectors.
    ASSERT_EQ(trd.size(), 655360u);

    // Catalogue entries: the SCL header, then first sector and track.
    const std::vector<std::uint8_t> firstEntry{'b', 'o', 'o', 't', ' ', ' ', ' ', ' ',
                                               'B', 44,  1,   24,  1,   2,   0,   1};
    EXPECT_TRUE(std::equal(firstEntry.begin(), firstEntry.end(), trd.begin()));
    // Sector bytes here count from 0: boot takes sectors 0 and 1 of track 1, so GAME starts at
    // sector 2.
    EXPECT_EQ(trd[16 + 14], 2); // GAME: track 1 sector 2
    EXPECT_EQ(trd[16 + 15], 1);
    EXPECT_EQ(trd[32 + 14], 15); // MUSIC: 16 + 2 + 157 = 175 = track 10 sector 15
    EXPECT_EQ(trd[32 + 15], 10);
    // Bytes 48 to 0x800 hold the unused entries of the 8 catalogue sectors and must be zero.
    EXPECT_TRUE(std::all_of(trd.begin() + 48, trd.begin() + 0x800, [](auto b) { return b == 0; }));

    // The info sector, byte by byte.
    std::array<std::uint8_t, 256> info{};
    // The first free disk sector is 16 + 179 = 195; 195 % 16 = 3 and 195 / 16 = 12, which gives
    // sector 3 of track 12.
    info[0xE1] = (175 + 20) % 16;
    info[0xE2] = (175 + 20) / 16;
    info[0xE3] = 0x16;
    // The file count.
    info[0xE4] = 3;
    // Free sectors are 2560 - 195 = 2365 = 0x093D, stored low byte first.
    info[0xE5] = std::uint8_t(2560 - 195);
    info[0xE6] = std::uint8_t((2560 - 195) >> 8);
    info[0xE7] = 0x10;
    // Nine spaces at 0xEA and the label, padded to eight characters, at 0xF5. Every other info
    // byte stays zero.
    std::fill_n(&info[0xEA], 9, ' ');
    std::copy_n("DEMO    ", 8, &info[0xF5]);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), trd.begin() + 0x800));
    // The rest of track 0, from its tenth sector on, stays zero as after a fresh FORMAT.
    EXPECT_TRUE(
        std::all_of(trd.begin() + 0x900, trd.begin() + 0x1000, [](auto b) { return b == 0; }));

    // The files' sectors, one after another, then nothing.
    const auto scl = SclWithFiles(kFiles);
    // The files' data, without the checksum, lies in SCL order with no gaps from 0x1000, the start
    // of track 1.
    EXPECT_TRUE(std::equal(scl.begin() + kDataStart, scl.end() - 4, trd.begin() + 0x1000));
    // Nothing is written past the 195th sector.
    EXPECT_TRUE(std::all_of(trd.begin() + 195 * 256, trd.end(), [](auto b) { return b == 0; }));
}

TEST(SclToTrd, AFullDiskEndsWithTheFreeSpacePointerPastTheLastTrack) {
    // 127 × 20 = 2540, so LAST gets 4 sectors and all 2544 file sectors of the disk are used.
    auto files = Files(127, 20);
    files.push_back({.name = "LAST", .sectors = 2544 - 127 * 20});
    const auto trd = SclToTrd(Parsed(SclWithFiles(files)), Label("FULL"));
    const Catalogue catalogue = std::get<Catalogue>(WholeTrack0(trd));
    ASSERT_EQ(catalogue.entries.size(), 128u);
    // Track 0's 16 sectors plus 2544 make 2560, the disk's whole sector count.
    EXPECT_EQ(catalogue.entries.back().EndDiskSector(), 2560);
    EXPECT_EQ(catalogue.info->freeSectors, 0);
    // Track 160 sector 0 lies one past the last track, 159.
    EXPECT_EQ(catalogue.info->firstFreeTrack, 160);
    EXPECT_EQ(catalogue.info->firstFreeSector, 0);
}

TEST(SclToTrd, RefusesFilesThatDontFitWhenHandedThemDirectly) {
    SclImage image;
    // 13 × 200 = 2600 sectors is more than 2544. ParseScl refuses such a file, so the image is
    // built by hand to reach SclToTrd's own check.
    image.files.assign(13, SclFile{{}, std::vector<std::uint8_t>(200 * 256)});
    for (SclFile& file : image.files)
        file.header.sectors = 200;
    EXPECT_THROW(SclToTrd(image, Label("")), std::length_error);
}

// --- Round trips ------------------------------------------------------------------------------

TEST(SclRoundTrip, SclToTrdAndBackGivesTheSameBytes) {
    // 128 files of 19 sectors fill the catalogue and take 2432 of the 2544 sectors.
    for (const auto& files : {std::vector<DiskFile>{}, kFiles, Files(128, 19)}) {
        const auto scl = SclWithFiles(files);
        const auto trd = SclToTrd(Parsed(scl), Label("X"));
        // The SCL made back from the disk must equal the SCL that was read, byte for byte,
        // checksum included.
        EXPECT_EQ(Scl(TrdToScl(WholeTrack0(trd), trd)), scl) << files.size() << " files";
    }
}

TEST(SclRoundTrip, TrdToSclAndBackKeepsTheLiveFilesInOrder) {
    // Files out of disk order, a deleted one between them, and a gap before the last.
    const auto original = TrdWithFiles(
        {.files = {{.name = "FIRST", .type = 'B', .param1 = 700, .param2 = 650, .sectors = 3},
                   {.name = "DELETED", .sectors = 5, .deleted = true},
                   {.name = "HIGH", .param1 = 1, .param2 = 2, .sectors = 9, .at = 900},
                   {.name = "LOW", .type = 'D', .param2 = 300, .sectors = 2, .at = 40}}});
    const Catalogue before = std::get<Catalogue>(WholeTrack0(original));
    const auto scl = Scl(TrdToScl(before, original));
    const auto trd = SclToTrd(Parsed(scl), Label("COPY"));
    const Catalogue after = std::get<Catalogue>(WholeTrack0(trd));

    ASSERT_EQ(after.entries.size(), 3u);
    // index walks the new entries, while deleted old ones are skipped, so the i-th live file is
    // compared with the i-th laid-out one.
    std::size_t index = 0;
    for (const CatalogueEntry& was : before.entries) {
        if (was.Deleted())
            continue;
        const CatalogueEntry& now = after.entries[index++];
        EXPECT_EQ(now.name, was.name);
        EXPECT_EQ(now.type, was.type);
        EXPECT_EQ(now.param1, was.param1);
        EXPECT_EQ(now.param2, was.param2);
        EXPECT_EQ(now.sectors, was.sectors);
        EXPECT_EQ(FileContents(now, trd), FileContents(was, original)) << ShownName(was);
    }
    EXPECT_EQ(after.info->fileCount, 3);
    EXPECT_EQ(after.info->deletedCount, 0);
    // 3 + 9 + 2 = 14 sectors are packed from track 1, so the gap before HIGH and the deleted
    // file's 5 sectors become free space.
    EXPECT_EQ(after.info->freeSectors, 2544 - 14);
}

// --- Where a disk's sector lands in its SCL ----------------------------------------------------

// Every sector the SCL keeps is found where TrdToScl put its bytes (each test sector holds a
// pattern of its file and position, so a sector out of place shows); the others are nowhere.
TEST(SclOffsetOf, NamesWhereTrdToSclPutEachSectorAndNothingForTheRest) {
    // Files out of disk order, a deleted one between them, and two live files sharing sectors.
    const auto trd = TrdWithFiles({.files = {{.name = "FIRST", .sectors = 3},
                                             {.name = "DELETED", .sectors = 5, .deleted = true},
                                             {.name = "HIGH", .sectors = 9, .at = 900},
                                             {.name = "LOW", .sectors = 2, .at = 40},
                                             {.name = "OVERLAP", .sectors = 4, .at = 906}}});
    const Catalogue catalogue = std::get<Catalogue>(WholeTrack0(trd));
    const auto scl = Scl(TrdToScl(catalogue, trd));

    int kept = 0;
    // Every disk sector is tried, track 0 included. diskSector / 16 is the track and the sector
    // number counts from 1, so disk sector 16 is {1, 1}.
    for (int diskSector = 0; diskSector < int(trd.size() / kSectorSize); ++diskSector) {
        const SectorAddress address{diskSector / kSectorsPerTrack,
                                    diskSector % kSectorsPerTrack + 1};
        const auto offset = SclOffsetOf(catalogue, address);
        if (!offset)
            continue;
        ++kept;
        // Each offset must leave room for a whole sector inside the SCL.
        ASSERT_LE(*offset + kSectorSize, scl.size()) << diskSector;
        const auto sector =
            std::span(trd).subspan(std::size_t(diskSector) * kSectorSize, kSectorSize);
        // Contents are compared, not offsets. The sectors HIGH and OVERLAP share were copied from
        // one disk sector, so either copy matches.
        EXPECT_TRUE(std::ranges::equal(std::span(scl).subspan(*offset, kSectorSize), sector))
            << "disk sector " << diskSector;
    }
    // FIRST, LOW, HIGH, and OVERLAP's one sector past HIGH: the deleted file, the free space and
    // track 0 are not in the SCL.
    EXPECT_EQ(kept, 3 + 2 + 9 + 1);
    // There are four live files, so FIRST's data starts after four headers.
    EXPECT_EQ(SclOffsetOf(catalogue, {1, 1}), SclFilesOffset(4)) << "FIRST's first sector";
    // {1, 4} is disk sector 19, the deleted file's first sector after FIRST's 16 to 18.
    EXPECT_EQ(SclOffsetOf(catalogue, {1, 4}), std::nullopt) << "the deleted file";
    EXPECT_EQ(SclOffsetOf(catalogue, {0, 1}), std::nullopt) << "the catalogue";
}

// --- Refusing to make an SCL --------------------------------------------------------------------

TEST(TrdToScl, RefusesAnUnreadableCatalogueWithAHintToUseTrd) {
    const auto trd = TrdWithFiles({.files = {{.name = "A"}}});
    SectorsRead read;
    // Every sector is marked read except position 0, which makes the catalogue unreadable.
    read.set();
    read.reset(0);
    const auto made = TrdToScl(ReadCatalogue(std::span(trd).first<kTrackSize>(), read), trd);
    ASSERT_TRUE(std::holds_alternative<SclProblem>(made));
    const std::string& reason = std::get<SclProblem>(made).reason;
    EXPECT_NE(reason.find("каталог не прочитан"), std::string::npos) << reason;
    EXPECT_NE(reason.find("сохраните диск в образ .trd"), std::string::npos) << reason;
}

TEST(TrdToScl, RefusesAFileThatRunsPastTheEndOfTheImage) {
    const auto trd =
        TrdWithFiles({.files = {{.name = "OK"}, {.name = "LONG", .sectors = 30, .at = 2540}}});
    const auto made = TrdToScl(WholeTrack0(trd), trd);
    ASSERT_TRUE(std::holds_alternative<SclProblem>(made));
    EXPECT_NE(std::get<SclProblem>(made).reason.find("файл LONG.C выходит за конец диска"),
              std::string::npos);
}

TEST(TrdToScl, LeavesDeletedFilesOut) {
    const auto trd = TrdWithFiles({.files = {{.name = "GONE", .sectors = 4, .deleted = true},
                                        {.name = "KEPT", .sectors = 2}}});
    const SclImage image = Parsed(Scl(TrdToScl(WholeTrack0(trd), trd)));
    ASSERT_EQ(image.files.size(), 1u);
    EXPECT_EQ(ShownName(image.files[0].header), "KEPT.C");
    // GONE takes disk sectors 16 to 19, so KEPT's two sectors are 20 and 21. The deleted file
    // keeps its place on disk and is only left out of the SCL.
    EXPECT_EQ(image.files[0].contents,
              std::vector<std::uint8_t>(trd.begin() + 20 * 256, trd.begin() + 22 * 256));
}

} // namespace

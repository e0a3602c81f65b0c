// The image a push writes, as archives hold them: which format a file is taken for, what its
// size tells when its type byte doesn't, and what is refused.
#include "copy_failure.h"
#include "disk_files.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scl_defects.h"
#include "scratch_folder.h"
#include "test_disk.h"
#include "trd_image_file.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A disk whose first file is called SINCLAIR: its first eight bytes are an SCL's signature.
const DiskFiles kSinclairDisk{
    .files = {{.name = "SINCLAIR", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2},
              {.name = "GAME", .param1 = 24576, .sectors = 60}},
    .label = "SINCLAIR"};

std::vector<std::uint8_t> SinclairTrd(const DiskGeometry& geometry, std::uint8_t type) {
    DiskFiles disk = kSinclairDisk;
    disk.geometry = geometry;
    disk.diskType = type;
    return TrdWithFiles(disk);
}

// An SCL whose bytes at the info sector's place say "TR-DOS, 80 x 2", padded with junk to the
// size of a whole .trd: its checksum still tells it is an SCL.
std::vector<std::uint8_t> SclLookingLikeATrd() {
    auto scl = SclWithFiles({{.name = "DATA", .sectors = 12}});
    scl[0x800 + 0xE3] = 0x16;
    scl[0x800 + 0xE7] = 0x10;
    const std::size_t filesEnd = scl.size() - 4;
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < filesEnd; ++at)
        sum += scl[at];
    for (int shift = 0; shift < 32; shift += 8)
        scl[filesEnd + std::size_t(shift / 8)] = std::uint8_t(sum >> shift);
    return SclFollowedByJunk(scl, 655360 - scl.size(), 7);
}

struct TakenCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool scl; // laid out from an SCL, else written as the .trd it is
    DiskGeometry geometry;
    int tracksHeld;
    const char* warning;      // a part of the one warning, or none
    const char* geometryFrom; // a part of why the size gives the geometry, or none
};

class TakenFor : public testing::TestWithParam<Named<TakenCase>> {};

TEST_P(TakenFor, TheFormatItsBytesTellAndSaysWhatItGuessed) {
    const TakenCase& c = GetParam();
    ScratchFolder folder;
    WriteFileBytes(folder.Path("image"), c.bytes);
    const TrdImageFile image(folder.Path("image"));

    EXPECT_EQ(image.LaidOutFromScl(), c.scl);
    EXPECT_EQ(image.Geometry(), c.geometry);
    EXPECT_EQ(image.TracksHeld(), c.tracksHeld);
    if (c.warning) {
        ASSERT_EQ(image.Warnings().size(), 1u) << testing::PrintToString(image.Warnings());
        EXPECT_NE(image.Warnings()[0].find(c.warning), std::string::npos) << image.Warnings()[0];
    } else {
        EXPECT_TRUE(image.Warnings().empty()) << testing::PrintToString(image.Warnings());
    }
    EXPECT_NE(image.GeometryProblem().find(c.geometryFrom ? c.geometryFrom : ""),
              std::string::npos);
    EXPECT_EQ(image.GeometryProblem().empty(), c.geometryFrom == nullptr)
        << image.GeometryProblem();
    if (!c.scl) {
        // Written as it is, byte for byte.
        std::array<std::uint8_t, kTrackSize> track{};
        for (int t = 0; t < c.tracksHeld; ++t) {
            image.ReadTrack(t, track);
            ASSERT_TRUE(std::equal(track.begin(), track.end(),
                                   c.bytes.begin() + std::ptrdiff_t(t) * kTrackSize))
                << "track " << t;
        }
    }
}

const char* const kTakenForTrd = "файл начинается с подписи SINCLAIR, как образ SCL, но по его "
                                 "заголовку SCL в файле должно быть ";

INSTANTIATE_TEST_SUITE_P(
    Table, TakenFor,
    testing::Values(
        TakenCase{"TrdWhoseFirstFileIsSinclair",
                  SinclairTrd({80, 2}, 0x16),
                  false,
                  {80, 2},
                  160,
                  kTakenForTrd,
                  nullptr},
        // Small enough that its "SCL header" fits: the reading it used to get, garbage.
        TakenCase{"ShortTrdWhoseFirstFileIsSinclair",
                  Cut(SinclairTrd({80, 2}, 0x16), 3 * kTrackSize),
                  false,
                  {80, 2},
                  3,
                  kTakenForTrd,
                  nullptr},
        TakenCase{"SingleSidedTrdWhoseFirstFileIsSinclair",
                  SinclairTrd({40, 1}, 0x19),
                  false,
                  {40, 1},
                  40,
                  kTakenForTrd,
                  nullptr},
        // Its type byte unknown, its size that of an 80 x 2 disk alone.
        TakenCase{"SinclairTrdOfTypeZero",
                  SinclairTrd({80, 2}, 0x00),
                  false,
                  {80, 2},
                  160,
                  kTakenForTrd,
                  "(байт 0xE3) = 0x00"},
        TakenCase{"TrdOfTypeZero",
                  TestImage({80, 2}, 0x00, 11),
                  false,
                  {80, 2},
                  160,
                  nullptr,
                  "тип диска в служебном секторе (байт 0xE3) = 0x00, а TR-DOS знает только "
                  "0x16..0x19"},
        TakenCase{"FortyTrackTrdOfAnUnknownType",
                  TestImage({40, 1}, 0x42, 12),
                  false,
                  {40, 1},
                  40,
                  nullptr,
                  "= 0x42"},
        TakenCase{"SclWithHundredsOfKilobytesOfJunk",
                  SclFollowedByJunk(SclWithFiles({{.name = "TINY", .sectors = 1}}), 600000, 13),
                  true,
                  {80, 2},
                  160,
                  "после контрольной суммы образа SCL ещё 600000 байт: они не нужны и пропущены",
                  nullptr},
        TakenCase{
            "SclWithoutChecksumWithJunk",
            SclFollowedByJunk(SclWithoutChecksum(SclWithFiles({{.name = "TINY"}})), 900000, 14),
            true,
            {80, 2},
            160,
            "после файлов образа SCL ещё 900000 байт",
            nullptr},
        TakenCase{"SclThatLooksLikeATrdButForItsChecksum",
                  SclLookingLikeATrd(),
                  true,
                  {80, 2},
                  160,
                  "после контрольной суммы образа SCL ещё ",
                  nullptr}),
    RowName());

struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
};

class Refused : public testing::TestWithParam<Named<RefusedCase>> {};

TEST_P(Refused, WithTheReasonAndExitCode3) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("image"), GetParam().bytes);
    try {
        TrdImageFile image(folder.Path("image"));
        FAIL() << "taken, with geometry " << image.Geometry().cylinders << " x "
               << image.Geometry().sides;
    } catch (const ImageFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find(GetParam().says), std::string::npos)
            << failure.what();
        EXPECT_EQ(failure.Code(), ExitCode::ImageProblem);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    testing::Values(
        RefusedCase{"TypeZeroOfAHalfDisk", TestImage({40, 2}, 0x00, 21),
                    "геометрию не узнать: столько занимает и диск 40 × 2, и диск 80 × 1. "
                    "Запишите в байт 0xE3 служебного сектора тип диска"},
        RefusedCase{"TypeZeroOfAShortImage", Cut(TestImage({80, 2}, 0x00, 22), 20 * kTrackSize),
                    "(81920 байт) геометрию не узнать: это не размер целого диска"},
        // No TR-DOS mark: no info sector, whatever the size.
        RefusedCase{"WithoutTheTrDosMark", TestImage({80, 2}, std::nullopt, 23),
                    "нет метки TR-DOS: байт 0xE7 = 0x55"},
        // Neither an SCL nor a .trd: taken for the SCL its signature says, and refused as one.
        RefusedCase{"SignatureAndNothingElse",
                    Cut(SclWithFiles({{.name = "CUT", .sectors = 9}}), 100), "образ SCL обрезан"}),
    RowName());

} // namespace

// The SCL layout beside an independent converter: Debian's scl2trd (fuse-emulator-utils).
#include "catalogue.h"
#include "child_program.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scl_defects.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "scratch_folder.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct Scl2trdCase {
    const char* name;
    std::vector<CatalogueEntry> headers; // firstSector and firstTrack unused
};

CatalogueEntry Header(const char* name, char type, std::uint16_t param1, std::uint16_t param2,
                      std::uint8_t sectors) {
    CatalogueEntry header;
    header.name.fill(' ');
    std::copy_n(name, std::strlen(name), header.name.begin());
    header.type = std::uint8_t(type);
    header.param1 = param1;
    header.param2 = param2;
    header.sectors = sectors;
    return header;
}

std::vector<CatalogueEntry> Parts(int count, std::uint8_t sectors) {
    std::vector<CatalogueEntry> headers;
    for (int i = 0; i < count; ++i)
        headers.push_back(Header(("PART" + std::to_string(i)).c_str(), 'C', std::uint16_t(i),
                                 std::uint16_t(sectors * 256), sectors));
    return headers;
}

std::vector<std::uint8_t> MakeScl(const std::vector<CatalogueEntry>& headers) {
    SclImage image;
    unsigned fill = 1;
    for (const CatalogueEntry& header : headers) {
        SclFile file{header, std::vector<std::uint8_t>(std::size_t(header.sectors) * 256)};
        for (std::uint8_t& byte : file.contents)
            byte = std::uint8_t(fill = fill * 1103515245u + 12345u);
        image.files.push_back(std::move(file));
    }
    return EncodeScl(image);
}

// scl2trd differs from a fresh TR-DOS FORMAT in two places, both outside the files and the
// catalogue: it always writes the label "Fuse" (we take the label from the file name), and it
// writes the two bytes "FU" at the start of track 0 sector 10, which TR-DOS leaves unused
// (zeros after FORMAT, as we leave it). Every other byte of the image must be the same as
// scl2trd's of `theirs` (the same SCL unless said otherwise).
void ExpectTheSameImageButForLabelAndItsMark(const std::vector<std::uint8_t>& scl,
                                             const std::vector<std::uint8_t>& theirsFrom) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.scl"), theirsFrom);
    const ProgramResult run =
        RunProgram(SCL2TRD, {folder.Path("in.scl"), folder.Path("theirs.trd")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto theirs = ReadFileBytes(folder.Path("theirs.trd"));

    const auto parsed = ParseScl(scl);
    ASSERT_TRUE(std::holds_alternative<SclImage>(parsed));
    DiskLabel label;
    std::copy_n("Fuse    ", 8, label.begin());
    auto ours = SclToTrd(std::get<SclImage>(parsed), label);
    ASSERT_EQ(ours.size(), theirs.size());

    // Field by field first, for a readable failure.
    const auto read = [](const std::vector<std::uint8_t>& trd) {
        return std::get<Catalogue>(
            ReadCatalogue(std::span(trd).first<kTrackSize>(), SectorsRead().set()));
    };
    const Catalogue our = read(ours);
    const Catalogue their = read(theirs);
    EXPECT_EQ(our.entries, their.entries);
    ASSERT_TRUE(our.info && their.info);
    EXPECT_EQ(*our.info, *their.info);

    // Then the whole image, with scl2trd's mark put into ours.
    ours[0x900] = 'F';
    ours[0x901] = 'U';
    for (std::size_t at = 0; at < ours.size(); ++at)
        ASSERT_EQ(ours[at], theirs[at]) << "first difference at offset " << at;
}

class AgainstScl2trd : public testing::TestWithParam<Named<Scl2trdCase>> {};

TEST_P(AgainstScl2trd, GivesTheSameImageButForLabelAndItsMark) {
    const auto scl = MakeScl(GetParam().headers);
    ExpectTheSameImageButForLabelAndItsMark(scl, scl);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgainstScl2trd,
    testing::Values(Scl2trdCase{"Empty", {}},
                    Scl2trdCase{
                        "OneOfEachType",
                        {Header("boot", 'B', 495, 360, 2), Header("SCREEN", 'C', 16384, 6912, 27),
                         Header("TABLE", 'D', 0, 300, 2), Header("LISTING", '#', 0x2000, 4096, 16),
                         Header("EMPTY", 'C', 0, 0, 0), Header("BIG", 'C', 24576, 65280, 255),
                         Header("x", 'Z', 1, 2, 1)}},
                    Scl2trdCase{"FullCatalogue", Parts(128, 19)},
                    Scl2trdCase{"FullDisk",
                                [] {
                                    auto headers = Parts(127, 20);
                                    headers.push_back(Header("LAST", 'C', 0, 1024, 4));
                                    return headers;
                                }()}),
    RowName());

// The checksum is none of scl2trd's business, nor are bytes after the files: it lays out what
// archives hold as it does a sound SCL, and so do we. An unpadded last file it refuses; padded with
// zeros, it gives what we give.
TEST(AgainstScl2trd, SclsAsArchivesHoldThemGiveTheSameImage) {
    const auto sound = MakeScl(Parts(5, 7));
    for (const auto& defective : {SclWithoutChecksum(sound), SclWithWrongChecksum(sound),
                                  SclWithChecksumTwice(sound), SclFollowedByJunk(sound, 400000, 8),
                                  SclFollowedByJunk(SclWithoutChecksum(sound), 400000, 9)}) {
        SCOPED_TRACE(defective.size());
        ExpectTheSameImageButForLabelAndItsMark(defective, defective);
    }
    auto zeroed = sound;
    std::fill(zeroed.end() - 4 - 100, zeroed.end() - 4, std::uint8_t{0});
    ExpectTheSameImageButForLabelAndItsMark(SclUnpadded(sound, 100, false), zeroed);
}

} // namespace

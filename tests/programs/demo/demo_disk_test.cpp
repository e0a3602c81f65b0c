// The demo disk `make run` puts in drive A without a floppy drive: made by the build's own
// generator, it pulls with its one unreadable sector inside a file, and takes a push.
#include "catalogue.h"
#include "catalogue_lines.h"
#include "child_program.h"
#include "companion_paths.h"
#include "file_bytes.h"
#include "scl_format.h"
#include "scratch_folder.h"
#include "sector_owner.h"
#include "test_disk.h"
#include "unread_sidecar.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Path of the build's demo disk generator, which takes the path of the disk file to write as its
// only argument.
const char* const kMakeDemoDisk = MAKE_DEMO_DISK_PATH;

// Runs the generator into the scratch folder. A failed run is reported without stopping, and the
// path is returned anyway so the pull that follows shows what went wrong.
std::string MakeDemoDisk(const ScratchFolder& folder) {
    const std::string disk = folder.Path("demo-disk.dsk");
    const ProgramResult made = RunProgram(kMakeDemoDisk, {disk});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return disk;
}

// Uses drive A, head 0 and rate 0, with TRDOS_DRIVE_A pointing drive A at the disk file. The
// image's extension decides its format: .trd in the first test, .scl in the second.
ProgramResult Pull(const std::string& disk, const std::string& image) {
    return RunProgram(kPullimg, {"A", "0", "0", image}, {{"TRDOS_DRIVE_A", disk}});
}

TEST(DemoDisk, PullsWithOneUnreadableSectorInsideAFileOfItsCatalogue) {
    ScratchFolder folder;
    const std::string disk = MakeDemoDisk(folder);

    const ProgramResult pull = Pull(disk, folder.Path("demo.trd"));

    // Exit code 4 comes with an image that was written although a sector stayed unreadable. The
    // output must count exactly one such sector and give a data CRC error as its reason.
    ASSERT_EQ(pull.exitCode, 4) << pull.out << pull.err;
    EXPECT_NE(pull.out.find("нечитаемых 1;"), std::string::npos) << pull.out;
    EXPECT_NE(pull.out.find("ошибка CRC данных"), std::string::npos) << pull.out;
    const auto image = ReadFileBytes(folder.Path("demo.trd"));
    // The catalogue is read from the image's first track alone, with every sector of it passed as
    // read, so nothing in it is taken for missing.
    const auto reading = ReadCatalogue(std::span(image).first<kTrackSize>(), SectorsRead().set());
    ASSERT_TRUE(std::holds_alternative<Catalogue>(reading));
    const Catalogue& catalogue = std::get<Catalogue>(reading);
    ASSERT_TRUE(catalogue.info);
    EXPECT_EQ(LabelText(catalogue.info->label), "KS DEMO");

    // One type letter per catalogue row checks order and types at once: two B files, two C, one D
    // and one #.
    std::string types;
    for (const CatalogueRow& row : CatalogueRows(catalogue, image))
        types += row.type;
    EXPECT_EQ(types, "BBCCD#");
    const auto rows = CatalogueRows(catalogue, image);
    EXPECT_EQ(rows.front().name, "hello.B");
    EXPECT_EQ(rows.front().autostartLine, 10);
    EXPECT_EQ(rows[1].autostartLine, std::nullopt) << "saved without LINE";

    // The pull lists the unreadable sector beside the image, which names it exactly.
    const auto list = ReadFileBytes(UnreadSidecarPath(folder.Path("demo.trd")));
    const auto parsed = ParseUnreadSidecar(std::string(list.begin(), list.end()));
    ASSERT_TRUE(std::holds_alternative<UnreadSidecar>(parsed));
    const auto& unread = std::get<UnreadSidecar>(parsed).sectors;
    ASSERT_EQ(unread.size(), 1u);
    // The sidecar's one entry gives a logical track and sector. OwnerOfSector finds the catalogue
    // file covering it, screen.C, and the position inside it, the fifth of its 27 sectors.
    const SectorOwner owner =
        OwnerOfSector(catalogue, {unread.front().logicalTrack, unread.front().sector});
    EXPECT_EQ(SectorOwnerText(owner), "файл screen.C (сектор 5 из 27)");
}

// An SCL keeps the files, zero-filled where a sector was lost, and no list for a second pass.
TEST(DemoDisk, PulledIntoSclGivesItsFilesAndNoListOfUnreadableSectors) {
    ScratchFolder folder;
    const std::string disk = MakeDemoDisk(folder);

    const ProgramResult pull = Pull(disk, folder.Path("demo.scl"));

    ASSERT_EQ(pull.exitCode, 4) << pull.out << pull.err;
    EXPECT_NE(pull.out.find("снимайте диск в образ .trd"), std::string::npos) << pull.out;
    // The lost sector is named where it sits in the SCL: after the 6 headers and the two
    // one-sector files before screen.C, its fifth sector.
    const std::size_t offset = SclFilesOffset(6) + (2 + 4) * kSectorSize;
    EXPECT_NE(pull.out.find("цилиндр 0, сторона 1, сектор 7, смещение в образе 0x0065D: ошибка "
                            "CRC данных — файл screen.C (сектор 5 из 27)"),
              std::string::npos)
        << pull.out;
    // 0x65D is 1629: 93 bytes of signature, count and six headers, then six sectors of 256 bytes,
    // which make 1536.
    EXPECT_EQ(offset, 0x65Du);
    // Only the disk and the SCL are left: no list of unreadable sectors and no temporary file.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"demo-disk.dsk", "demo.scl"}));
    const auto bytes = ReadFileBytes(folder.Path("demo.scl"));
    EXPECT_TRUE(std::all_of(bytes.begin() + std::ptrdiff_t(offset),
                            bytes.begin() + std::ptrdiff_t(offset + kSectorSize),
                            [](std::uint8_t byte) { return byte == 0; }));
    const auto scl = ParseScl(bytes);
    ASSERT_TRUE(std::holds_alternative<SclImage>(scl));
    std::vector<std::string> names;
    for (const SclFile& file : std::get<SclImage>(scl).files)
        names.push_back(ShownName(file.header));
    EXPECT_EQ(names, (std::vector<std::string>{"hello.B", "menu.B", "screen.C", "border.C",
                                               "scores.D", "notes.#"}));
    // screen.C is the third file. Bytes 1024 to 1279 of its contents are its fifth sector, the
    // same one found zeroed in the whole file above.
    const auto& screen = std::get<SclImage>(scl).files[2].contents;
    EXPECT_TRUE(std::all_of(screen.begin() + 4 * 256, screen.begin() + 5 * 256,
                            [](std::uint8_t byte) { return byte == 0; }))
        << "the lost sector reads as zeros";
}

TEST(DemoDisk, TakesAnImageWrittenOntoIt) {
    ScratchFolder folder;
    const std::string disk = MakeDemoDisk(folder);
    // An image of the default geometry, written onto the demo disk over its catalogue and its
    // unreadable sector.
    const auto trd = TestImage(kDefaultGeometry, 71);
    WriteFileBytes(folder.Path("in.trd"), trd);

    const ProgramResult push =
        RunProgram(kPushimg, {"A", "0", "0", folder.Path("in.trd")}, {{"TRDOS_DRIVE_A", disk}});
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;

    // A clean pull back, with exit 0 and the same bytes, shows that every sector was rewritten,
    // the demo's unreadable one included.
    ASSERT_EQ(Pull(disk, folder.Path("back.trd")).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

} // namespace

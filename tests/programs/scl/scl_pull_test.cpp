// SCL images made by pullimg.exe of a disk whose image name ends in .scl: the same files byte
// for byte, pushed back too; a disk no SCL can hold refused with the older .scl kept; and a
// target that is a link, as a .trd's.
#include "catalogue.h"
#include "disk_files.h"
#include "file_bytes.h"
#include "file_contents.h"
#include "game_scl.h"
#include "trd_to_scl.h"
#include "whole_program_test.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::size_t Find(const std::string& text, const std::string& part) {
    return text.find(part);
}

// --- pullimg.exe into .scl, and back: the same files, byte for byte --------------------------

const DiskFiles kFilesOfEachType{
    .files = {{.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2,
               .autostart = 10},
              {.name = "GAME", .param1 = 24576, .param2 = 40000, .sectors = 157},
              {.name = "OLD", .sectors = 5, .deleted = true},
              {.name = "SCORES", .type = 'D', .param2 = 500, .sectors = 2},
              {.name = "TEXT", .type = '#', .param2 = 700, .sectors = 3}},
    .label = "ROUNDTRP"};

std::vector<CatalogueEntry> FilesOf(const Catalogue& catalogue) {
    std::vector<CatalogueEntry> files;
    for (const CatalogueEntry& entry : catalogue.entries)
        if (!entry.Deleted())
            files.push_back(entry);
    return files;
}

class SclRoundTrip : public WholeProgramTest, public testing::WithParamInterface<const char*> {};

TEST_P(SclRoundTrip, PulledIntoSclAndPushedBackKeepsEveryFileByteForByte) {
    const auto trd = TrdWithFiles(kFilesOfEachType);
    MakeDisk({}, trd);
    const std::string scl = folder.Path(GetParam());

    const ProgramResult pull = Pull(scl);
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    const Catalogue original = CatalogueOf(trd);
    const auto expected = TrdToScl(original, trd);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(expected));
    EXPECT_EQ(ReadFileBytes(scl), std::get<std::vector<std::uint8_t>>(expected));
    std::vector<std::string> names{"disk.dsk", GetParam()};
    std::ranges::sort(names);
    EXPECT_EQ(folder.Names(), names) << "something was left behind";

    // Back onto a blank disk in the drive.
    MakeBlankDisk();
    const ProgramResult push = Push(scl);
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    ASSERT_EQ(Pull(folder.Path("back.trd")).exitCode, 0);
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
    EXPECT_EQ(written.DeletedFiles(), 0);
    ASSERT_TRUE(written.info);
    EXPECT_EQ(written.info->label, LabelFromFileName(scl));
}

// Any letter case of the extension makes an SCL.
INSTANTIATE_TEST_SUITE_P(Table, SclRoundTrip, testing::Values("disk.scl", "DISK.SCL", "Disk.Scl"),
                         [](const auto& info) {
                             return std::string(info.param).replace(4, 1, "_");
                         });

// --- pullimg.exe refuses a disk no SCL can hold, and keeps the older .scl --------------------

struct SclPullRefusalCase {
    const char* name;
    DiskFiles fixture;
    TestDisk disk{};
    std::vector<const char*> says;
    bool wholeDiskRead; // the refusal could only come once every track was read
};

class SclPullRefused : public WholeProgramTable<SclPullRefusalCase> {};

TEST_P(SclPullRefused, WithExitCode3AndTheOlderImageKept) {
    const SclPullRefusalCase& c = GetParam();
    MakeDisk(c.disk, TrdWithFiles(c.fixture));
    const auto older = SclWithFiles(kGameFiles);
    WriteFileBytes(folder.Path("disk.scl"), older);

    const ProgramResult pull = Pull(folder.Path("disk.scl"));

    EXPECT_EQ(pull.exitCode, 3) << pull.out << pull.err;
    for (const char* part : c.says)
        EXPECT_NE(Find(pull.err, part), std::string::npos) << part << "\n" << pull.err;
    EXPECT_NE(Find(pull.err, "Прежний файл образа не тронут."), std::string::npos) << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.scl")), older);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "disk.scl"}));
    EXPECT_EQ(Find(pull.out, "Дорожка 1 (") != std::string::npos, c.wholeDiskRead) << pull.out;
}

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
    RowName());

using SclTarget = WholeProgramTest;

// The SCL writer checks its target as the .trd writer does.
TEST_F(SclTarget, ThatIsALinkKeepsItsLinkAndTheImageGoesWhereItLeads) {
    namespace fs = std::filesystem;
    const auto trd = TrdWithFiles(kFilesOfEachType);
    MakeDisk({}, trd);
    fs::create_directory(folder.Path("images"));
    fs::create_symlink("images/real.scl", folder.Path("link.scl"));

    ASSERT_EQ(Pull(folder.Path("link.scl")).exitCode, 0);

    EXPECT_TRUE(fs::is_symlink(folder.Path("link.scl")));
    EXPECT_EQ(ReadFileBytes(folder.Path("images/real.scl")),
              std::get<std::vector<std::uint8_t>>(TrdToScl(CatalogueOf(trd), trd)));
}

} // namespace

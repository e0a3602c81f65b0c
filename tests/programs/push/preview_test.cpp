// pushimg.exe shows what it is about to write (label, files, the consistency checks' warnings)
// before the first track; warnings don't stop it.
#include "disk_files.h"
#include "file_bytes.h"
#include "whole_program_test.h"

#include <gtest/gtest.h>

namespace {

// These two files take 2 + 27 = 29 sectors, so the LabelAndFiles row expects 2544 − 29 = 2515 free
// sectors against the empty disk's 2544.
const std::vector<DiskFile> kTwoFiles{
    {.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2, .autostart = 10},
    {.name = "GAME", .param1 = 24576, .param2 = 6912, .sectors = 27}};

// One row of the preview table: the image to build and the lines the push must print before it
// writes.
struct PreviewCase {
    const char* name;
    DiskFiles disk;
    std::vector<const char*> shown; // in this order, all before the first track
    // Each warning must appear before the first track, but their order is not checked; when the
    // list is empty, the test instead demands that no warning is printed at all.
    std::vector<const char*> warnings{};
};

class PushPreview : public WholeProgramTable<PreviewCase> {};

TEST_P(PushPreview, ComesBeforeTheFirstTrackAndTheImageIsWrittenAnyway) {
    const PreviewCase& c = GetParam();
    const auto trd = TrdWithFiles(c.disk);
    WriteFileBytes(folder.Path("in.trd"), trd);
    // The drive's disk is made blank before the push, so what the pull returns can only come from
    // the push.
    MakeBlankDisk();

    const ProgramResult push = Push(folder.Path("in.trd"));

    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // The first track's progress line marks where the preview must have ended.
    const std::size_t firstTrack = push.out.find("Дорожка 0 (");
    ASSERT_NE(firstTrack, std::string::npos) << push.out;
    std::size_t from = 0;
    for (const char* part : c.shown) {
        // Each search starts where the previous part was found, so the parts must come in the
        // listed order; a missing part gives npos, which fails the check, and every later search
        // from npos fails too.
        from = push.out.find(part, from);
        EXPECT_LT(from, firstTrack) << part << "\n" << push.out;
    }
    for (const char* warning : c.warnings)
        EXPECT_LT(push.out.find(warning), firstTrack) << warning << "\n" << push.out;
    if (c.warnings.empty()) {
        EXPECT_EQ(push.out.find("Внимание"), std::string::npos) << push.out;
    }

    // Pulling back and comparing with the input shows the warnings stopped nothing: the disk holds
    // the image's bytes unchanged.
    const ProgramResult pull = Pull(folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushPreview,
    testing::Values(
        PreviewCase{.name = "LabelAndFiles",
                    .disk = {.files = kTwoFiles, .label = "MY GAMES"},
                    .shown = {"Записываемый образ:",
                              "Диск «MY GAMES»: файлов 2, удалённых 0, свободно секторов 2515.",
                              "  boot.B        300         2        1       1  строка 10",
                              "  GAME.C       6912        27        1       3  адрес 24576"}},
        PreviewCase{.name = "EmptyDiskWithoutLabel",
                    .disk = {.label = ""},
                    .shown = {"Диск без метки: файлов 0, удалённых 0, свободно секторов 2544."}},
        PreviewCase{.name = "InconsistentInfoSectorWarns",
                    .disk = {.files = kTwoFiles, .patches = {{kInfo + 0xE4, 5}}},
                    .shown = {"Диск «TESTDISK»: файлов 2"},
                    .warnings = {"Внимание: в служебном секторе записано файлов 5 (байт 0xE4), "
                                 "а в каталоге 2"}},
        PreviewCase{.name = "OverlappingFilesWarn",
                    .disk = {.files = {{.name = "ONE", .sectors = 10},
                                       {.name = "TWO", .sectors = 10, .at = 20}}},
                    .shown = {"  ONE.C", "  TWO.C"},
                    .warnings = {"Внимание: файл ONE.C и файл TWO.C занимают одни и те же "
                                 "сектора"}}),
    RowName());

using PushPreviewOfNoCatalogue = WholeProgramTest;

// A .trd of random bytes with a valid info sector: one verdict on its catalogue instead of a
// warning for every impossible entry, and its sectors written as they are.
TEST_F(PushPreviewOfNoCatalogue, GivesOneVerdictAndWritesTheSectorsAsTheyAre) {
    const auto trd = TestImage(kDefaultGeometry, 90);
    WriteFileBytes(folder.Path("in.trd"), trd);
    MakeBlankDisk();

    const ProgramResult push = Push(folder.Path("in.trd"));

    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    // The count of impossible entries depends on the bytes, so only the verdict's fixed start is
    // matched.
    const std::size_t verdict = push.out.find("Внимание: на дорожке 0 не каталог TR-DOS: "
                                              "невозможных записей ");
    EXPECT_LT(verdict, push.out.find("Дорожка 0 (")) << push.out;
    // Searching from just past the verdict's own start finds any further warning, so the verdict
    // must be the only one.
    EXPECT_EQ(push.out.find("Внимание", verdict + 1), std::string::npos) << push.out;
    // Said first, and nothing of the entries listed before it.
    EXPECT_EQ(push.out.substr(0, verdict),
              "Записываемый образ: на дорожке 0 не каталог TR-DOS, файлы не перечисляются; "
              "сектора запишутся как есть.\n")
        << push.out;

    const ProgramResult pull = Pull(folder.Path("back.trd"));
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), trd);
}

} // namespace

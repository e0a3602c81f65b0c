// pullimg.exe against EDSK stand-in drives made through libdsk.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "scratch_folder.h"
#include "unread_sidecar.h"
#include "whole_program_test.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using enum HeadConvention;

// One row of the pull table: the disk to build, the head and rate arguments passed as given, the
// exit code and output pieces expected, and an optional wider image; fields left out keep the
// defaults written here.
struct PullCase {
    const char* name;
    TestDisk disk{};
    std::optional<std::uint8_t> diskType{}; // none: no valid disk-info sector
    const char* head = "0";
    const char* rate = "0";
    int exitCode = 0;
    std::vector<std::string> outputParts{};
    // Used when the disk is formatted shorter than its type says: a 60x2 disk of type 0x16 expects
    // an 80-cylinder image.
    int imageCylinders = 0; // 0: as the disk
};

// Parameterised by PullCase; RowName turns each row's name into the test name.
class PullProgram : public WholeProgramTable<PullCase> {};

TEST_P(PullProgram, ImageMatchesTheDiskByteForByte) {
    const PullCase& c = GetParam();
    const auto trd = TestImage(c.disk.geometry, c.diskType, 21);
    MakeDisk(c.disk, trd);

    // The head and rate strings go to the program unchanged, so a row can ask for the wrong head
    // on purpose and expect a warning.
    const ProgramResult run = Pull(folder.Path("out.trd"), c.head, c.rate);

    // An assert, not an expect: with the wrong exit code the byte and sidecar checks below would
    // only add noise.
    ASSERT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    for (const std::string& part : c.outputParts) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    // Unreadable sectors are zero-filled; a disk shorter than its type is padded with zeros.
    std::vector<SectorPlace> unreadable = c.disk.crcErrors;
    // Sectors that were never found end up zero-filled, the same as those with CRC errors, so both
    // go into one list.
    unreadable.insert(unreadable.end(), c.disk.missing.begin(), c.disk.missing.end());
    std::vector<std::uint8_t> expected = WithZeroedSectors(trd, c.disk.geometry, unreadable);
    if (c.imageCylinders != 0) {
        // ShortDiskFullGeometryWritten: 60x2 disk read as 1920 sectors, image padded with zeros to
        // the 80x2 size of 2560 sectors.
        expected.resize(DiskGeometry{c.imageCylinders, c.disk.geometry.sides}.ImageSize(), 0);
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), expected);
    if (c.exitCode == 0) {
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "out.trd"}));
        return;
    }
    // The list beside the image names exactly the unreadable sectors, for this very image.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "out.trd", "out.trd.unread"}));
    // Any nonzero exit in this table means losses, so the .unread list must exist beside the
    // image.
    const auto text = ReadFileBytes(folder.Path("out.trd.unread"));
    const auto parsed = ParseUnreadSidecar(std::string(text.begin(), text.end()));
    // Asserted first, because std::get below would throw on the parse-failure alternative.
    ASSERT_TRUE(std::holds_alternative<UnreadSidecar>(parsed));
    const auto& sidecar = std::get<UnreadSidecar>(parsed);
    // Size and fingerprint are taken from the expected bytes, zeros and padding included, so the
    // list matches this exact image.
    EXPECT_EQ(sidecar.imageSize, expected.size());
    EXPECT_EQ(sidecar.imageFingerprint, ImageFingerprint(expected));
    // Geometry of the image as written, which may be wider than the disk.
    const DiskGeometry imageGeometry{c.imageCylinders != 0 ? c.imageCylinders
                                                           : c.disk.geometry.cylinders,
                                     c.disk.geometry.sides};
    // Tracks the image has but the disk lacks count as unreadable too; for the 60x2 disk padded to
    // 80x2 that is tracks 120 to 159, 40 tracks of 16 sectors, the 640 missing from 2560.
    for (int track = c.disk.geometry.Tracks(); track < imageGeometry.Tracks(); ++track) {
        // Turns the logical track number back into a cylinder and side in the image geometry.
        const TrackPosition beyond = PositionOfLogicalTrack(track, imageGeometry);
        for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
            unreadable.push_back({beyond.cylinder, beyond.side, sector});
        }
    }
    // The sidecar names sectors by logical track and sector, not by cylinder and side.
    std::vector<ImageSector> listed;
    for (const SectorPlace& s : unreadable) {
        listed.push_back({LogicalTrack({s.cylinder, s.side}, imageGeometry), s.sector});
    }
    // The list above is CRC errors, then missing sectors, then padding, in table order; sorting
    // makes the comparison ignore that order.
    std::ranges::sort(listed);
    EXPECT_EQ(sidecar.sectors, listed);
}

// Offsets in the expected output are track times 4096 plus sector times 256: cylinder 3, side 1 is
// track 7, 0x7000, and sector 5 adds 0x400, giving 0x07400; cylinder 79, side 1, sector 16 gives
// 0x9F000 plus 0xF00, 0x9FF00.
INSTANTIATE_TEST_SUITE_P(
    Table, PullProgram,
    testing::Values(
        PullCase{.name = "TrDos80DoubleSided",
                 .diskType = 0x16,
                 .outputParts = {"Тип диска 0x16: 80 цилиндров, 2 стороны",
                                 "Дорожка 159 (цилиндр 79, сторона 1): 16/16",
                                 "2560 секторов из 2560", "головка второй стороны 0 (TR-DOS)"}},
        PullCase{.name = "PcHeadDiskAskedTrDos",
                 .disk = {.convention = Pc, .interleave = Interleave::OneToOne},
                 .diskType = 0x16,
                 .outputParts = {"не головка 0 (TR-DOS), а 1 (MS-DOS)",
                                 "головка второй стороны 1 (MS-DOS)"}},
        PullCase{.name = "TrDosHeadDiskAskedPc",
                 .disk = {.interleave = Interleave::OneToOne},
                 .diskType = 0x16,
                 .head = "1",
                 .outputParts = {"не головка 1 (MS-DOS), а 0 (TR-DOS)"}},
        PullCase{.name = "Forty40DoubleSided",
                 .disk = {.geometry{40, 2}},
                 .diskType = 0x17,
                 .outputParts = {"Тип диска 0x17: 40 цилиндров, 2 стороны",
                                 "1280 секторов из 1280"}},
        PullCase{.name = "Eighty80SingleSided",
                 .disk = {.geometry{80, 1}},
                 .diskType = 0x18,
                 .outputParts = {"80 цилиндров, 1 сторона", "Дорожка 79 (цилиндр 79, сторона 0)",
                                 "не нужна (одна сторона)"}},
        // Formatted past the 80 cylinders its type says, for the space: read as far as it goes.
        PullCase{.name = "EightyThreeCylinders",
                 .disk = {.geometry{83, 2}},
                 .diskType = 0x16,
                 .outputParts = {"Тип диска 0x16: 80 цилиндров, 2 стороны, но диск размечен "
                                 "дальше: на диске 83 цилиндра",
                                 "Дорожка 165 (цилиндр 82, сторона 1): 16/16",
                                 "2656 секторов из 2656", "На диске 83 цилиндра, больше 80"}},
        PullCase{.name = "EightyFourCylindersOneSide",
                 .disk = {.geometry{84, 1}},
                 .diskType = 0x18,
                 .outputParts = {"на диске 84 цилиндра", "Дорожка 83 (цилиндр 83, сторона 0)"}},
        PullCase{.name = "Forty40SingleSided",
                 .disk = {.geometry{40, 1}},
                 .diskType = 0x19,
                 .outputParts = {"40 цилиндров, 1 сторона", "640 секторов из 640"}},
        PullCase{.name = "FortyTrackDiskIn80TrackDrive",
                 .disk = {.geometry{40, 2}, .fortyTracksInEighty = true},
                 .diskType = 0x17,
                 .outputParts = {"двойной шаг", "Дорожка 79 (цилиндр 39, сторона 1): 16/16"}},
        PullCase{.name = "NoInfoSectorReadsAs80x2",
                 .outputParts = {"Геометрия неизвестна (в служебном секторе",
                                 "читаю как 80 цилиндров, 2 стороны"}},
        PullCase{.name = "NoInfoSectorFortyTrackDiskIn80TrackDrive",
                 .disk = {.geometry{40, 2}, .fortyTracksInEighty = true},
                 .outputParts = {"Геометрия неизвестна", "двойной шаг", "1280 секторов из 1280"}},
        PullCase{.name = "HighDensityFoundFromAsked250",
                 .disk = {.rate = DataRate::Kbps500},
                 .diskType = 0x16,
                 .outputParts = {"На 250 кбит/с заголовков секторов нет; диск записан на 500 кбит/с",
                                 "Внимание: 500 кбит/с"}},
        PullCase{.name = "StandInAnswersAt300Too",
                 .diskType = 0x16,
                 .rate = "1",
                 .outputParts = {"Скорость 300 кбит/с."}},
        PullCase{.name = "CrcErrorZeroFilledAndListed",
                 .disk = {.crcErrors = {{3, 1, 5}}},
                 .diskType = 0x16,
                 .exitCode = 4,
                 .outputParts = {"Дорожка 7 (цилиндр 3, сторона 1): 15/16, попыток 7; сектор 5 "
                                 "ошибка CRC",
                                 "нечитаемых 1",
                                 "цилиндр 3, сторона 1, сектор 5, смещение в образе 0x07400: "
                                 "ошибка CRC данных"}},
        PullCase{.name = "MissingSectorZeroFilledAndListed",
                 .disk = {.convention = Pc, .interleave = Interleave::OneToOne,
                          .missing = {{79, 1, 16}}},
                 .diskType = 0x16,
                 .head = "1",
                 .exitCode = 4,
                 .outputParts = {"сектор 16 не найден", "цилиндр 79, сторона 1, сектор 16, "
                                                        "смещение в образе 0x9FF00: не найден"}},
        PullCase{.name = "ShortDiskFullGeometryWritten",
                 .disk = {.geometry{60, 2}},
                 .diskType = 0x16,
                 .exitCode = 4,
                 .outputParts = {"Готово с потерями", "1920 секторов из 2560"},
                 .imageCylinders = 80}),
    RowName());

// A pull only reads its stand-in: in place, with no copy of it made beside it, and the file
// left exactly as it was.
TEST(PullOfAStandIn, ReadsItInPlaceAndLeavesItAsItWas) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    ScratchFolder folder;
    fs::create_directory(folder.Path("disks"));
    const std::string disk = folder.Path("disks/disk.dsk");
    const auto trd = TestImage(kDefaultGeometry, 81);
    WriteEdskDisk(disk, {}, trd);
    // Bytes and modification time are taken before the run so that even rewriting the same bytes
    // would be caught.
    const auto before = ReadFileBytes(disk);
    const auto modified = fs::last_write_time(disk);

    // A 10 ms delay per track keeps the program running long enough to inspect its open files.
    ChildProgram pull(kPullimg, {"A", "0", "0", folder.Path("image.trd")},
                      {{"TRDOS_DRIVE_A", disk}, {"TRDOS_STANDIN_TRACK_DELAY_MS", "10"}});
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 1 ", 30s));
    for (const std::string& file : pull.OpenFiles())
        EXPECT_FALSE(file.rfind(folder.Path("disks/#"), 0) == 0) << "a copy of the stand-in: "
                                                                  << file;
    const ProgramResult run = pull.Wait();

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), trd);
    EXPECT_EQ(ReadFileBytes(disk), before);
    // An unchanged modification time shows the file was not written at all, not merely written
    // back unchanged.
    EXPECT_EQ(fs::last_write_time(disk), modified);
    // No sidecar appears, since nothing was unreadable, and nothing is left over in the disks
    // folder's place.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disks", "image.trd"}));
}

} // namespace

// The real pullimg.exe and pushimg.exe on drives read as flux: an SCP file standing in for a
// disk, and a flux board on a pseudo-terminal (the emulated Greaseweazle), as a user runs them.
#include "child_program.h"
#include "disk_files.h"
#include "file_bytes.h"
#include "fixture_flux.h"
#include "greaseweazle_emulator.h"
#include "mfm_decoder.h"
#include "mfm_encoder.h"
#include "named_rows.h"
#include "scp_reader.h"
#include "scp_writer.h"
#include "scratch_folder.h"
#include "terminal_program.h"
#include "test_disk.h"
#include "track_layout.h"
#include "track_sectors.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The fixture's first revolution of every track, as the emulated board's disk.
std::map<TrackPlace, TrackFlux> DiskOfFixture(const std::string& file) {
    return FirstRevolutions(ReadScpFile(FixturePath(file)));
}

// A disk of this image as TR-DOS FORMAT lays it out, one revolution a track at 72 MHz; sectors
// listed in `worn` have their data CRC spoilt.
std::map<TrackPlace, TrackFlux> DiskOfImage(const std::vector<std::uint8_t>& image,
                                            const std::vector<SectorPlace>& worn = {}) {
    std::map<TrackPlace, TrackFlux> disk;
    for (int track = 0; track < kDefaultGeometry.Tracks(); ++track) {
        const TrackPosition place = PositionOfLogicalTrack(track, kDefaultGeometry);
        std::vector<SectorId> headers;
        for (int sector : PhysicalSectorOrder(kFormatInterleave)) {
            headers.push_back({place.cylinder, 0, sector});
        }
        const auto data = std::span(image).subspan(std::size_t(track) * kTrackSize).first<kTrackSize>();
        auto records = TrDosRecords(headers, data);
        for (const SectorPlace& bad : worn) {
            if (bad.cylinder == place.cylinder && bad.side == place.side) {
                for (MfmSectorRecord& record : records) {
                    if (record.id.sector == bad.sector) {
                        // A byte short: the CRC written after it no longer holds.
                        record.data.resize(record.data.size() - 1);
                    }
                }
            }
        }
        auto flux = EncodeMfm(records, TrDosTrackLayout(),
                              {250'000, std::chrono::milliseconds(200), 72'000'000});
        disk[{place.cylinder, place.side}] = std::get<TrackFlux>(std::move(flux));
    }
    return disk;
}

bool Says(const ProgramResult& run, const std::string& text) {
    return run.out.find(text) != std::string::npos || run.err.find(text) != std::string::npos;
}

// An SCP file someone else captured turns into a .trd with our catalogue and verdict; its flux
// is the file itself, so none is kept beside the image.
TEST(ScpStandIn, IsPulledIntoItsImage) {
    for (const char* file : {"random-disk.gw.scp", "random-disk.fluxengine.scp"}) {
        ScratchFolder folder;
        const ProgramResult run = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("out.trd")},
                                             {{"TRDOS_DRIVE_A", FixturePath(file)}});
        ASSERT_EQ(run.exitCode, 0) << file << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), ReadFileBytes(FixturePath("random-disk.trd")));
        EXPECT_TRUE(Says(run, "Диск «FLUXTEST»")) << run.out;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.trd"});
    }
}

// What the reader forgave in a flux file is said with the summary: a checksum that does not
// agree is damage the sectors' own CRCs judge, and the disk is read all the same.
TEST(ScpStandIn, ADefectForgivenIsSaid) {
    ScratchFolder folder;
    auto bytes = ReadFileBytes(FixturePath("random-disk.gw.scp"));
    bytes[0x0C] ^= 0xFF; // the header's checksum
    WriteFileBytes(folder.Path("disk.scp"), bytes);
    const ProgramResult run = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("out.trd")},
                                         {{"TRDOS_DRIVE_A", folder.Path("disk.scp")}});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("out.trd")), ReadFileBytes(FixturePath("random-disk.trd")));
    EXPECT_TRUE(Says(run, "Внимание: файл-заменитель дисковода A «")) << run.out;
    EXPECT_TRUE(Says(run, "контрольная сумма файла SCP не сходится")) << run.out;
}

// A push onto a flux stand-in writes new flux into it, the file replaced in one step, holding
// what a board would have written: our own decoder and a pull read the image back from it.
TEST(ScpStandIn, TakesAPushAndGivesItBack) {
    ScratchFolder folder;
    const auto image = TestImage(kDefaultGeometry, 0x16, 9);
    WriteFileBytes(folder.Path("image.trd"), image);
    WriteFileBytes(folder.Path("disk.scp"), WriteScp(ScpImage{}, 0)); // a blank disk
    const std::map<std::string, std::string> drive{{"TRDOS_DRIVE_A", folder.Path("disk.scp")}};

    const ProgramResult push = RunProgram(PUSHIMG_PATH, {"A", "0", "0", folder.Path("image.trd")},
                                          drive);
    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    const ScpImage written = ReadScpFile(folder.Path("disk.scp"));
    const MfmTrackReading track = DecodeMfm(*written.tracks[77], 250'000);
    ASSERT_EQ(track.sectors.size(), 16u);
    EXPECT_EQ(track.sectors[1].id, (MfmSectorId{38, 0, 9, 1})); // 2:1, head byte 0 on side 1

    const ProgramResult pull = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("back.trd")},
                                          drive);
    ASSERT_EQ(pull.exitCode, 0) << pull.out << pull.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("back.trd")), image);
}

TEST(ScpStandIn, AFileThatIsNoFluxIsADamagedStandIn) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("disk.scp"), {'S', 'C', 'P', 0, 0, 1});
    const ProgramResult run = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("out.trd")},
                                         {{"TRDOS_DRIVE_A", folder.Path("disk.scp")}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Says(run, "повреждён")) << run.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk.scp"});
}

// A flux board with a drive on its cable: the disk read through it, the flux kept beside the
// image, the board named in the summary.
TEST(FluxBoard, PullsTheDiskAndKeepsItsFlux) {
    GreaseweazleEmulator board;
    board.InsertDisk(DiskOfFixture("random-disk.gw.scp"));
    ScratchFolder folder;
    const ProgramResult run = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("disk.trd")},
                                         {{"TRDOS_DRIVE_A", board.Path()}});

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")), ReadFileBytes(FixturePath("random-disk.trd")));
    EXPECT_TRUE(Says(run, "Дисковод: Greaseweazle V4.1, прошивка 1.6, дисковод A")) << run.out;
    EXPECT_TRUE(Says(run, "сохранён в «disk.scp»")) << run.out;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.scp", "disk.trd"}));
    // The flux kept is enough to read the disk again without the board.
    const ProgramResult again = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("again.trd")},
                                           {{"TRDOS_DRIVE_A", folder.Path("disk.scp")}});
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("again.trd")), ReadFileBytes(FixturePath("random-disk.trd")));
}

TEST(FluxBoard, WritesAnImageAndVerifiesIt) {
    GreaseweazleEmulator board;
    board.InsertDisk({});
    ScratchFolder folder;
    const auto image = TestImage(kDefaultGeometry, 0x16, 11);
    WriteFileBytes(folder.Path("image.trd"), image);
    const ProgramResult push = RunProgram(PUSHIMG_PATH, {"A", "1", "0", folder.Path("image.trd")},
                                          {{"TRDOS_DRIVE_A", board.Path()}});

    ASSERT_EQ(push.exitCode, 0) << push.out << push.err;
    EXPECT_TRUE(Says(push, "Проверено тем же дисководом. Дисковод: Greaseweazle")) << push.out;
    const MfmTrackReading track = DecodeMfm(board.Track({40, 1}), 250'000);
    ASSERT_EQ(track.sectors.size(), 16u);
    for (const SectorSighting& sector : track.sectors) {
        EXPECT_EQ(sector.id.head, 1); // the PC convention asked for
        EXPECT_TRUE(sector.dataCrcGood);
    }
}

struct BoardFault {
    const char* name;
    void (*fail)(GreaseweazleEmulator&);
    const char* says;
};

class FluxBoardFault : public testing::TestWithParam<Named<BoardFault>> {};

// A board that goes away or talks nonsense in the middle of a pull: a drive problem said in
// seconds, and the older image as it was.
TEST_P(FluxBoardFault, EndsThePullWithTheOlderImageKept) {
    GreaseweazleEmulator board;
    board.InsertDisk(DiskOfFixture("random-disk.fluxengine.scp"));
    ScratchFolder folder;
    const std::vector<std::uint8_t> older(655360, 0xAA);
    WriteFileBytes(folder.Path("disk.trd"), older);
    ChildProgram pull(PULLIMG_PATH, {"A", "0", "0", folder.Path("disk.trd")},
                      {{"TRDOS_DRIVE_A", board.Path()}});
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 10 ", 60s));
    GetParam().fail(board);
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_TRUE(Says(run, GetParam().says)) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s); // no hang
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")), older);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk.trd"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, FluxBoardFault,
    testing::Values(
        BoardFault{"Unplugged", [](GreaseweazleEmulator& b) { b.HangUp(); }, "Greaseweazle"},
        BoardFault{"Garbage", [](GreaseweazleEmulator& b) { b.AnswerGarbage(); }, "Greaseweazle"},
        BoardFault{"Silent", [](GreaseweazleEmulator& b) { b.FallSilent(); }, "Greaseweazle"}),
    RowName());

TEST(FluxBoard, ACancelStopsThePullAndLeavesTheBoardReady) {
    GreaseweazleEmulator board;
    board.InsertDisk(DiskOfFixture("random-disk.fluxengine.scp"));
    ScratchFolder folder;
    ChildProgram pull(PULLIMG_PATH, {"A", "0", "0", folder.Path("disk.trd")},
                      {{"TRDOS_DRIVE_A", board.Path()}});
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 6 ", 60s));
    pull.Signal(SIGINT);
    const ProgramResult run = pull.Wait();
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_FALSE(board.MotorOn());
    EXPECT_FALSE(board.DriveSelected());
}

TEST(FluxBoard, NoDiskIsSaidAsSuch) {
    GreaseweazleEmulator board;
    ScratchFolder folder;
    const ProgramResult run = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("disk.trd")},
                                         {{"TRDOS_DRIVE_A", board.Path()}});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_TRUE(Says(run, "нет диска")) << run.err;
}

// A box of disks on a board: each disk put in is noticed by the drive's disk-change line and
// read into the next name, with its own flux file.
TEST(FluxBoard, ReadsABoxOfDisks) {
    GreaseweazleEmulator board;
    const auto first = TrdWithFiles({{{"game", 'C', 32768, 100, 1}}, "GAMES 1"});
    const auto second = TrdWithFiles({{{"demo", 'C', 32768, 200, 2}}, "GAMES 2"});
    board.InsertDisk(DiskOfImage(first));
    ScratchFolder folder;
    TerminalProgram pull(PULLIMG_PATH, {"A", "0", "0", folder.Path("box.trd")},
                         {{"TRDOS_DRIVE_A", board.Path()}});
    ASSERT_TRUE(pull.WaitForOutput("Жду следующий диск", 120s)) << pull.Output();
    board.RemoveDisk();
    board.InsertDisk(DiskOfImage(second));
    ASSERT_TRUE(pull.WaitForOutput("Диск 2: box-002.trd, «GAMES 2»", 120s)) << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box.trd")), first);
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), second);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"box-002.scp", "box-002.trd", "box.scp",
                                                        "box.trd"}));
}

// A worn disk on a board: the sectors that would not read are listed beside the image, and a
// second pull reads only their tracks again, harder, and adds what it read to the flux kept.
TEST(FluxBoard, ASecondPassReadsOnlyTheWornTracksAgain) {
    const auto image = TestImage(kDefaultGeometry, 0x16, 13);
    ScratchFolder folder;
    {
        GreaseweazleEmulator board;
        board.InsertDisk(DiskOfImage(image, {{30, 1, 4}}));
        const ProgramResult first = RunProgram(PULLIMG_PATH,
                                               {"A", "0", "0", folder.Path("disk.trd")},
                                               {{"TRDOS_DRIVE_A", board.Path()}});
        ASSERT_EQ(first.exitCode, 4) << first.out << first.err;
        EXPECT_EQ(folder.Names(),
                  (std::vector<std::string>{"disk.scp", "disk.trd", "disk.trd.unread"}));
    }
    const auto firstFlux = ReadScpFile(folder.Path("disk.scp"));
    GreaseweazleEmulator board;
    board.InsertDisk(DiskOfImage(image));
    const ProgramResult second = RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("disk.trd")},
                                            {{"TRDOS_DRIVE_A", board.Path()}});
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_TRUE(Says(second, "Второй проход: прочитано заново дорожек 2 из 160")) << second.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")), image);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.scp", "disk.trd"}));
    const auto bothFlux = ReadScpFile(folder.Path("disk.scp"));
    EXPECT_GT(bothFlux.tracks[61]->indexes.size(), firstFlux.tracks[61]->indexes.size());
}

// Where a byte of a data field of a track in TR-DOS FORMAT's layout passes the head, in
// seconds from the index: 32 µs a byte at 250 kbit/s. A slot's ID begins 22 bytes on (10 of gap,
// 12 zeros) and its data 48 bytes past that (10 of ID, 22 of gap, 12 zeros, the syncs and mark).
double DataByteAt(int slot, int byte) { return (22 + 378 * slot + 48 + byte) * 32e-6; }

// A pull into folder/disk.trd of a board's disk of this image, worn in sector 10 of cylinder 20,
// side 0, from its data byte 112 to `lastByte`: its flux there swings by up to `swing` seconds
// every turn.
ProgramResult PullWithAWornSector(const std::vector<std::uint8_t>& image, int lastByte,
                                  double swing, const ScratchFolder& folder) {
    GreaseweazleEmulator board;
    board.InsertDisk(DiskOfImage(image));
    board.MakeWeak({20, 0}, DataByteAt(3, 112), DataByteAt(3, lastByte), swing);
    return RunProgram(PULLIMG_PATH, {"A", "0", "0", folder.Path("disk.trd")},
                      {{"TRDOS_DRIVE_A", board.Path()}});
}

// A worn stretch inside one sector's data field, read differently every turn: no revolution
// reads the sector whole, the board's revolutions are put together bit by bit, and the summary
// says so; the image holds what was written.
TEST(FluxBoard, AWornSectorIsPutTogetherFromSeveralRevolutions) {
    const auto image = TestImage(kDefaultGeometry, 0x16, 17);
    ScratchFolder folder;
    const ProgramResult run = PullWithAWornSector(image, 116, 1.3e-6, folder);

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")), image);
    EXPECT_TRUE(Says(run, "восстановлено 1")) << run.out;
    EXPECT_TRUE(Says(run, "цилиндр 20, сторона 0, сектор 10, смещение в образе 0x28900: собран из"))
        << run.out;
}

// A worn stretch read so differently every turn that no combining of the revolutions makes
// its CRC hold: a weak sector, said as such, listed for the next pull as unreadable, and the
// likeliest bytes kept in the image rather than zeros.
TEST(FluxBoard, AWeakSectorIsSaidAndItsLikeliestBytesKept) {
    const auto image = TestImage(kDefaultGeometry, 0x16, 17);
    ScratchFolder folder;
    const ProgramResult run = PullWithAWornSector(image, 122, 2.0e-6, folder);

    ASSERT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_TRUE(Says(run, "сектор 10, смещение в образе 0x28900: ошибка CRC данных, слабый сектор"))
        << run.out;
    const auto pulled = ReadFileBytes(folder.Path("disk.trd"));
    const std::size_t sector = 0x28900;
    // Outside the worn bytes the vote holds what was written.
    EXPECT_TRUE(std::equal(pulled.begin() + sector, pulled.begin() + sector + 90,
                           image.begin() + sector));
    EXPECT_FALSE(std::all_of(pulled.begin() + sector, pulled.begin() + sector + 256,
                             [](std::uint8_t byte) { return byte == 0; }));
    const auto list = ReadFileBytes(folder.Path("disk.trd.unread"));
    EXPECT_NE(std::string(list.begin(), list.end()).find("\n40 10\n"), std::string::npos);
}

} // namespace

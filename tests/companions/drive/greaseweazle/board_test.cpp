// The board's client against the emulated board: what it sends in which order, the flux it
// reads and writes, and how it ends a copy on each failure the board or its drive can give.
#include "board_info.h"
#include "flux_transitions.h"
#include "greaseweazle_board.h"
#include "greaseweazle_emulator.h"
#include "named_rows.h"
#include "synthetic_flux.h"
#include "wait_until.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

using std::chrono::milliseconds;

// The disk spans cylinders 0 to 79, so the row that reads the last track asks for cylinder 79, and
// the head cylinder the emulator reports stays within this range.
constexpr int kCylinders = 80;

// Every track of a disk, each with flux of its own at 72 MHz over a third of the turn and the
// rest blank, so reads carry the board's spaces too; made once.
const std::map<TrackPlace, TrackFlux>& SyntheticDisk() {
    // A function-local static is built only on the first call and shared by every test after it.
    // Each track gets its own seed, cylinder * 2 + head + 1: cylinder 20 head 0 gives 41 and
    // cylinder 12 head 1 gives 26, so no two tracks carry the same flux.
    static const std::map<TrackPlace, TrackFlux> tracks = [] {
        std::map<TrackPlace, TrackFlux> made;
        for (int cylinder = 0; cylinder < kCylinders; ++cylinder) {
            for (int head = 0; head < 2; ++head)
                made[{cylinder, head}] = SyntheticRevolution(std::uint64_t(cylinder * 2 + head + 1),
                                                             72'000'000, 1.0 / 3);
        }
        return made;
    }();
    // The reference stays valid for the whole run, so later comparisons such as
    // SyntheticDisk().at({33, 0}) see exactly the flux the emulator was first given.
    return tracks;
}

// The emulated board with a disk in drive A, and the node the client opens it by.
struct Bench {
    // The disk goes in after the emulator is built with its settings, so the disk-change line
    // starts out active; the DiskChange tests rely on that first true reading.
    explicit Bench(EmulatedBoard board = {}) : emulator(board) {
        emulator.InsertDisk(SyntheticDisk());
    }
    // Drive A is the default letter; the B test passes its letter explicitly and sets driveUnit =
    // 1 on the emulator to match.
    BoardNode Node(DriveLetter letter = DriveLetter::A) const { return {emulator.Path(), letter}; }
    // Commands since the board was opened, the reset and identity before them left out.
    std::vector<std::string> CommandsAfterOpening() const {
        // This is a copy of the log, not a view, so trimming it leaves the emulator's own record
        // untouched.
        auto commands = emulator.Commands();
        // Opening ends with "MOTOR 0 1", so the first MOTOR entry marks where the client's own
        // work begins. If the log holds no MOTOR at all, for example after ForgetCommands, the
        // whole log is returned.
        const auto motor = std::find_if(commands.begin(), commands.end(),
                                        [](const auto& c) { return c.starts_with("MOTOR"); });
        return motor == commands.end() ? commands
                                       : std::vector<std::string>(motor + 1, commands.end());
    }
    GreaseweazleEmulator emulator;
};

// Opening sends six commands in a fixed order: reset, identity, parameters, bus type, select, then
// motor on. Leaving the block destroys the board, which stops the motor and deselects the drive.
TEST(BoardOpening, ResetsIdentifiesSelectsAndStartsTheMotorThenLetsGo) {
    Bench bench;
    {
        GreaseweazleBoard board(bench.Node());
        EXPECT_EQ(board.Description(), "Greaseweazle V4.1, прошивка 1.6");
        EXPECT_EQ(board.Info().sampleFrequency, 72'000'000u);
        EXPECT_TRUE(bench.emulator.MotorOn());
        EXPECT_EQ(bench.emulator.Commands(),
                  (std::vector<std::string>{"CLEAR_COMMS", "GET_INFO 0", "GET_PARAMS 0 10",
                                            "SET_BUS_TYPE 1", "SELECT 0", "MOTOR 0 1"}));
        // Clearing the log here leaves only what the destructor sends for the check after the
        // block.
        bench.emulator.ForgetCommands();
    }
    EXPECT_EQ(bench.emulator.Commands(), (std::vector<std::string>{"MOTOR 0 0", "DESELECT"}));
    EXPECT_FALSE(bench.emulator.MotorOn());
    EXPECT_FALSE(bench.emulator.DriveSelected());
}

// Letter B maps to unit 1, so both SELECT and MOTOR carry 1. A read through that unit still
// returns as many indexes as were asked for.
TEST(BoardOpening, DriveBIsUnitOne) {
    Bench bench({.driveUnit = 1});
    GreaseweazleBoard board(bench.Node(DriveLetter::B));
    const auto commands = bench.emulator.Commands();
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
              (std::vector<std::string>{"SELECT 1", "MOTOR 1 1"}));
    board.Seek(3, 0);
    EXPECT_EQ(board.ReadFlux({.indexPulses = 2}).indexes.size(), 2u);
}

struct ModelRow {
    int model;
    int submodel;
    GwFirmwareVersion firmware;
    const char* description;
};

// ModelRow has no name field for RowName, so gtest prints each parameter by its expected
// description instead.
void PrintTo(const ModelRow& row, std::ostream* out) {
    *out << row.description;
}

class BoardDescriptions : public testing::TestWithParam<ModelRow> {};

TEST_P(BoardDescriptions, NameTheModelAndTheFirmware) {
    const ModelRow& row = GetParam();
    // The zero-filled reply sets only the offsets under test, and every other byte stays 0. The
    // main-firmware byte is set to 1 because the Bootloader failure row shows that a bootloader
    // board is refused.
    std::array<std::uint8_t, kGwInfoSize> reply{};
    reply[GwInfoOffset::kMajor] = std::uint8_t(row.firmware.major);
    reply[GwInfoOffset::kMinor] = std::uint8_t(row.firmware.minor);
    reply[GwInfoOffset::kIsMainFirmware] = 1;
    reply[GwInfoOffset::kHardwareModel] = std::uint8_t(row.model);
    reply[GwInfoOffset::kHardwareSubmodel] = std::uint8_t(row.submodel);
    EXPECT_EQ(BoardDescription(ParseBoardInfo(reply)), row.description);
}

// A known model and submodel pair gives its product name. An unknown submodel, such as 4.9, falls
// back to the generic name with the two numbers, and model 8 is named without the Greaseweazle
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Models, BoardDescriptions,
    testing::Values(ModelRow{4, 2, {1, 6}, "Greaseweazle V4.1, прошивка 1.6"},
                    ModelRow{4, 0, {1, 5}, "Greaseweazle V4, прошивка 1.5"},
                    ModelRow{1, 1, {1, 0}, "Greaseweazle F1 Plus, прошивка 1.0"},
                    // Firmware older than the model byte ran on the F1 alone.
                    ModelRow{0, 0, {0, 31}, "Greaseweazle F1, прошивка 0.31"},
                    ModelRow{7, 7, {1, 6}, "Greaseweazle F7 v3 Thunderbolt, прошивка 1.6"},
                    ModelRow{8, 0, {1, 0}, "Adafruit Floppy, прошивка 1.0"},
                    ModelRow{4, 9, {1, 6}, "Greaseweazle (модель 4.9), прошивка 1.6"}));

// A seek sends SEEK and then HEAD, and a read is always followed by GET_FLUX_STATUS to learn how
// the stream ended.
TEST(BoardCommands, AReadSeeksSelectsTheHeadReadsAndAsksHowItWent) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    board.Seek(40, 1);
    board.ReadFlux({.indexPulses = 3});
    EXPECT_EQ(bench.CommandsAfterOpening(),
              (std::vector<std::string>{"SEEK 40", "HEAD 1", "READ_FLUX ticks=0 index=3",
                                        "GET_FLUX_STATUS"}));
}

// The write-protect pin (GET_PIN 28) is read before WRITE_FLUX. The read that follows is a
// separate call and is not part of the write.
TEST(BoardCommands, AWriteAsksTheWriteProtectLineFirstAndIsReadBack) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    board.Seek(7, 0);
    board.WriteRevolution(SyntheticRevolution(99, 72'000'000));
    board.ReadFlux({.indexPulses = 2});
    EXPECT_EQ(bench.CommandsAfterOpening(),
              (std::vector<std::string>{"SEEK 7", "HEAD 0", "GET_PIN 28", "WRITE_FLUX 1 1",
                                        "GET_FLUX_STATUS", "READ_FLUX ticks=0 index=2",
                                        "GET_FLUX_STATUS"}));
}

struct PlaceRow {
    const char* name;
    // The loop below seeks to and reads every place in turn, so each later place is reached from
    // the cylinder the previous one left the head on.
    std::vector<TrackPlace> visits; // the last is read
};

class TrackReads : public testing::TestWithParam<Named<PlaceRow>> {};

// Between two index pulses of a read lies the whole track, wherever the disk was when it began.
TEST_P(TrackReads, GiveTheTrackUnderTheHead) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    // Three index pulses bound two whole turns, and both turns must equal the track, whatever
    // angle the read started at.
    for (const TrackPlace& place : GetParam().visits) {
        board.Seek(place.cylinder, place.head);
        const TrackFlux flux = board.ReadFlux({.indexPulses = 3});
        // This is an ASSERT so the test stops before TransitionsInTurn(flux, 1) could look past a
        // missing index.
        ASSERT_EQ(flux.indexes.size(), 3u);
        EXPECT_EQ(flux.ticksPerSecond, 72'000'000u);
        const auto expected = Transitions(bench.emulator.Track(place));
        EXPECT_EQ(TransitionsInTurn(flux, 0), expected);
        EXPECT_EQ(TransitionsInTurn(flux, 1), expected);
        EXPECT_EQ(bench.emulator.HeadCylinder(), place.cylinder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, TrackReads,
    testing::Values(PlaceRow{"FirstTrack", {{0, 0}}}, PlaceRow{"LastTrackSecondSide", {{79, 1}}},
                    PlaceRow{"BackOutwardAndOverToTheOtherSide", {{60, 0}, {12, 1}, {12, 0}}}),
    RowName());

// At 72 MHz, 7'200'000 ticks is 100 ms, and index=0 puts no limit on index pulses, so only the
// tick count ends the read.
TEST(TrackReads, ByTicksEndWhenTheTicksAreUp) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    board.Seek(2, 0);
    const TrackFlux flux = board.ReadFlux({.ticks = 7'200'000}); // 100 ms
    EXPECT_EQ(bench.CommandsAfterOpening().at(2), "READ_FLUX ticks=7200000 index=0");
    EXPECT_LE(flux.duration, 7'200'000u);
    // The board tells of the time after the last transition only by a space of 200 µs once
    // 400 µs have passed without one.
    EXPECT_GT(flux.duration, 7'200'000u - 28'800);
    // 100 ms is half of a 200 ms turn, so at most one index pulse can fall inside it.
    EXPECT_LE(flux.indexes.size(), 1u);
}

// A blank track worn all round: its never-coming transition stays never-coming (swung by this
// spot's 36 ticks it would wrap round to the turn's start), and the read brings the index
// pulses and no flux.
TEST(TrackReads, OfABlankTrackWornAllRoundHoldNoFlux) {
    // An empty map leaves every track blank. 0.5e-6 s at 72 MHz is the 36 ticks named above, and
    // the weak region covers the whole turn.
    Bench bench;
    bench.emulator.InsertDisk({});
    bench.emulator.MakeWeak({0, 0}, 0.0, 0.2, 0.5e-6);
    GreaseweazleBoard board(bench.Node());
    board.Seek(0, 0);
    const TrackFlux flux = board.ReadFlux({.indexPulses = 2});
    EXPECT_EQ(flux.indexes.size(), 2u);
    // Only the index pulses come back: no interval is invented from the worn spot.
    EXPECT_TRUE(flux.intervals.empty());
}

// Only the written prefix is compared, because the track may hold more transitions after the
// revolution's last one.
TEST(TrackWrites, PutTheRevolutionOnTheTrackFromTheIndex) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    const TrackFlux revolution = SyntheticRevolution(1234, 72'000'000);
    board.Seek(33, 1);
    board.WriteRevolution(revolution);
    const auto written = Transitions(revolution);
    const auto onDisk = Transitions(bench.emulator.Track({33, 1}));
    ASSERT_GE(onDisk.size(), written.size());
    // The comparison starts at the index, which is where the write begins.
    EXPECT_EQ(std::vector<std::uint64_t>(onDisk.begin(), onDisk.begin() + written.size()), written);
    // The verify read finds it from the index on.
    const TrackFlux verify = board.ReadFlux({.indexPulses = 2});
    const auto turn = TransitionsInTurn(verify, 0);
    ASSERT_GE(turn.size(), written.size());
    EXPECT_EQ(std::vector<std::uint64_t>(turn.begin(), turn.begin() + written.size()), written);
    // The tracks beside it are as they were.
    EXPECT_EQ(Transitions(bench.emulator.Track({33, 0})), Transitions(SyntheticDisk().at({33, 0})));
}

// A board whose clock is not the usual 72 MHz: the flux comes at its clock, and what is written
// at another is put on the disk at its own.
TEST(SampleClock, IsTheBoardsOwn) {
    // At 24 MHz a 200 ms turn is 4'800'000 ticks, checked to within one tick.
    Bench bench({.sampleFrequency = 24'000'000});
    GreaseweazleBoard board(bench.Node());
    EXPECT_EQ(board.Info().sampleFrequency, 24'000'000u);
    board.Seek(20, 0);
    const TrackFlux flux = board.ReadFlux({.indexPulses = 2});
    EXPECT_EQ(flux.ticksPerSecond, 24'000'000u);
    EXPECT_NEAR(double(flux.indexes[1] - flux.indexes[0]), 4'800'000.0, 1.0); // 200 ms
    // The disk was given at 72 MHz: every transition a third as many ticks from the index.
    const auto given = Transitions(SyntheticDisk().at({20, 0}));
    const auto read = TransitionsInTurn(flux, 0);
    ASSERT_EQ(read.size(), given.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_NEAR(double(read[i]), given[i] / 3.0, 0.5) << i;

    // The head is still on cylinder 20 head 0 from the read above. The revolution is given at 72
    // MHz and must be stored scaled down by the same factor of 3.
    const TrackFlux revolution = SyntheticRevolution(5, 72'000'000);
    board.WriteRevolution(revolution);
    const auto written = Transitions(revolution);
    const auto onDisk = Transitions(bench.emulator.Track({20, 0}));
    ASSERT_GE(onDisk.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_NEAR(double(onDisk[i]), written[i] / 3.0, 0.5) << i;
}

// The disk is inserted with write protection, so the client must refuse before sending WRITE_FLUX;
// both the log and the track content show that nothing reached the disk.
TEST(WriteProtection, IsRefusedBeforeAnythingIsWritten) {
    Bench bench;
    bench.emulator.InsertDisk(SyntheticDisk(), true);
    GreaseweazleBoard board(bench.Node());
    EXPECT_TRUE(board.IsWriteProtected());
    board.Seek(4, 0);
    const auto before = Transitions(bench.emulator.Track({4, 0}));
    try {
        board.WriteRevolution(SyntheticRevolution(8, 72'000'000));
        FAIL() << "written";
    } catch (const DriveFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  BoardLabel(bench.Node()) +
                      ": диск защищён от записи. Снимите защиту и повторите.");
    }
    const auto commands = bench.CommandsAfterOpening();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "WRITE_FLUX 1 1"), 0);
    EXPECT_EQ(Transitions(bench.emulator.Track({4, 0})), before);
}

TEST(WriteProtection, ALineSaysOtherwise) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    EXPECT_FALSE(board.IsWriteProtected());
}

// HasDisk reads for 18'000'000 ticks, which is 250 ms at 72 MHz and longer than one 200 ms turn,
// waiting for a single index. An empty drive gives false rather than throwing.
TEST(DiskPresence, IsAskedOfTheIndexPulsesWithoutAFailure) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    EXPECT_TRUE(board.HasDisk());
    EXPECT_EQ(bench.CommandsAfterOpening().front(), "READ_FLUX ticks=18000000 index=1");
    bench.emulator.RemoveDisk();
    EXPECT_FALSE(board.HasDisk());
}

// The line is an optional bool. A seek that steps with a disk in clears it, and taking the disk
// out raises it again.
TEST(DiskChange, IsTheLineUntilTheHeadStepsWithADiskIn) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    EXPECT_EQ(board.DiskChangeLine(), true); // the disk went in after power-up
    board.Seek(1, 0);
    EXPECT_EQ(board.DiskChangeLine(), false);
    bench.emulator.RemoveDisk();
    EXPECT_EQ(board.DiskChangeLine(), true);
}

// After the first GET_PIN 34 shows the line is missing, the client remembers this and the second
// call sends nothing to the board.
TEST(DiskChange, IsNoneOnABoardWithoutTheLineAndAskedOnce) {
    Bench bench({.diskChangeLine = false});
    GreaseweazleBoard board(bench.Node());
    EXPECT_EQ(board.DiskChangeLine(), std::nullopt);
    EXPECT_EQ(board.DiskChangeLine(), std::nullopt);
    EXPECT_EQ(bench.CommandsAfterOpening(), (std::vector<std::string>{"GET_PIN 34"}));
}

// Two overflowed reads and then a good one gives three identical READ_FLUX commands. The
// OverflowNotCured row shows the client gives up after 5 tries.
TEST(FluxTrouble, AnOverflowIsReadAgain) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    bench.emulator.OverflowReads(2);
    board.Seek(9, 0);
    EXPECT_EQ(board.ReadFlux({.indexPulses = 3}).indexes.size(), 3u);
    const auto commands = bench.CommandsAfterOpening();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "READ_FLUX ticks=0 index=3"), 3);
}

// Likewise, two underflows mean three WRITE_FLUX commands, and only the last one leaves the
// revolution on the track.
TEST(FluxTrouble, AnUnderflowIsWrittenAgain) {
    Bench bench;
    GreaseweazleBoard board(bench.Node());
    bench.emulator.UnderflowWrites(2);
    board.Seek(9, 0);
    const TrackFlux revolution = SyntheticRevolution(77, 72'000'000);
    board.WriteRevolution(revolution);
    const auto commands = bench.CommandsAfterOpening();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "WRITE_FLUX 1 1"), 3);
    const auto written = Transitions(revolution);
    const auto onDisk = Transitions(bench.emulator.Track({9, 0}));
    EXPECT_EQ(std::vector<std::uint64_t>(onDisk.begin(), onDisk.begin() + written.size()), written);
}

// Whether the board's watchdog has gone off since its commands were last forgotten.
bool WatchdogFired(const GreaseweazleEmulator& emulator) {
    const auto commands = emulator.Commands();
    return std::find(commands.begin(), commands.end(), "WATCHDOG") != commands.end();
}

// The board turns the drive off after its watchdog's time without a command: the next call
// turns it on again before it goes on.
TEST(Watchdog, NeverLeavesTheDriveOffForTheNextCall) {
    // With a 200 ms watchdog, WaitUntil polls until it fires. The read afterwards must re-select
    // the drive and start the motor before sending READ_FLUX.
    Bench bench({.watchdog = milliseconds(200)});
    GreaseweazleBoard board(bench.Node());
    board.Seek(3, 0);
    ASSERT_TRUE(WaitUntil([&] { return WatchdogFired(bench.emulator); }));
    ASSERT_EQ(bench.emulator.Commands().back(), "WATCHDOG");
    bench.emulator.ForgetCommands();
    EXPECT_EQ(board.ReadFlux({.indexPulses = 2}).indexes.size(), 2u);
    EXPECT_EQ(bench.emulator.Commands(),
              (std::vector<std::string>{"SELECT 0", "MOTOR 0 1", "READ_FLUX ticks=0 index=2",
                                        "GET_FLUX_STATUS"}));
}

// A rested drive stays off: after the watchdog's time a pin read only selects it again, a
// read starts its motor, and letting it go rested has nothing to turn off.
TEST(Watchdog, LeavesARestedDriveOffUntilItMustTurn) {
    // Rest stops the motor and deselects the drive. After the watchdog, the pin read and the seek
    // only re-select, leaving the motor off, and the read alone starts it. The earlier seek to 3
    // already cleared the line, which is why it reads false.
    Bench bench({.watchdog = milliseconds(200)});
    {
        GreaseweazleBoard board(bench.Node());
        board.Seek(3, 0);
        bench.emulator.ForgetCommands();
        board.Rest();
        EXPECT_FALSE(bench.emulator.MotorOn());
        EXPECT_FALSE(bench.emulator.DriveSelected());
        ASSERT_TRUE(WaitUntil([&] { return WatchdogFired(bench.emulator); }));
        EXPECT_EQ(board.DiskChangeLine(), false);
        board.Seek(4, 0);
        EXPECT_FALSE(bench.emulator.MotorOn());
        EXPECT_EQ(board.ReadFlux({.indexPulses = 2}).indexes.size(), 2u);
        board.Rest();
        EXPECT_EQ(
            bench.emulator.Commands(),
            (std::vector<std::string>{"MOTOR 0 0", "DESELECT", "WATCHDOG", "SELECT 0", "GET_PIN 34",
                                      "SEEK 4", "HEAD 0", "MOTOR 0 1", "READ_FLUX ticks=0 index=2",
                                      "GET_FLUX_STATUS", "MOTOR 0 0", "DESELECT"}));
        bench.emulator.ForgetCommands();
    }
    // The board was already rested, so its destruction sends no further MOTOR or DESELECT.
    EXPECT_TRUE(bench.emulator.Commands().empty());
}

// Each failure: what the board was set to do, what the client then did, and the message.
struct FailureRow {
    // beforeOpening may be empty and is then skipped. call runs on the opened board and must end
    // in a DriveFailure.
    const char* name;
    EmulatedBoard board;
    std::function<void(GreaseweazleEmulator&)> beforeOpening;
    std::function<void(GreaseweazleEmulator&, GreaseweazleBoard&)> call;
    const char* says;
};

class BoardFailures : public testing::TestWithParam<Named<FailureRow>> {};

// A board that answers nothing or garbage mid-read must not hang the copy: every failure comes
// well within the deadlines of the exchange it stopped (the longest, a first seek, 4.6 s).
constexpr auto kWellWithin = std::chrono::seconds(8);

TEST_P(BoardFailures, EndTheCopyWithTheirMessage) {
    const FailureRow& row = GetParam();
    Bench bench(row.board);
    if (row.beforeOpening)
        row.beforeOpening(bench.emulator);
    // The clock covers both opening and the call, since several rows fail during opening.
    const auto started = std::chrono::steady_clock::now();
    try {
        GreaseweazleBoard board(bench.Node());
        row.call(bench.emulator, board);
        FAIL() << "no failure";
    } catch (const DriveFailure& failure) {
        const std::string message = failure.what();
        // Every row, including the cancel-free hang-ups, must end with DriveProblem, the board's
        // label as prefix, and the row's text somewhere in the message.
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_TRUE(message.starts_with(BoardLabel(bench.Node()) + ": ")) << message;
        EXPECT_NE(message.find(row.says), std::string::npos) << message;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, kWellWithin);
}

// Nothing makes the failure come from opening itself. The other helpers first seek to cylinder 1
// so their failure falls on that seek, the read or the write.
void Nothing(GreaseweazleEmulator&, GreaseweazleBoard&) {}
void Seek(GreaseweazleEmulator&, GreaseweazleBoard& board) {
    board.Seek(1, 0);
}
void Read(GreaseweazleEmulator&, GreaseweazleBoard& board) {
    board.Seek(1, 0);
    board.ReadFlux({.indexPulses = 3});
}
void Write(GreaseweazleEmulator&, GreaseweazleBoard& board) {
    board.Seek(1, 0);
    board.WriteRevolution(SyntheticRevolution(3, 72'000'000));
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardFailures,
    testing::Values(
        FailureRow{"NotAGreaseweazle",
                   {},
                   [](auto& e) { e.AnswerGarbage(); },
                   Nothing,
                   "устройство отвечает не как Greaseweazle"},
        FailureRow{
            "SilentDevice", {}, [](auto& e) { e.FallSilent(); }, Nothing, "устройство не отвечает"},
        FailureRow{"FirmwareTooOld",
                   {.firmware = {0, 30}},
                   {},
                   Nothing,
                   "прошивка платы 0.30 слишком старая, нужна 1.0 или новее"},
        FailureRow{
            "Bootloader", {.bootloader = true}, {}, Nothing, "плата в режиме обновления прошивки"},
        FailureRow{"NoDriveOnTheCable",
                   {.driveUnit = -1},
                   {},
                   Seek,
                   "дисковод не найден: он не сообщает о дорожке 0"},
        FailureRow{
            "DriveOnTheOtherConnector", {.driveUnit = 1}, {}, Seek, "за перекрутом кабеля (A)"},
        FailureRow{"NoDiskForARead", {}, [](auto& e) { e.RemoveDisk(); }, Read, "нет диска"},
        FailureRow{"NoDiskForAWrite", {}, [](auto& e) { e.RemoveDisk(); }, Write, "нет диска"},
        FailureRow{"UnpluggedBetweenCommands",
                   {},
                   {},
                   [](auto& e, auto& board) {
                       // The hang-up happens after opening succeeded, so the failure comes from
                       // the next command.
                       e.HangUp();
                       board.Seek(1, 0);
                   },
                   "плату отключили от USB во время работы"},
        FailureRow{"UnpluggedDuringARead",
                   {},
                   [](auto& e) { e.FaultInNextRead(StreamFault::HangUp, 20000); },
                   Read,
                   "плату отключили от USB во время работы"},
        FailureRow{"StoppedAnswering",
                   {},
                   {},
                   [](auto& e, auto& board) {
                       e.FallSilent();
                       board.Seek(1, 0);
                   },
                   "плата перестала отвечать (команда SEEK)"},
        FailureRow{"StoppedAnsweringDuringARead",
                   {},
                   [](auto& e) { e.FaultInNextRead(StreamFault::Silence, 20000); },
                   Read,
                   "плата перестала отвечать (команда READ_FLUX)"},
        FailureRow{"GarbageAfterOpening",
                   {},
                   {},
                   [](auto& e, auto& board) {
                       e.AnswerGarbage();
                       board.Seek(1, 0);
                   },
                   "плата ответила не по протоколу на команду SEEK"},
        FailureRow{"OverflowNotCured",
                   {},
                   [](auto& e) { e.OverflowReads(1000); },
                   Read,
                   "переполнение буфера платы, попыток: 5"},
        FailureRow{"UnderflowNotCured",
                   {},
                   [](auto& e) { e.UnderflowWrites(1000); },
                   Write,
                   "буфер платы опустел, попыток: 5"}),
    RowName());

struct PathRow {
    const char* name;
    std::string path;
    const char* says;
};

class BoardPaths : public testing::TestWithParam<Named<PathRow>> {};

TEST_P(BoardPaths, ThatAreNoBoardAreSaidAsSuch) {
    const PathRow& row = GetParam();
    try {
        // The label puts the path in parentheses followed by the drive letter, and it must begin
        // the message at position 0.
        GreaseweazleBoard board({row.path, DriveLetter::A});
        FAIL() << "opened";
    } catch (const DriveFailure& failure) {
        EXPECT_EQ(std::string(failure.what()).find("Greaseweazle (" + row.path + "), дисковод A: "),
                  0u)
            << failure.what();
        EXPECT_NE(std::string(failure.what()).find(row.says), std::string::npos) << failure.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BoardPaths,
    testing::Values(PathRow{"NoSuchDevice", "/dev/ttyACM-none", "такого устройства нет"},
                    PathRow{"NoSerialLine", "/dev/null", "это не последовательный порт"}),
    RowName());

// A cancel while the board streams a read: the client resets it, lets it go, and the next
// program finds it ready.
TEST(Cancel, DuringAReadLeavesTheBoardReset) {
    Bench bench;
    // This check is passed to the board. It turns true once the last logged command is a
    // READ_FLUX, so the cancel arrives while the board is streaming.
    const auto reading = [&] {
        const auto commands = bench.emulator.Commands();
        return !commands.empty() && commands.back().starts_with("READ_FLUX");
    };
    try {
        GreaseweazleBoard board(bench.Node(), reading);
        board.Seek(5, 0);
        board.ReadFlux({.indexPulses = 3});
        FAIL() << "not cancelled";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::Cancelled);
        EXPECT_EQ(std::string(failure.what()), BoardLabel(bench.Node()) + ": работа прервана.");
    }
    const auto commands = bench.emulator.Commands();
    // The read is followed by a reset (CLEAR_COMMS) and only then by motor off and deselect, in
    // that order.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 4, commands.end()),
              (std::vector<std::string>{"READ_FLUX ticks=0 index=3", "CLEAR_COMMS", "MOTOR 0 0",
                                        "DESELECT"}));
    // A new client opens the same emulator and reads a full track, which shows the reset left the
    // board ready.
    GreaseweazleBoard next(bench.Node());
    next.Seek(5, 0);
    EXPECT_EQ(TransitionsInTurn(next.ReadFlux({.indexPulses = 2}), 0),
              Transitions(bench.emulator.Track({5, 0})));
}

} // namespace

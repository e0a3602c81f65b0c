// The emulated board byte for byte, as the firmware answers: the client's tests are worth what
// the board they talk to is.
#include "flux_transitions.h"
#include "greaseweazle_emulator.h"
#include "named_rows.h"
#include "serial_port.h"
#include "synthetic_flux.h"
#include "write_stream.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fresh deadline five seconds ahead, taken anew at each call, so each write and each read in an
// exchange gets its own full five seconds.
SteadyTime Soon() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(5);
}

// Sends one whole packet, then reads exactly replySize bytes, the size of the expected reply. The
// caller must know how long the answer is, because nothing here looks at a length in the reply
// itself.
Bytes Exchange(SerialPort& port, const Bytes& packet, std::size_t replySize) {
    port.Write(packet, Soon(), {});
    Bytes reply(replySize);
    port.Read(reply, Soon(), {});
    return reply;
}

// One command packet and the bytes the board must answer with. The size of reply also sets how
// many bytes Exchange reads back.
struct Step {
    Bytes packet;
    Bytes reply;
};

// A named scenario: the board's configuration, a hook to change the disk, and steps sent in order
// over one port. Bus, selected unit, cylinder and delays set by one step stay in force for the
// steps after it.
struct ExchangeRow {
    const char* name;
    EmulatedBoard board;
    std::function<void(GreaseweazleEmulator&)> setUp;
    std::vector<Step> steps;
};

class EmulatedBoardAnswers : public testing::TestWithParam<Named<ExchangeRow>> {};

TEST_P(EmulatedBoardAnswers, AsTheFirmwareDoes) {
    const ExchangeRow& row = GetParam();
    // Every row gets its own emulator, with one synthetic revolution on track {0, 0}, so no row
    // sees what another row did to the board.
    GreaseweazleEmulator emulator(row.board);
    emulator.InsertDisk({{{0, 0}, SyntheticRevolution(1, 72'000'000)}});
    // The hook runs after the default disk goes in, so a row can swap it for a write-protected
    // disk or take it out. It also runs before the port opens, so every step already sees the
    // changed drive.
    if (row.setUp)
        row.setUp(emulator);
    SerialPort port(emulator.Path());
    // EXPECT rather than ASSERT: a step that answers wrongly is reported, and the steps after it
    // are still sent on the same port.
    for (const Step& step : row.steps)
        EXPECT_EQ(Exchange(port, step.packet, step.reply.size()), step.reply);
}

// SET_BUS_TYPE IBM PC, SELECT 0, MOTOR 0 on.
const std::vector<Step> kDriveA{
    {{0x0E, 3, 1}, {0x0E, 0}}, {{0x0C, 3, 0}, {0x0C, 0}}, {{0x06, 4, 0, 1}, {0x06, 0}}};

// Puts the three kDriveA steps in front of the row's own steps, so those run with a bus set, unit
// 0 selected and its motor on. Rows that test the board without a bus or unit skip this on
// purpose.
std::vector<Step> WithDriveA(std::vector<Step> steps) {
    steps.insert(steps.begin(), kDriveA.begin(), kDriveA.end());
    return steps;
}

// Rows whose board is {} use the emulator's defaults, and each row is reported under its first
// field through RowName.
INSTANTIATE_TEST_SUITE_P(
    Firmware, EmulatedBoardAnswers,
    testing::Values(
        ExchangeRow{"WrongLengthsAreBadCommands",
                    {},
                    {},
                    {{{0x00, 4, 0, 0}, {0x00, 1}},
                     {{0x03, 2}, {0x03, 1}},
                     {{0x09, 3, 0}, {0x09, 1}},
                     {{0x07, 9, 0, 0, 0, 0, 0, 0, 0}, {0x07, 1}},
                     {{0x08, 5, 1, 1, 0}, {0x08, 1}}}},
        ExchangeRow{"UnknownCommandsAreBadCommands",
                    {},
                    {},
                    {{{0x2A, 2}, {0x2A, 1}}, {{0x01, 6, 0, 0, 0, 0}, {0x01, 1}}}},
        ExchangeRow{"NothingWithoutABusOrAUnit",
                    {},
                    {},
                    {{{0x0C, 3, 0}, {0x0C, 8}},
                     {{0x06, 4, 0, 1}, {0x06, 8}},
                     {{0x02, 3, 0}, {0x02, 7}},
                     {{0x00, 3, 7}, {0x00, 7}}}},
        ExchangeRow{"BusesAndUnitsInRange",
                    {},
                    {},
                    {{{0x0E, 3, 3}, {0x0E, 1}},
                     {{0x0E, 3, 1}, {0x0E, 0}},
                     {{0x0C, 3, 2}, {0x0C, 9}},
                     {{0x06, 4, 2, 1}, {0x06, 9}},
                     {{0x06, 4, 0, 2}, {0x06, 1}}}},
        // The first seek finds cylinder 0; /TRK0 is low there and high anywhere else.
        ExchangeRow{"SeeksCalibrateAndTrack0Follows",
                    {.startCylinder = 7},
                    {},
                    WithDriveA({{{0x14, 3, 26}, {0x14, 0, 1}},
                                {{0x02, 3, 0}, {0x02, 0}},
                                {{0x14, 3, 26}, {0x14, 0, 0}},
                                {{0x02, 4, 5, 0}, {0x02, 0}},
                                {{0x14, 3, 26}, {0x14, 0, 1}},
                                {{0x02, 3, 0xFF}, {0x02, 11}},
                                {{0x02, 3, 101}, {0x02, 11}}})},
        ExchangeRow{"NoTrack0WithoutADrive",
                    {.driveUnit = -1},
                    {},
                    WithDriveA({{{0x02, 3, 3}, {0x02, 3}}})},
        ExchangeRow{
            "HeadsZeroAndOne", {}, {}, {{{0x03, 3, 1}, {0x03, 0}}, {{0x03, 3, 2}, {0x03, 1}}}},
        ExchangeRow{"PinsOfTheBusAndTheUser",
                    {},
                    {},
                    WithDriveA({{{0x14, 3, 28}, {0x14, 0, 1}},
                                {{0x14, 3, 34}, {0x14, 0, 0}},
                                {{0x14, 3, 13}, {0x14, 10}},
                                {{0x0F, 4, 2, 1}, {0x0F, 0}},
                                {{0x14, 3, 2}, {0x14, 0, 1}},
                                {{0x0F, 4, 13, 1}, {0x0F, 10}},
                                {{0x0F, 4, 2, 2}, {0x0F, 1}}})},
        ExchangeRow{"NoDiskChangeLineOnSomeBoards",
                    {.diskChangeLine = false},
                    {},
                    WithDriveA({{{0x14, 3, 34}, {0x14, 10}}})},
        ExchangeRow{"WriteProtectLineAndRefusals",
                    {},
                    [](auto& e) { e.InsertDisk({}, true); },
                    WithDriveA({{{0x14, 3, 28}, {0x14, 0, 0}},
                                {{0x08, 4, 1, 1}, {0x08, 6}},
                                {{0x11, 6, 0, 0, 1, 0}, {0x11, 6}}})},
        ExchangeRow{
            "DelaysReadAndSet",
            {},
            {},
            {{{0x05, 4, 0, 17}, {0x05, 1}},
             {{0x05, 4, 0, 10}, {0x05, 0, 0x0A, 0, 0x10, 0x27, 0x0F, 0, 0xEE, 0x02, 0x10, 0x27}},
             {{0x04, 5, 0, 0x14, 0}, {0x04, 0}},
             {{0x05, 4, 0, 2}, {0x05, 0, 0x14, 0}},
             {{0x10, 2}, {0x10, 0}},
             {{0x05, 4, 0, 2}, {0x05, 0, 0x0A, 0}}}},
        // No index pulse within 2 s: only the end byte, then NO_INDEX.
        ExchangeRow{"NoDiskNoIndex",
                    {},
                    [](auto& e) { e.RemoveDisk(); },
                    WithDriveA({{{0x07, 8, 0, 0, 0, 0, 1, 0}, {0x07, 0, 0x00}},
                                {{0x09, 2}, {0x09, 2}},
                                {{0x08, 4, 1, 1}, {0x08, 0}},
                                {{0x00}, {0x02}},
                                {{0x09, 2}, {0x09, 2}}})},
        // A read that wants no index pulse never misses one.
        ExchangeRow{
            "NoDiskTicksAlone",
            {},
            [](auto& e) { e.RemoveDisk(); },
            WithDriveA({{{0x07, 8, 100, 0, 0, 0, 0, 0}, {0x07, 0, 0x00}}, {{0x09, 2}, {0x09, 0}}})},
        ExchangeRow{"BootloaderAnswersGetInfoAlone",
                    {.bootloader = true},
                    {},
                    {{{0x0E, 3, 1}, {0x0E, 1}}, {{0x14, 3, 28}, {0x14, 1}}}}),
    RowName());

TEST(EmulatedBoard, GetInfoGivesTheFirmwareAndTheClock) {
    // With a 24 MHz clock, bytes 6 to 9 of the reply are 24 000 000 in little-endian order
    // (0x016E3600), and bytes 2 and 3 are the firmware's 1 and 4. Only the first 13 of the 34
    // bytes are compared.
    GreaseweazleEmulator emulator({.sampleFrequency = 24'000'000, .firmware = {1, 4}});
    SerialPort port(emulator.Path());
    const Bytes reply = Exchange(port, {0x00, 3, 0}, 34);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 13),
              (Bytes{0x00, 0, 1, 4, 1, 22, 0x00, 0x36, 0x6E, 0x01, 4, 2, 0}));
}

// The reset drops a command half sent and a stream under way; the next command is answered.
TEST(EmulatedBoard, ClearCommsDropsWhatItWasDoing) {
    GreaseweazleEmulator emulator;
    emulator.InsertDisk({{{0, 0}, SyntheticRevolution(1, 72'000'000)}});
    SerialPort port(emulator.Path());
    for (const Step& step : kDriveA)
        Exchange(port, step.packet, step.reply.size());
    // Only four bytes of a packet whose length byte says 8, so the board is in the middle of a
    // command when the reset comes.
    port.Write(Bytes{0x07, 8, 0, 0}, Soon(), {});
    port.ClearComms();
    // The half packet is gone, so these two bytes are parsed as a new command rather than as the
    // missing four.
    EXPECT_EQ(Exchange(port, {0x09, 2}, 2), (Bytes{0x09, 0}));
    // Starts a read stream but takes only its two-byte acknowledgement, so flux is still flowing
    // when the second reset drops it.
    EXPECT_EQ(Exchange(port, {0x07, 8, 0, 0, 0, 0, 50, 0}, 2), (Bytes{0x07, 0}));
    port.ClearComms();
    EXPECT_EQ(Exchange(port, {0x14, 3, 28}, 3), (Bytes{0x14, 0, 1}));
    const auto commands = emulator.Commands();
    // The emulator logs each reset by name, and both are expected in the log.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "CLEAR_COMMS"), 2);
}

TEST(EmulatedBoard, WearsATrackOnlyWithADiskIn) {
    GreaseweazleEmulator emulator;
    // No disk was inserted into this emulator, so there is no track to weaken and the call throws.
    EXPECT_THROW(emulator.MakeWeak({0, 0}, 0.0, 0.1, 1e-6), std::logic_error);
}

TEST(EmulatedBoard, EraseLeavesNoFluxWhereItRan) {
    GreaseweazleEmulator emulator;
    emulator.InsertDisk({{{0, 0}, SyntheticRevolution(1, 72'000'000)}});
    SerialPort port(emulator.Path());
    for (const Step& step : kDriveA)
        Exchange(port, step.packet, step.reply.size());
    // Seeks to cylinder 0 first, so the erase runs on track {0, 0}, which is the track checked
    // afterwards.
    EXPECT_EQ(Exchange(port, {0x02, 3, 0}, 2), (Bytes{0x02, 0}));
    // A whole turn: 14 400 000 ticks.
    EXPECT_EQ(Exchange(port, {0x11, 6, 0x00, 0xBA, 0xDB, 0x00}, 3), (Bytes{0x11, 0, 0}));
    // The erase spanned a whole turn, so no interval is left anywhere on the track.
    EXPECT_TRUE(emulator.Track({0, 0}).intervals.empty());
}

// Cued at the index and told to end at it, a write longer than the turn stops there; told
// otherwise, the board writes the stream whole, and its last part runs over its own start.
TEST(EmulatedBoard, AWriteEndsAtTheIndexOnlyWhenToldTo) {
    const TrackFlux revolution = SyntheticRevolution(9, 72'000'000, 1.1);
    // The position of the revolution's last index, in ticks, used as the length of one turn of the
    // track.
    const std::uint64_t turn = revolution.indexes.back();
    const auto written = Transitions(revolution);
    // The same write is done twice, first with end-at-index set and then clear, each time on a
    // fresh emulator with an empty disk.
    for (const std::uint8_t endAtIndex : {1, 0}) {
        GreaseweazleEmulator emulator;
        emulator.InsertDisk({});
        SerialPort port(emulator.Path());
        for (const Step& step : kDriveA)
            Exchange(port, step.packet, step.reply.size());
        EXPECT_EQ(Exchange(port, {0x02, 3, 0}, 2), (Bytes{0x02, 0}));
        EXPECT_EQ(Exchange(port, {0x08, 4, 1, endAtIndex}, 2), (Bytes{0x08, 0}));
        port.Write(EncodeWriteStream(revolution, 72'000'000), Soon(), {});
        // After the stream the board sends one status byte, and 0 is expected here.
        Bytes status(1);
        port.Read(status, Soon(), {});
        EXPECT_EQ(status, Bytes{0});
        std::vector<std::uint64_t> expected;
        // How far the stream runs past the turn, plus one. For example, if the last transition
        // falls at turn + 500, overrun is 501. The wrapped part then lands on positions 0 to 500,
        // and the first-written transitions there are overwritten.
        const std::uint64_t overrun = written.back() + 1 - turn;
        for (const std::uint64_t at : written) {
            // When ending at the index, only transitions before the turn survive. Otherwise every
            // transition from overrun onward survives, placed at its position modulo the turn.
            if (endAtIndex ? at < turn : at >= overrun)
                expected.push_back(at % turn);
        }
        // The wrapped transitions land before the rest, so the list is sorted to match the track's
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Transitions(emulator.Track({0, 0})), expected) << int(endAtIndex);
    }
}

} // namespace

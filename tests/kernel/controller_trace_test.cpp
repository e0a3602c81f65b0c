// The trace decoder on register writes recorded from Debian's floppy driver under QEMU (a
// pull of a 40 x 2 TR-DOS disk) and on the edges it has to get right: commands cut short by
// a reset, DRIVESPEC's open length, the step marks.
#include "controller_trace.h"
#include "named_rows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One trace line per register write, as `-trace fdc_ioport_write` logs it.
std::string Writes(const std::vector<std::pair<int, int>>& writes) {
    std::string trace;
    char line[64];
    for (const auto& [reg, value] : writes) {
        std::snprintf(line, sizeof line, "fdc_ioport_write write reg 0x%02x val 0x%02x\n", reg,
                      value);
        trace += line;
    }
    return trace;
}

std::string Mark(int step) {
    return "parallel_ioport_write write [SW] addr 0x00 val 0x" +
           std::string(1, "0123456789abcdef"[step >> 4]) + "0123456789abcdef"[step & 15] + "\n";
}

std::vector<std::string> Decoded(const std::string& trace) {
    std::istringstream in(trace);
    std::vector<std::string> lines;
    for (const ControllerEvent& event : DecodeControllerTrace(in)) {
        lines.push_back(event.Line());
    }
    return lines;
}

struct TraceCase {
    const char* name;
    std::string trace;
    std::vector<std::string> expected;
};

class ControllerTrace : public testing::TestWithParam<Named<TraceCase>> {};

TEST_P(ControllerTrace, DecodesTheCommands) { EXPECT_EQ(Decoded(GetParam().trace), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Recorded, ControllerTrace,
    testing::Values(
        // The start of a pull as recorded: motor on, rate 500, the driver's set-up, the first
        // seek, the switch to 250 kbit/s and the first track read (side 0).
        TraceCase{"PullStart",
                  Mark(1) + Writes({{2, 0x1c}, {7, 0x00}, {5, 0x12}, {5, 0x00}, {5, 0x13},
                                    {5, 0x00}, {5, 0x1a}, {5, 0x00}, {5, 0x03}, {5, 0xa1},
                                    {5, 0x10}, {5, 0x07}, {5, 0x00}, {5, 0x08}, {5, 0x0f},
                                    {5, 0x00}, {5, 0x01}, {5, 0x08}, {7, 0x02}, {5, 0xe6},
                                    {5, 0x00}, {5, 0x00}, {5, 0x00}, {5, 0x01}, {5, 0x01},
                                    {5, 0x10}, {5, 0x20}, {5, 0xff}}),
                  {"1 DIGITAL-OUTPUT drive=0 dma=1 motors=1",
                   "1 DATA-RATE code=0",
                   "1 PERPENDICULAR b1=0",
                   "1 CONFIGURE eis=0 efifo=0 poll=1 fifothr=10 pretrk=0",
                   "1 SPECIFY srt=10 hut=1 hlt=8 nd=0",
                   "1 RECALIBRATE drive=0",
                   "1 SENSE-INTERRUPT",
                   "1 SEEK head=0 drive=0 c=1",
                   "1 SENSE-INTERRUPT",
                   "1 DATA-RATE code=2",
                   "1 READ-DATA mt=1 mfm=1 sk=1 head=0 drive=0 c=0 h=0 r=1 n=1 eot=16 gpl=32 "
                   "dtl=255 rate=2"}},
        // Side 1 of a TR-DOS disk: head select 1, head byte 0; then a PC disk's side 1.
        TraceCase{"HeadSelectAndHeadByte",
                  Writes({{7, 0x02}, {5, 0xe6}, {5, 0x04}, {5, 0x05}, {5, 0x00}, {5, 0x01},
                          {5, 0x01}, {5, 0x10}, {5, 0x20}, {5, 0xff}, {5, 0xe6}, {5, 0x04},
                          {5, 0x05}, {5, 0x01}, {5, 0x01}, {5, 0x01}, {5, 0x10}, {5, 0x20},
                          {5, 0xff}}),
                  {"0 DATA-RATE code=2",
                   "0 READ-DATA mt=1 mfm=1 sk=1 head=1 drive=0 c=5 h=0 r=1 n=1 eot=16 gpl=32 "
                   "dtl=255 rate=2",
                   "0 READ-DATA mt=1 mfm=1 sk=1 head=1 drive=0 c=5 h=1 r=1 n=1 eot=16 gpl=32 "
                   "dtl=255 rate=2"}},
        // A format and a write: the format's own fields, WRITE DATA's opcode bits.
        TraceCase{"FormatAndWrite",
                  Writes({{4, 0x02}, {5, 0x4d}, {5, 0x04}, {5, 0x01}, {5, 0x10}, {5, 0x21},
                          {5, 0xf6}, {5, 0xc5}, {5, 0x04}, {5, 0x03}, {5, 0x00}, {5, 0x01},
                          {5, 0x01}, {5, 0x10}, {5, 0x20}, {5, 0xff}}),
                  {"0 DATA-RATE code=2",
                   "0 FORMAT-TRACK mfm=1 head=1 drive=0 n=1 sc=16 gpl=33 fill=246 rate=2",
                   "0 WRITE-DATA mt=1 mfm=1 sk=0 head=1 drive=0 c=3 h=0 r=1 n=1 eot=16 gpl=32 "
                   "dtl=255 rate=2"}},
        // A reset in the middle of a command ends it; holding the reset bit low is one reset;
        // the DOR's value after it is said again.
        TraceCase{"ResetCutsACommandShort",
                  Writes({{2, 0x1c}, {5, 0xe6}, {5, 0x00}, {5, 0x02}, {2, 0x18}, {2, 0x18},
                          {2, 0x1c}, {5, 0x07}, {5, 0x00}, {4, 0x80}}),
                  {"0 DIGITAL-OUTPUT drive=0 dma=1 motors=1",
                   "0 READ-DATA mt=1 mfm=1 sk=1 head=0 drive=0 c=2 incomplete", "0 RESET",
                   "0 DIGITAL-OUTPUT drive=0 dma=1 motors=1", "0 RECALIBRATE drive=0",
                   "0 RESET"}},
        // DRIVESPEC runs up to a byte with bit 7 set; an opcode the tables don't know is one
        // byte; the trace's end leaves the last command incomplete.
        TraceCase{"DrivespecAndUnknown",
                  Writes({{5, 0x8e}, {5, 0x00}, {5, 0xc0}, {5, 0x1f}, {5, 0x0f}, {5, 0x00}}),
                  {"0 DRIVESPEC b1=0 b2=192", "0 UNKNOWN opcode=31",
                   "0 SEEK head=0 drive=0 incomplete"}},
        // Marks split the commands into steps, other trace events and text are skipped, and a
        // mark ends a command still open.
        TraceCase{"Marks",
                  "parallel_ioport_write write [SW] addr 0x02 val 0xcc\n" + Mark(0xaa) +
                      Writes({{5, 0x08}}) + "noise\nfdc_ioport_read read reg 0x04 val 0x80\n" +
                      Mark(2) + Writes({{5, 0x07}}) + Mark(3) + Writes({{5, 0x10}}),
                  {"170 SENSE-INTERRUPT", "2 RECALIBRATE incomplete", "3 VERSION"}}),
    RowName());

} // namespace

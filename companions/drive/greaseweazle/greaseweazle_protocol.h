#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The Greaseweazle's protocol on its USB serial device, as its firmware speaks it: the client
// and the tests' emulator of the board both build on this one statement of it.
//
// A command is [command, length, arguments...], the length counting the whole packet; the
// reply is [command, ack] and, after some, bytes of the command's own. Integers are
// little-endian. The next command goes only after the whole reply to the last one.

enum class GwCommand : std::uint8_t {
    GetInfo = 0,
    Seek = 2,
    Head = 3,
    SetParams = 4,
    GetParams = 5,
    Motor = 6,
    ReadFlux = 7,
    WriteFlux = 8,
    GetFluxStatus = 9,
    Select = 12,
    Deselect = 13,
    SetBusType = 14,
    SetPin = 15,
    Reset = 16,
    EraseFlux = 17,
    GetPin = 20,
};

// The command's name in the board's documentation; null for a number this client never sends.
inline const char* GwCommandName(GwCommand command) {
    switch (command) {
    case GwCommand::GetInfo:
        return "GET_INFO";
    case GwCommand::Seek:
        return "SEEK";
    case GwCommand::Head:
        return "HEAD";
    case GwCommand::SetParams:
        return "SET_PARAMS";
    case GwCommand::GetParams:
        return "GET_PARAMS";
    case GwCommand::Motor:
        return "MOTOR";
    case GwCommand::ReadFlux:
        return "READ_FLUX";
    case GwCommand::WriteFlux:
        return "WRITE_FLUX";
    case GwCommand::GetFluxStatus:
        return "GET_FLUX_STATUS";
    case GwCommand::Select:
        return "SELECT";
    case GwCommand::Deselect:
        return "DESELECT";
    case GwCommand::SetBusType:
        return "SET_BUS_TYPE";
    case GwCommand::SetPin:
        return "SET_PIN";
    case GwCommand::Reset:
        return "RESET";
    case GwCommand::EraseFlux:
        return "ERASE_FLUX";
    case GwCommand::GetPin:
        return "GET_PIN";
    }
    return nullptr;
}

enum class GwAck : std::uint8_t {
    Okay = 0,
    BadCommand = 1,    // wrong length, argument or number
    NoIndex = 2,       // no index pulse within 2 s
    NoTrack0 = 3,      // /TRK0 not seen within 256 outward steps
    FluxOverflow = 4,  // the host did not take a read stream fast enough
    FluxUnderflow = 5, // the host did not feed a write stream fast enough
    WriteProtected = 6,
    NoUnit = 7,
    NoBus = 8,
    BadUnit = 9,
    BadPin = 10,
    BadCylinder = 11,
};

// The line speeds the board acts on: a change to kGwClearCommsBaud aborts whatever the board
// is doing and drops the command bytes it holds; the host then goes back to the normal one.
inline constexpr std::uint32_t kGwClearCommsBaud = 10000;
inline constexpr std::uint32_t kGwNormalBaud = 9600;

// GET_INFO index 0: the firmware's 32 bytes about itself.
inline constexpr std::uint8_t kGwInfoFirmware = 0;
inline constexpr std::size_t kGwInfoSize = 32;
struct GwInfoOffset {
    static constexpr std::size_t kMajor = 0;
    static constexpr std::size_t kMinor = 1;
    static constexpr std::size_t kIsMainFirmware = 2; // 0 in the bootloader (update mode)
    static constexpr std::size_t kMaxCommand = 3;
    static constexpr std::size_t kSampleFrequency = 4; // u32: ticks per second on the wire
    static constexpr std::size_t kHardwareModel = 8;
    static constexpr std::size_t kHardwareSubmodel = 9;
    static constexpr std::size_t kUsbSpeed = 10;
};

// SET_PARAMS / GET_PARAMS index 0: the delays, u16 each; the firmware's 10-byte start of them
// is on every version.
inline constexpr std::uint8_t kGwParamsDelays = 0;
inline constexpr std::uint8_t kGwDelaysSize = 10;
struct GwDelayOffset {
    static constexpr std::size_t kSelect = 0;     // µs
    static constexpr std::size_t kStep = 2;       // µs
    static constexpr std::size_t kSeekSettle = 4; // ms
    static constexpr std::size_t kMotor = 6;      // ms
    // ms: this long after the last command (or index pulse of a read) the board turns every
    // motor off and deselects the drives.
    static constexpr std::size_t kWatchdog = 8;
};

inline constexpr std::uint8_t kGwBusIbmPc = 1;

// Floppy bus pins GET_PIN reads; every signal is active low (0 = asserted).
inline constexpr std::uint8_t kGwPinIndex = 8;
inline constexpr std::uint8_t kGwPinTrack0 = 26;
inline constexpr std::uint8_t kGwPinWriteProtect = 28;
// Only some boards wire /DSKCHG; the others answer BAD_PIN.
inline constexpr std::uint8_t kGwPinDiskChange = 34;

// The firmware this client needs: 1.0 is the first of the current numbering, with GET_PIN,
// the IBM PC bus and index-limited reads as used here.
struct GwFirmwareVersion {
    int major = 0;
    int minor = 0;
    auto operator<=>(const GwFirmwareVersion&) const = default;
};
inline constexpr GwFirmwareVersion kGwOldestFirmware{1, 0};

// The flux stream. A byte 1..249 is an interval of that many ticks; 250..254 and a second byte
// 1..255 are 250..1524 ticks; 0xFF, an opcode and a 28-bit number are the rest; 0 ends the
// stream, and no other byte of a stream is 0.
inline constexpr std::uint8_t kGwStreamEnd = 0;
inline constexpr std::uint8_t kGwOpcodeByte = 0xFF;
inline constexpr std::uint32_t kGwLongestOneByte = 249;
inline constexpr std::uint32_t kGwLongestTwoBytes = 1524;
inline constexpr std::uint32_t kGwLargestN28 = (1u << 28) - 1;

enum class GwFluxOp : std::uint8_t {
    Index = 1,   // read: an index pulse this many ticks after the last transition
    Space = 2,   // this many ticks without a transition, added to the next interval
    Astable = 3, // write: transitions this many ticks apart for the time of the spaces before
};

// The 28-bit number of an opcode: four bytes of seven bits each, every byte with bit 0 set.
inline void AppendN28(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(1 | (value << 1)));
    out.push_back(std::uint8_t(1 | (value >> 6)));
    out.push_back(std::uint8_t(1 | (value >> 13)));
    out.push_back(std::uint8_t(1 | (value >> 20)));
}

inline std::uint32_t N28Value(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0] >> 1) | std::uint32_t(bytes[1] & 0xFE) << 6 |
           std::uint32_t(bytes[2] & 0xFE) << 13 | std::uint32_t(bytes[3] & 0xFE) << 20;
}

inline void AppendOpcode(std::vector<std::uint8_t>& out, GwFluxOp op, std::uint32_t value) {
    out.push_back(kGwOpcodeByte);
    out.push_back(std::uint8_t(op));
    AppendN28(out, value);
}

// One interval (never 0, which would end the stream) in the shortest form that holds it:
// longer ones than two bytes take as spaces all but 249 ticks, which end in a one-byte interval.
inline void AppendInterval(std::vector<std::uint8_t>& out, std::uint32_t ticks) {
    while (ticks > kGwLargestN28 + kGwLongestOneByte) {
        AppendOpcode(out, GwFluxOp::Space, kGwLargestN28);
        ticks -= kGwLargestN28;
    }
    if (ticks <= kGwLongestOneByte) {
        out.push_back(std::uint8_t(ticks));
    } else if (ticks <= kGwLongestTwoBytes) {
        out.push_back(std::uint8_t(250 + (ticks - 250) / 255));
        out.push_back(std::uint8_t(1 + (ticks - 250) % 255));
    } else {
        AppendOpcode(out, GwFluxOp::Space, ticks - kGwLongestOneByte);
        out.push_back(std::uint8_t(kGwLongestOneByte));
    }
}

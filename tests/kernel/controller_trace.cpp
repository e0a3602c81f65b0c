/*
 * Decodes QEMU trace lines into ControllerEvents. DecodeControllerTrace picks out register writes
 * and parallel-port step marks and feeds them, in trace order, to one Decoder. The Decoder gathers
 * FIFO bytes into a command until the opcode's parameter count is reached. It then names the
 * command from kCommands and splits its bytes into named fields with AddFields. Writes to DOR, DSR
 * and CCR become RESET, DIGITAL-OUTPUT and DATA-RATE events, and the last rate written is appended
 * to transfer, format and read-ID commands. A reset, a new mark or the end of the trace closes any
 * command still open.
 */
#include "controller_trace.h"

#include <array>
#include <optional>
#include <sstream>

namespace {

// The controller's registers, as offsets from its base (0x3F0).
constexpr int kDigitalOutput = 2;  // DOR: drive select, reset (bit 2 low), DMA, motors
constexpr int kDataRateSelect = 4; // DSR: software reset (bit 7), data rate (bits 0-1)
constexpr int kFifo = 5;           // command and parameter bytes
constexpr int kConfigControl = 7;  // CCR: data rate (bits 0-1)

// Selects which parameter layout AddFields applies to a command's bytes.
enum class Fields {
    Transfer,  // READ/WRITE DATA and kin: HDS/DS, C, H, R, N, EOT, GPL, DTL
    Format,    // HDS/DS, N, SC, GPL, D
    ReadId,    // HDS/DS
    HeadDrive, // HDS/DS
    Drive,     // DS
    Seek,      // HDS/DS, NCN
    RelativeSeek,
    Specify,   // SRT/HUT, HLT/ND
    Configure, // 0, EIS/EFIFO/POLL/FIFOTHR, PRETRK
    Bytes,     // shown as they are
};

struct CommandKind {
    unsigned char opcode;
    // Only the bits set in mask are compared with opcode, so 0xE6 & 0x1F = 0x06 matches READ-DATA
    // whatever its MT, MFM and SK bits are.
    unsigned char mask; // 0x1F: bits 7-5 are MT, MFM, SK
    const char* name;
    int parameters; // -1: DRIVESPEC's bytes, up to one with bit 7 set
    Fields fields;
};

// Exact opcodes first: some of them share their low bits with the modified ones below.
constexpr std::array kCommands{
    CommandKind{0x03, 0xFF, "SPECIFY", 2, Fields::Specify},
    CommandKind{0x04, 0xFF, "SENSE-DRIVE-STATUS", 1, Fields::HeadDrive},
    CommandKind{0x07, 0xFF, "RECALIBRATE", 1, Fields::Drive},
    CommandKind{0x08, 0xFF, "SENSE-INTERRUPT", 0, Fields::Bytes},
    CommandKind{0x0E, 0xFF, "DUMPREG", 0, Fields::Bytes},
    CommandKind{0x0F, 0xFF, "SEEK", 2, Fields::Seek},
    CommandKind{0x8F, 0xFF, "RELATIVE-SEEK", 2, Fields::RelativeSeek},
    CommandKind{0xCF, 0xFF, "RELATIVE-SEEK", 2, Fields::RelativeSeek},
    CommandKind{0x10, 0xFF, "VERSION", 0, Fields::Bytes},
    CommandKind{0x12, 0xFF, "PERPENDICULAR", 1, Fields::Bytes},
    CommandKind{0x13, 0xFF, "CONFIGURE", 3, Fields::Configure},
    CommandKind{0x14, 0xFF, "UNLOCK", 0, Fields::Bytes},
    CommandKind{0x94, 0xFF, "LOCK", 0, Fields::Bytes},
    CommandKind{0x18, 0xFF, "PART-ID", 0, Fields::Bytes},
    CommandKind{0x8E, 0xFF, "DRIVESPEC", -1, Fields::Bytes},
    CommandKind{0x2E, 0xFF, "SAVE", 0, Fields::Bytes},
    CommandKind{0x4E, 0xFF, "RESTORE", 16, Fields::Bytes},
    CommandKind{0x27, 0xFF, "POWERDOWN", 1, Fields::Bytes},
    CommandKind{0x33, 0xFF, "OPTION", 1, Fields::Bytes},
    CommandKind{0xEF, 0xFF, "FORMAT-AND-WRITE", 5, Fields::Format},
    CommandKind{0x02, 0x1F, "READ-TRACK", 8, Fields::Transfer},
    CommandKind{0x05, 0x1F, "WRITE-DATA", 8, Fields::Transfer},
    CommandKind{0x06, 0x1F, "READ-DATA", 8, Fields::Transfer},
    CommandKind{0x09, 0x1F, "WRITE-DELETED-DATA", 8, Fields::Transfer},
    CommandKind{0x0A, 0x1F, "READ-ID", 1, Fields::ReadId},
    CommandKind{0x0C, 0x1F, "READ-DELETED-DATA", 8, Fields::Transfer},
    CommandKind{0x0D, 0x1F, "FORMAT-TRACK", 5, Fields::Format},
    CommandKind{0x11, 0x1F, "SCAN-EQUAL", 8, Fields::Transfer},
    CommandKind{0x16, 0x1F, "VERIFY", 8, Fields::Transfer},
    CommandKind{0x19, 0x1F, "SCAN-LOW-OR-EQUAL", 8, Fields::Transfer},
    CommandKind{0x1D, 0x1F, "SCAN-HIGH-OR-EQUAL", 8, Fields::Transfer},
};

// Returned when no row matches; AddFields compares against its address to tell unknown opcodes
// apart.
constexpr CommandKind kUnknown{0, 0, "UNKNOWN", 0, Fields::Bytes};

// Scans the rows in order and returns the first whose masked bits equal its opcode, so the order
// of kCommands decides which row wins.
const CommandKind& KindOf(int opcode) {
    for (const CommandKind& kind : kCommands) {
        if ((opcode & kind.mask) == kind.opcode) {
            return kind;
        }
    }
    return kUnknown;
}

// p holds the parameter bytes after the opcode, possibly fewer than the command takes when it was
// cut short, so each layout adds only the fields whose bytes are present.
void AddFields(ControllerEvent& event, Fields fields, int opcode, const std::vector<int>& p) {
    auto add = [&event](const char* name, int value) { event.fields.emplace_back(name, value); };
    auto at = [&p](std::size_t index) { return index < p.size() ? p[index] : -1; };
    auto headDrive = [&] {
        if (!p.empty()) {
            // Bit 2 of the first parameter is the head and bits 0-1 are the drive: 0x04 gives
            // head=1 drive=0.
            add("head", (p[0] >> 2) & 1);
            add("drive", p[0] & 3);
        }
    };
    switch (fields) {
    case Fields::Transfer:
        // The opcode's top three bits: 0xE6 gives mt=1 mfm=1 sk=1, while 0xC5 gives mt=1 mfm=1
        // sk=0.
        add("mt", (opcode >> 7) & 1);
        add("mfm", (opcode >> 6) & 1);
        add("sk", (opcode >> 5) & 1);
        headDrive();
        // The loop starts at 1 because p[0] is already shown as head and drive; Fifo closes a
        // command at its parameter count, so i stays within kNames.
        for (std::size_t i = 1; i < p.size(); ++i) {
            static constexpr const char* kNames[] = {"", "c", "h", "r", "n", "eot", "gpl", "dtl"};
            add(kNames[i], p[i]);
        }
        break;
    case Fields::Format:
        add("mfm", (opcode >> 6) & 1);
        headDrive();
        for (std::size_t i = 1; i < p.size(); ++i) {
            static constexpr const char* kNames[] = {"", "n", "sc", "gpl", "fill"};
            add(kNames[i], p[i]);
        }
        break;
    case Fields::ReadId:
        add("mfm", (opcode >> 6) & 1);
        headDrive();
        break;
    case Fields::HeadDrive:
        headDrive();
        break;
    case Fields::Drive:
        if (!p.empty()) {
            add("drive", p[0] & 3);
        }
        break;
    case Fields::Seek:
        headDrive();
        if (p.size() > 1) {
            add("c", p[1]);
        }
        break;
    case Fields::RelativeSeek:
        // Bit 6 of the opcode gives the direction: 0xCF gives 1 and 0x8F gives 0.
        add("inwards", (opcode >> 6) & 1);
        headDrive();
        if (p.size() > 1) {
            add("steps", p[1]);
        }
        break;
    case Fields::Specify:
        if (p.size() > 1) {
            // 0xA1, 0x10 gives srt=10 hut=1 and hlt=8 nd=0.
            add("srt", p[0] >> 4);
            add("hut", p[0] & 15);
            add("hlt", p[1] >> 1);
            add("nd", p[1] & 1);
        }
        break;
    case Fields::Configure:
        if (p.size() > 2) {
            // CONFIGURE's first byte is skipped; 0x1A in the second gives eis=0 efifo=0 poll=1
            // fifothr=10.
            add("eis", (p[1] >> 6) & 1);
            add("efifo", (p[1] >> 5) & 1);
            add("poll", (p[1] >> 4) & 1);
            add("fifothr", p[1] & 15);
            add("pretrk", p[2]);
        }
        break;
    case Fields::Bytes:
        // A known name already identifies the opcode, so only unknown ones print it; the bytes are
        // numbered from b1.
        if (&KindOf(opcode) == &kUnknown) {
            add("opcode", opcode);
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            add(("b" + std::to_string(i + 1)).c_str(), at(i));
        }
        break;
    }
}

// Only these layouts get the "rate" field that Finish appends.
bool CarriesRate(Fields fields) {
    return fields == Fields::Transfer || fields == Fields::Format || fields == Fields::ReadId;
}

// The number after `key` in the line ("reg 0x05", "val 0x46"), or none.
std::optional<int> HexAfter(const std::string& line, const std::string& key) {
    // std::stoi stops at the first non-hex character, so "reg 0x05 val" gives 5; when no digits
    // follow the key it throws, and that becomes no value.
    const auto at = line.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    try {
        return std::stoi(line.substr(at + key.size()), nullptr, 16);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Register and Mark must be called in trace order, and Done once at the end; state carries over
// between calls for the open command, the last rate, the DOR value and whether the reset bit is
// being held.
class Decoder {
public:
    void Register(int reg, int value) {
        switch (reg) {
        case kFifo:
            Fifo(value);
            break;
        case kDigitalOutput:
            // While bit 2 is held low, only the first write emits RESET. The write that raises the
            // bit always emits DIGITAL-OUTPUT; after that, only a changed value does (0x1C gives
            // drive=0 dma=1 motors=1).
            if ((value & 4) == 0) {
                if (!inReset_) {
                    Reset();
                }
                inReset_ = true;
            } else if (inReset_ || value != dor_) {
                inReset_ = false;
                Emit({step_, "DIGITAL-OUTPUT",
                      {{"drive", value & 3}, {"dma", (value >> 3) & 1}, {"motors", value >> 4}}});
            }
            dor_ = value;
            break;
        case kDataRateSelect:
            // A software reset leaves the rate as it was; otherwise DSR's low two bits set the
            // rate just as CCR's do, so DSR 0x02 gives DATA-RATE code=2.
            if ((value & 0x80) != 0) {
                Reset();
                break;
            }
            [[fallthrough]];
        case kConfigControl:
            rate_ = value & 3;
            Emit({step_, "DATA-RATE", {{"code", *rate_}}});
            break;
        default:
            break;
        }
    }

    void Mark(int step) {
        // Closes the open command under the old step number before later events take the new one.
        Finish();
        step_ = step;
    }

    std::vector<ControllerEvent> Done() {
        // Closes a command left open at the end of the trace and moves the events out.
        Finish();
        return std::move(events_);
    }

private:
    void Fifo(int value) {
        // A byte arriving with no command open is an opcode; every later byte is a parameter until
        // the command closes. An unknown opcode expects 0 parameters, so it closes as a single
        // byte.
        if (!opcode_) {
            opcode_ = value;
            parameters_.clear();
        } else {
            parameters_.push_back(value);
        }
        const CommandKind& kind = KindOf(*opcode_);
        // DRIVESPEC closes at a byte with bit 7 set or after five bytes: 0x8E, 0x00, 0xC0 closes
        // at 0xC0.
        const bool full = kind.parameters >= 0
                              ? int(parameters_.size()) >= kind.parameters
                              : (!parameters_.empty() && (parameters_.back() & 0x80) != 0) ||
                                    parameters_.size() >= 5;
        if (full) {
            Finish();
        }
    }

    // The command gathered so far, complete or cut short.
    void Finish() {
        if (!opcode_) {
            return;
        }
        const CommandKind& kind = KindOf(*opcode_);
        ControllerEvent event{step_, kind.name, {}, true};
        // A five-byte DRIVESPEC with no bit-7 byte, or any command with fewer than its count, is
        // marked incomplete.
        event.complete = kind.parameters < 0 ? !parameters_.empty() &&
                                                   (parameters_.back() & 0x80) != 0
                                             : int(parameters_.size()) == kind.parameters;
        AddFields(event, kind.fields, *opcode_, parameters_);
        if (CarriesRate(kind.fields) && rate_) {
            event.fields.emplace_back("rate", *rate_);
        }
        // The opcode is cleared so that the next FIFO byte starts a new command.
        opcode_.reset();
        Emit(std::move(event));
    }

    void Reset() {
        // The command that was cut short is emitted first, so it appears as incomplete just before
        // RESET.
        Finish();
        Emit({step_, "RESET", {}});
    }

    void Emit(ControllerEvent event) { events_.push_back(std::move(event)); }

    int step_ = 0;
    std::optional<int> opcode_;
    std::vector<int> parameters_;
    std::optional<int> rate_;
    // -1 matches no byte, so the first DOR write with bit 2 set is always emitted.
    int dor_ = -1;
    bool inReset_ = false;
    std::vector<ControllerEvent> events_;
};

} // namespace

// Fields are printed in the order they were added, for example "0 SEEK head=0 drive=0 incomplete".
std::string ControllerEvent::Line() const {
    std::ostringstream line;
    line << step << ' ' << name;
    for (const auto& [field, value] : fields) {
        line << ' ' << field << '=' << value;
    }
    if (!complete) {
        line << " incomplete";
    }
    return line.str();
}

std::vector<ControllerEvent> DecodeControllerTrace(std::istream& trace) {
    Decoder decoder;
    std::string line;
    while (std::getline(trace, line)) {
        if (line.find("fdc_ioport_write") != std::string::npos) {
            const auto reg = HexAfter(line, "reg 0x");
            const auto value = HexAfter(line, "val 0x");
            if (reg && value) {
                // The port is masked to its low three bits, so the absolute port 0x3F5 and offset
                // 5 both reach the FIFO; lines missing a register or a value are skipped.
                decoder.Register(*reg & 7, *value);
            }
        } else if (line.find("parallel_ioport_write") != std::string::npos &&
                   HexAfter(line, "addr 0x") == 0) {
            if (const auto value = HexAfter(line, "val 0x")) {
                decoder.Mark(*value);
            }
        }
    }
    return decoder.Done();
}

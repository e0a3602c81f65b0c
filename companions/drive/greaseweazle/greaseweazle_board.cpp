/*
 * Drives a Greaseweazle over its serial port. Each command goes out as a command byte, a total
 * length and its arguments, and comes back as an echo of the command and an ack. Talk routes port
 * failures through Fail. The constructor opens the port, identifies the board, reads its delays,
 * selects the unit and starts the motor; the destructor's LetGo turns the motor off and deselects.
 * Ready selects the unit and starts the motor again after long enough without a reply. Reads retry
 * on flux overflow and writes retry on underflow, up to kFluxTries times. Most failures clear the
 * port before throwing, and gone_ keeps LetGo from talking to an unreachable board.
 */
#include "greaseweazle_board.h"

#include "read_stream.h"
#include "write_stream.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// As the board's own host tool: an overflow or underflow is a passing load on the USB.
constexpr int kFluxTries = 5;
// A stream carries at most a byte per microsecond of flux; more than four is no board's.
constexpr std::size_t kStreamBytesPerSecond = 4'000'000;
// Each ReadSome is given up to this much room: the buffer grows by a chunk, then shrinks back to
// what actually came.
constexpr std::size_t kStreamChunk = 64 * 1024;
// Letting go asks little of a board that may be in trouble.
constexpr milliseconds kLetGoTimeout{500};

// Given to the port in place of cancelled_ while letting go, so the closing commands do not run
// under the caller's cancel check.
const CancelCheck kNoCancel;

// Index 0 is the least significant byte: 0x12345678 gives 0x78, 0x56, 0x34, 0x12 for indexes 0 to
// 3.
std::uint8_t Byte(std::uint32_t value, int index) {
    return std::uint8_t(value >> (8 * index));
}

} // namespace

// Runs one exchange and hands any PortFailure to Fail. Every branch of Fail throws, so the only
// value that comes back is talk's.
template <typename Talking> auto GreaseweazleBoard::Talk(GwCommand command, Talking talk) {
    try {
        return talk();
    } catch (const PortFailure& failure) {
        Fail(failure, command);
    }
}

GreaseweazleBoard::GreaseweazleBoard(BoardNode node, CancelCheck cancelled)
    : node_(std::move(node)), cancelled_(std::move(cancelled)) {
    // Each way the port can fail to open becomes its own failure for the node; nothing has been
    // sent to the board yet, so nothing needs undoing.
    try {
        port_ = std::make_unique<SerialPort>(node_.path);
    } catch (const PortFailure& failure) {
        switch (failure.trouble) {
        case PortTrouble::NotFound:
            throw BoardNotFound(node_);
        case PortTrouble::NoPermission:
            throw BoardNoPermission(node_);
        case PortTrouble::Busy:
            throw BoardBusy(node_);
        case PortTrouble::NotATerminal:
            throw NotSerialDevice(node_);
        default:
            throw BoardPortError(node_, failure.error);
        }
    }
    // Letter A is unit 0 and B is unit 1; every Select and Motor command carries it.
    unit_ = node_.letter == DriveLetter::A ? 0 : 1;
    // If Open fails partway, LetGo turns off whatever it had already turned on before the
    // exception goes on.
    try {
        Open();
    } catch (...) {
        LetGo();
        throw;
    }
}

GreaseweazleBoard::~GreaseweazleBoard() {
    LetGo();
}

void GreaseweazleBoard::Open() {
    // Clears the port's traffic before the first command; a failure here is reported as one of
    // GET_INFO.
    Talk(GwCommand::GetInfo, [&] { port_->ClearComms(); });
    Identify();
    std::array<std::uint8_t, kGwDelaysSize> delays{};
    // GET_PARAMS answers with its ack and then the delays block, both read within one deadline.
    Talk(GwCommand::GetParams, [&] {
        const SteadyTime deadline = Clock::now() + ReplyTimeout();
        if (const GwAck ack =
                Exchange(GwCommand::GetParams, {kGwParamsDelays, kGwDelaysSize}, deadline);
            ack != GwAck::Okay)
            throw BoardRefused(node_, GwCommand::GetParams, int(ack));
        port_->Read(delays, deadline, Cancel());
    });
    delays_ = ParseBoardDelays(delays);
    Expect(GwCommand::SetBusType, {kGwBusIbmPc}, ReplyTimeout());
    Expect(GwCommand::Select, {unit_}, ReplyTimeout());
    // Set only after Select has succeeded, so a failed Select leaves LetGo nothing to deselect.
    selected_ = true;
    motorOn_ = true; // from the moment it is asked for, so a failure turns it off again
    Expect(GwCommand::Motor, {unit_, 1}, MotorTimeout(delays_));
}

void GreaseweazleBoard::Identify() {
    std::array<std::uint8_t, kGwInfoSize> reply{};
    Talk(GwCommand::GetInfo, [&] {
        const SteadyTime deadline = Clock::now() + ReplyTimeout();
        if (Exchange(GwCommand::GetInfo, {kGwInfoFirmware}, deadline) != GwAck::Okay)
            Garbled(GwCommand::GetInfo);
        port_->Read(reply, deadline, Cancel());
    });
    // Set before the checks below, so a garble from here on is reported as the board answering
    // garbage rather than not being a Greaseweazle. A timeout is likewise reported as the board
    // stopping answering rather than being silent at open.
    identified_ = true;
    info_ = ParseBoardInfo(reply);
    if (!info_.mainFirmware)
        throw BoardInBootloader(node_);
    if (info_.firmware < kGwOldestFirmware)
        throw FirmwareTooOld(node_, info_.firmware);
    // A zero frequency is refused here, so later tick conversions can rely on it being nonzero.
    if (info_.sampleFrequency == 0)
        Garbled(GwCommand::GetInfo);
}

const CancelCheck& GreaseweazleBoard::Cancel() const {
    return lettingGo_ ? kNoCancel : cancelled_;
}

GwAck GreaseweazleBoard::Exchange(GwCommand command, std::initializer_list<std::uint8_t> arguments,
                                  SteadyTime deadline) {
    // The length byte counts the command and itself as well, so SEEK to cylinder 40 goes out as
    // {Seek, 3, 40}.
    std::vector<std::uint8_t> packet{std::uint8_t(command), std::uint8_t(2 + arguments.size())};
    packet.insert(packet.end(), arguments.begin(), arguments.end());
    port_->Write(packet, deadline, Cancel());
    std::array<std::uint8_t, 2> reply{};
    port_->Read(reply, deadline, Cancel());
    // A reply that does not echo the command means the two sides are out of step. The ack itself
    // is returned unchecked for the caller to judge.
    if (reply[0] != std::uint8_t(command))
        Garbled(command);
    // Ready measures the time since this stamp against the watchdog delay.
    lastReply_ = Clock::now();
    return GwAck(reply[1]);
}

void GreaseweazleBoard::Expect(GwCommand command, std::initializer_list<std::uint8_t> arguments,
                               milliseconds timeout) {
    const GwAck ack =
        Talk(command, [&] { return Exchange(command, arguments, Clock::now() + timeout); });
    if (ack != GwAck::Okay)
        throw BoardRefused(node_, command, int(ack));
}

void GreaseweazleBoard::Fail(const PortFailure& failure, GwCommand command) {
    switch (failure.trouble) {
    // A hung-up port is not cleared; setting gone_ stops LetGo from trying to talk to it.
    case PortTrouble::HungUp:
        gone_ = true;
        throw BoardUnplugged(node_);
    // A timeout also marks the board gone, so LetGo does not wait on it again. Which failure is
    // thrown depends on whether GET_INFO was ever answered.
    case PortTrouble::TimedOut:
        gone_ = true;
        ResetQuietly();
        throw identified_ ? BoardStoppedAnswering(node_, command) : BoardSilentAtOpen(node_);
    case PortTrouble::Cancelled:
        ResetQuietly();
        throw BoardWorkCancelled(node_);
    default:
        ResetQuietly();
        throw BoardPortError(node_, failure.error);
    }
}

void GreaseweazleBoard::Garbled(GwCommand command) {
    ResetQuietly();
    throw identified_ ? BoardAnsweredGarbage(node_, command) : NotGreaseweazle(node_);
}

// Must not throw, since it runs on the way to another throw; a failure to clear only marks the
// board gone.
void GreaseweazleBoard::ResetQuietly() noexcept {
    try {
        port_->ClearComms();
    } catch (const PortFailure&) {
        gone_ = true;
    }
}

void GreaseweazleBoard::LetGo() noexcept {
    // From here on the port is given kNoCancel rather than the caller's check.
    lettingGo_ = true;
    if (gone_)
        return;
    // Each closing command gets kLetGoTimeout. A port failure marks the board gone, so Deselect is
    // skipped. A CopyFailure is swallowed, so Deselect is still tried.
    const auto quietly = [&](GwCommand command, std::initializer_list<std::uint8_t> arguments) {
        try {
            Exchange(command, arguments, Clock::now() + kLetGoTimeout);
        } catch (const PortFailure&) {
            gone_ = true;
        } catch (const CopyFailure&) { // garbage: it was reset, and the next command may do
        }
    };
    if (motorOn_)
        quietly(GwCommand::Motor, {unit_, 0});
    // Skipped when turning the motor off found the port gone.
    if (selected_ && !gone_)
        quietly(GwCommand::Deselect, {});
}

void GreaseweazleBoard::Ready(DriveNeed need) {
    // Half the watchdog delay without a reply is taken as long enough for the board to have
    // dropped select and motor on its own. With the default 10 s, that is 5 s.
    const bool mayHaveSlept = Clock::now() - lastReply_ >= delays_.watchdog / 2;
    if (!selected_ || mayHaveSlept) {
        selected_ = true;
        Expect(GwCommand::Select, {unit_}, ReplyTimeout());
    }
    // The motor is started when it is needed and off, or started again when it is on but may have
    // been dropped. A caller that needs only Selected leaves the motor as it is.
    if ((need == DriveNeed::Turning && !motorOn_) || (motorOn_ && mayHaveSlept)) {
        motorOn_ = true;
        Expect(GwCommand::Motor, {unit_, 1}, MotorTimeout(delays_));
    }
}

// Each flag is cleared only after the board agrees, so a failure leaves it set and LetGo tries
// again.
void GreaseweazleBoard::Rest() {
    if (motorOn_) {
        Expect(GwCommand::Motor, {unit_, 0}, ReplyTimeout());
        motorOn_ = false;
    }
    if (selected_) {
        Expect(GwCommand::Deselect, {}, ReplyTimeout());
        selected_ = false;
    }
}

void GreaseweazleBoard::Seek(int cylinder, int side) {
    // Checked before anything is sent: cylinders 0 to 127, sides 0 and 1.
    if (cylinder < 0 || cylinder > 127 || (side != 0 && side != 1))
        throw std::invalid_argument("no such cylinder or side");
    Ready(DriveNeed::Selected);
    const GwAck ack = Talk(GwCommand::Seek, [&] {
        return Exchange(GwCommand::Seek, {std::uint8_t(cylinder)},
                        Clock::now() + SeekTimeout(delays_));
    });
    // NoTrack0 is the head never finding cylinder 0, reported as no drive on the cable.
    if (ack == GwAck::NoTrack0)
        throw NoDriveOnCable(node_);
    if (ack != GwAck::Okay)
        throw BoardRefused(node_, GwCommand::Seek, int(ack));
    Expect(GwCommand::Head, {std::uint8_t(side)}, ReplyTimeout());
}

GreaseweazleBoard::Stream GreaseweazleBoard::ReadStream(FluxReadLimit limit) {
    // The longest stream allowed is the timeout's worth at 4 MB/s. For example, 2600 ms admits
    // 10,400,000 bytes, and anything longer is taken as garbage.
    const milliseconds timeout = ReadTimeout(limit.indexPulses, limit.ticks, info_.sampleFrequency);
    const std::size_t longest = std::size_t(timeout.count()) * (kStreamBytesPerSecond / 1000);
    Stream stream;
    Talk(GwCommand::ReadFlux, [&] {
        const SteadyTime deadline = Clock::now() + timeout;
        const std::uint32_t ticks = limit.ticks;
        const auto pulses = std::uint16_t(limit.indexPulses);
        // The tick count comes first, then the pulse count, each least significant byte first.
        const GwAck ack = Exchange(GwCommand::ReadFlux,
                                   {Byte(ticks, 0), Byte(ticks, 1), Byte(ticks, 2), Byte(ticks, 3),
                                    Byte(pulses, 0), Byte(pulses, 1)},
                                   deadline);
        if (ack != GwAck::Okay)
            throw BoardRefused(node_, GwCommand::ReadFlux, int(ack));
        // No byte inside a stream is 0: the first one ends it.
        while (stream.bytes.empty() || stream.bytes.back() != kGwStreamEnd) {
            // Reads chunks until the last byte is the end marker. Only the new data is searched.
            // An end byte with more bytes after it, or a stream over the limit, is garbage.
            const std::size_t had = stream.bytes.size();
            stream.bytes.resize(had + kStreamChunk);
            const std::size_t got =
                port_->ReadSome(std::span(stream.bytes).subspan(had), deadline, Cancel());
            stream.bytes.resize(had + got);
            const auto end = std::find(stream.bytes.begin() + std::ptrdiff_t(had),
                                       stream.bytes.end(), kGwStreamEnd);
            if ((end != stream.bytes.end() && end + 1 != stream.bytes.end()) ||
                stream.bytes.size() > longest)
                Garbled(GwCommand::ReadFlux);
        }
        // The read's outcome comes after the stream, under its own short deadline.
        stream.status = Exchange(GwCommand::GetFluxStatus, {}, Clock::now() + ReplyTimeout());
    });
    return stream;
}

TrackFlux GreaseweazleBoard::ReadFlux(FluxReadLimit limit) {
    // The pulse count must fit its 16-bit argument, and pulses or ticks must bound the read.
    if (limit.indexPulses < 0 || limit.indexPulses > 0xFFFF ||
        (limit.indexPulses == 0 && limit.ticks == 0))
        throw std::invalid_argument("a flux read without its end");
    Ready(DriveNeed::Turning);
    // Only an overflow retries, reading again from scratch; the fifth overflow gives up.
    for (int tries = 1;; ++tries) {
        Stream stream = ReadStream(limit);
        switch (stream.status) {
        case GwAck::Okay: {
            auto decoded = DecodeReadStream(stream.bytes, info_.sampleFrequency);
            if (auto* problem = std::get_if<FluxStreamProblem>(&decoded))
                throw BoardSentBadStream(node_, problem->reason);
            return std::get<TrackFlux>(std::move(decoded));
        }
        case GwAck::FluxOverflow:
            if (tries == kFluxTries)
                throw FluxOverflowNotCured(node_, tries);
            break;
        // Here NoIndex means no disk is turning; in HasDisk it is an answer.
        case GwAck::NoIndex:
            throw NoDiskInDrive(node_);
        default:
            throw BoardRefused(node_, GwCommand::GetFluxStatus, int(stream.status));
        }
    }
}

bool GreaseweazleBoard::HasDisk() {
    Ready(DriveNeed::Turning);
    // A quarter of a second holds an index pulse of a drive turning at 300 or 360 rpm.
    const FluxReadLimit limit{.indexPulses = 1, .ticks = info_.sampleFrequency / 4};
    for (int tries = 1;; ++tries) {
        Stream stream = ReadStream(limit);
        switch (stream.status) {
        case GwAck::Okay: {
            const auto decoded = DecodeReadStream(stream.bytes, info_.sampleFrequency);
            if (const auto* problem = std::get_if<FluxStreamProblem>(&decoded))
                throw BoardSentBadStream(node_, problem->reason);
            // A read that ran out of ticks before any index decodes with no index, which counts as
            // no disk.
            return !std::get<TrackFlux>(decoded).indexes.empty();
        }
        case GwAck::NoIndex:
            return false;
        case GwAck::FluxOverflow:
            if (tries == kFluxTries)
                throw FluxOverflowNotCured(node_, tries);
            break;
        default:
            throw BoardRefused(node_, GwCommand::GetFluxStatus, int(stream.status));
        }
    }
}

std::optional<std::uint8_t> GreaseweazleBoard::PinLevel(std::uint8_t pin) {
    return Talk(GwCommand::GetPin, [&]() -> std::optional<std::uint8_t> {
        const SteadyTime deadline = Clock::now() + ReplyTimeout();
        const GwAck ack = Exchange(GwCommand::GetPin, {pin}, deadline);
        // BadPin means the board has no such pin, so none is returned rather than a failure.
        if (ack == GwAck::BadPin)
            return std::nullopt;
        if (ack != GwAck::Okay)
            throw BoardRefused(node_, GwCommand::GetPin, int(ack));
        std::array<std::uint8_t, 1> level{};
        port_->Read(level, deadline, Cancel());
        // The level is one byte, 0 or 1; anything else is garbage.
        if (level[0] > 1)
            Garbled(GwCommand::GetPin);
        return level[0];
    });
}

bool GreaseweazleBoard::IsWriteProtected() {
    Ready(DriveNeed::Selected);
    const auto level = PinLevel(kGwPinWriteProtect);
    // A board with no write-protect pin is refused, not taken as unprotected. A level of 0 counts
    // as protected.
    if (!level)
        throw BoardRefused(node_, GwCommand::GetPin, int(GwAck::BadPin));
    return *level == 0;
}

std::optional<bool> GreaseweazleBoard::DiskChangeLine() {
    // Once the board has said it has no disk-change pin, later calls return none without asking
    // again.
    if (!hasDiskChangeLine_)
        return std::nullopt;
    Ready(DriveNeed::Selected);
    const auto level = PinLevel(kGwPinDiskChange);
    hasDiskChangeLine_ = level.has_value();
    if (!level)
        return std::nullopt;
    // A level of 0 means the line is active, returned as true.
    return *level == 0;
}

void GreaseweazleBoard::WriteRevolution(const TrackFlux& revolution) {
    Ready(DriveNeed::Turning);
    // Checked before encoding, so a protected disk costs no stream; the WriteProtected status
    // below is handled as well.
    if (IsWriteProtected())
        throw DiskIsWriteProtected(node_);
    const std::vector<std::uint8_t> stream = EncodeWriteStream(revolution, info_.sampleFrequency);
    for (int tries = 1;; ++tries) {
        const GwAck status = Talk(GwCommand::WriteFlux, [&] {
            const SteadyTime deadline = Clock::now() + WriteTimeout(stream.size());
            // Cued at the index and ended at the next: the splice falls where the index is.
            const GwAck ack = Exchange(GwCommand::WriteFlux, {1, 1}, deadline);
            // A refused start returns its ack to the switch below, where WriteProtected and
            // NoIndex are handled just as they are after the stream.
            if (ack != GwAck::Okay)
                return ack;
            port_->Write(stream, deadline, Cancel());
            std::array<std::uint8_t, 1> done{};
            // One byte comes back once the board has taken the stream. Its value is not looked at;
            // the outcome comes from GET_FLUX_STATUS.
            port_->Read(done, deadline, Cancel());
            return Exchange(GwCommand::GetFluxStatus, {}, Clock::now() + ReplyTimeout());
        });
        switch (status) {
        case GwAck::Okay:
            return;
        case GwAck::WriteProtected:
            throw DiskIsWriteProtected(node_);
        case GwAck::NoIndex:
            throw NoDiskInDrive(node_);
        // Only an underflow retries, sending the same encoded stream again.
        case GwAck::FluxUnderflow:
            if (tries == kFluxTries)
                throw FluxUnderflowNotCured(node_, tries);
            break;
        default:
            throw BoardRefused(node_, GwCommand::WriteFlux, int(status));
        }
    }
}

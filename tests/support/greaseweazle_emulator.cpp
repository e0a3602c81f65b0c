/*
 * Emulates a Greaseweazle board on a pseudo-terminal, served by a background thread. Run loops on
 * a 1 ms poll: it drains bytes into input_, checks the slave's line speed for a comms reset, sends
 * queued reply chunks once their board-time release comes, takes one complete command at a time
 * and checks the watchdog. All state is shared with the test thread's calls under mutex_. Board
 * time is either the wall clock or a virtual clock that only advances as Reply schedules chunks.
 * Commands queue acks and timed stream chunks rather than writing directly, so reads, seeks and
 * writes take modelled time.
 */
#include "greaseweazle_emulator.h"

#include "emulated_board_streams.h"
#include "pty_line_speed.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Reported in GET_INFO's firmware block as the highest command code.
constexpr std::uint8_t kMaxCommand = 22;
// Steps charged to a calibration that never finds track 0 because no drive answers.
constexpr int kCalibrationSteps = 256;
// Seeks below zero or above this are refused with BadCylinder, after any calibration has run.
constexpr int kHighestCylinder = 100;
// The factory delays, as GET_PARAMS gives them: select 10 µs, step 10 ms, settle 15 ms, motor
// 750 ms, watchdog 10 s, pre-write 100 µs, post-write 1 ms, index mask 200 µs.
constexpr std::array<std::uint16_t, 8> kFactoryDelays{10, 10000, 15, 750, 10000, 100, 1000, 200};
// SET_PIN accepts only these pins, and GET_PIN reports them from userPins_. A pin never set reads
// 0.
constexpr std::array<std::uint8_t, 3> kUserPins{2, 4, 6};
// How long the index pulse stays low on a 300 rpm drive, roughly.
constexpr std::uint64_t kIndexPulseMicroseconds = 2000;

// Little-endian read: bytes 0x10, 0x27, 0, 0 give 10000.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// Writes into four bytes that already exist; the vector is not grown.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A command as the log shows it: its name and its arguments, or its length where that is wrong.
std::string Described(const std::vector<std::uint8_t>& packet) {
    const auto command = GwCommand(packet[0]);
    const char* name = GwCommandName(command);
    std::string text = name != nullptr ? name : "COMMAND " + std::to_string(packet[0]);
    const std::size_t length = packet[1];
    // An 8-byte READ_FLUX carries ticks and an index count; the 12-byte form adds linger.
    if (command == GwCommand::ReadFlux && (length == 8 || length == 12)) {
        text += " ticks=" + std::to_string(U32At(packet, 2)) +
                " index=" + std::to_string(packet[6] | packet[7] << 8);
        if (length == 12)
            text += " linger=" + std::to_string(U32At(packet, 8));
        return text;
    }
    if (command == GwCommand::EraseFlux && length == 6)
        return text + " " + std::to_string(U32At(packet, 2));
    if (command == GwCommand::Seek && length == 4)
        return text + " " + std::to_string(std::int16_t(packet[2] | packet[3] << 8));
    if (command == GwCommand::Seek && length == 3)
        return text + " " + std::to_string(std::int8_t(packet[2]));
    // The packet is max(2, length) bytes long, so this catches only a length byte of 0 or 1.
    if (length != packet.size())
        return text + " length=" + std::to_string(length);
    for (std::size_t i = 2; i < packet.size(); ++i)
        text += " " + std::to_string(packet[i]);
    return text;
}

} // namespace

GreaseweazleEmulator::GreaseweazleEmulator(EmulatedBoard board) : board_(board) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal for the emulated board");
    path_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave_ < 0 || tcgetattr(slave_, &settings) != 0)
        throw std::runtime_error("the emulated board's terminal does not open");
    cfmakeraw(&settings);
    // The line starts at 9600, so a client's later switch to kGwClearCommsBaud shows up as a
    // change in WatchLine.
    cfsetspeed(&settings, B9600);
    tcsetattr(slave_, TCSANOW, &settings);
    // A nonblocking master lets Receive drain until read finds nothing, and lets Send stop after a
    // partial write.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Baseline, so that WatchLine reacts only to a speed the client sets.
    lineSpeed_ = SlaveLineSpeed(master_);

    // delays_ holds eight 16-bit values, little-endian. kWatchdog is a byte offset, so its slot is
    // index kWatchdog/2, and that slot takes the board's watchdog instead of the factory value.
    for (std::size_t i = 0; i < kFactoryDelays.size(); ++i) {
        std::uint16_t value = kFactoryDelays[i];
        if (i == GwDelayOffset::kWatchdog / 2)
            value = std::uint16_t(board_.watchdog.count());
        delays_[2 * i] = std::uint8_t(value);
        delays_[2 * i + 1] = std::uint8_t(value >> 8);
    }
    // calibrated_ starts false, so the first seek on each unit recalibrates from this cylinder.
    headCylinder_ = board_.startCylinder;
    started_ = Clock::now();
    // The thread starts last, so every field is set before Run first reads it.
    thread_ = std::thread([this] { Run(); });
}

GreaseweazleEmulator::~GreaseweazleEmulator() {
    // stop_ is atomic and is set without the lock. Joining before CloseLine means the loop never
    // polls a closed descriptor.
    stop_ = true;
    thread_.join();
    CloseLine();
}

std::uint64_t GreaseweazleEmulator::TurnTicks() const {
    // Rounded to the nearest tick. At 72 MHz and 300 rpm: 72,000,000 × 60 / 300 = 14,400,000.
    return std::uint64_t(board_.sampleFrequency * 60.0 / board_.rpm + 0.5);
}

std::uint64_t GreaseweazleEmulator::Microseconds(std::uint64_t microseconds) const {
    // Multiplies before dividing so small delays keep their ticks: 500 µs at 72 MHz is 36,000.
    return microseconds * board_.sampleFrequency / 1'000'000;
}

std::uint64_t GreaseweazleEmulator::Now() const {
    // In virtual timing the clock moves only when Reply schedules a later chunk. Replies therefore
    // go out at once, while each command still starts after the previous one's modelled end.
    if (!board_.realTiming)
        return virtualNow_;
    const std::chrono::duration<double> since = Clock::now() - started_;
    return std::uint64_t(since.count() * board_.sampleFrequency);
}

std::uint16_t GreaseweazleEmulator::Delay(std::size_t offset) const {
    // offset is a byte offset into delays_, as GwDelayOffset gives it.
    return std::uint16_t(delays_[offset] | delays_[offset + 1] << 8);
}

void GreaseweazleEmulator::Run() {
    while (!stop_) {
        // The lock is dropped during poll so the test thread's calls can get in. POLLOUT is only
        // asked for when a chunk is due, so the loop does not spin on a writable line.
        pollfd line{master_, POLLIN, 0};
        {
            std::lock_guard lock(mutex_);
            // The line has already been closed by a HangUp chunk.
            if (master_ < 0)
                return;
            if (OutputReady())
                line.events |= POLLOUT;
        }
        poll(&line, 1, 1);
        std::lock_guard lock(mutex_);
        // A requested hang-up is carried out here, so the descriptors are closed by the thread
        // that uses them.
        if (hangUpAsked_) {
            CloseLine();
            return;
        }
        if ((line.revents & POLLIN) != 0)
            Receive();
        WatchLine();
        Send();
        // Send may have closed the line after a chunk marked HangUp.
        if (master_ < 0)
            return;
        // Process runs after Send, so a reply that has just gone out empties output_ and lets the
        // next command be taken in this same pass.
        Process();
        Watchdog();
    }
}

void GreaseweazleEmulator::CloseLine() {
    if (master_ >= 0)
        close(master_);
    if (slave_ >= 0)
        close(slave_);
    // Both are set to -1 so that the loop and HangUp's wait see the line as gone, and a repeat
    // call does nothing.
    master_ = slave_ = -1;
}

// The board learns of a new line speed from the USB request the driver sends; here it looks.
void GreaseweazleEmulator::WatchLine() {
    const std::uint32_t speed = SlaveLineSpeed(master_);
    // A zero reading is ignored and the last known speed is kept.
    if (speed == lineSpeed_ || speed == 0)
        return;
    lineSpeed_ = speed;
    // Only a change to kGwClearCommsBaud resets the comms, and a silent board ignores even that.
    if (speed != kGwClearCommsBaud || silent_)
        return;
    // What the host sent before the reset and is still on its way goes with what came.
    Receive();
    // Dropping both queues and returning to Phase::Command also abandons a write that was waiting
    // for its stream.
    input_.clear();
    output_.clear();
    phase_ = Phase::Command;
    log_.push_back("CLEAR_COMMS");
    watchdogArmed_ = true;
    watchdogDeadline_ = Clock::now() + std::chrono::milliseconds(Delay(GwDelayOffset::kWatchdog));
}

void GreaseweazleEmulator::Receive() {
    std::uint8_t buffer[4096];
    while (true) {
        // Reads until read returns 0 or -1, the latter being EAGAIN on the nonblocking master.
        // While silent, bytes are still read, then dropped.
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0)
            return;
        if (!silent_)
            input_.insert(input_.end(), buffer, buffer + got);
    }
}

bool GreaseweazleEmulator::OutputReady() const {
    // Only the front chunk is checked, so chunks go out strictly in queue order even if a later
    // one is due earlier.
    return !output_.empty() && output_.front().releaseAt <= Now();
}

void GreaseweazleEmulator::Send() {
    while (OutputReady()) {
        Chunk& chunk = output_.front();
        // After a partial write the chunk stays at the front with sent advanced, and the next pass
        // resumes it.
        if (chunk.sent < chunk.bytes.size()) {
            const ssize_t sent =
                write(master_, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent);
            if (sent <= 0)
                return;
            chunk.sent += std::size_t(sent);
            if (chunk.sent < chunk.bytes.size())
                return;
        }
        // The after action runs only once every byte of the chunk is out. FallSilent then drops
        // everything still queued or received.
        const AfterSent after = chunk.after;
        output_.pop_front();
        if (after == AfterSent::HangUp) {
            CloseLine();
            return;
        }
        if (after == AfterSent::FallSilent) {
            silent_ = true;
            output_.clear();
            input_.clear();
        }
        // Going idle arms the watchdog from this moment.
        if (output_.empty()) {
            watchdogArmed_ = true;
            watchdogDeadline_ =
                Clock::now() + std::chrono::milliseconds(Delay(GwDelayOffset::kWatchdog));
        }
    }
}

void GreaseweazleEmulator::Watchdog() {
    // Fires only while idle in Phase::Command with nothing left to send, so a pending write stream
    // never trips it.
    if (!watchdogArmed_ || phase_ != Phase::Command || !output_.empty() ||
        Clock::now() < watchdogDeadline_)
        return;
    // Disarmed so it fires once. The next arming comes after the next reply has been fully sent,
    // or after a comms reset.
    watchdogArmed_ = false;
    Quiesce();
    log_.push_back("WATCHDOG");
}

void GreaseweazleEmulator::Process() {
    if (silent_)
        return;
    if (phase_ == Phase::WriteData) {
        // The whole stream, up to and including the end byte, is taken at once. Bytes after it
        // stay for the next command.
        const auto end = std::find(input_.begin(), input_.end(), kGwStreamEnd);
        if (end == input_.end())
            return;
        const std::vector<std::uint8_t> stream(input_.begin(), end + 1);
        input_.erase(input_.begin(), end + 1);
        CompleteWrite(stream);
        return;
    }
    // Commands are not pipelined: the next is taken once the last reply has gone out.
    if (!output_.empty() || input_.size() < 2 || input_.size() < input_[1])
        return;
    // A length byte of 0 or 1 still takes two bytes, so Execute can read the code and the length.
    std::vector<std::uint8_t> packet(input_.begin(),
                                     input_.begin() + std::max<std::ptrdiff_t>(2, input_[1]));
    input_.clear(); // the firmware drops whatever came with the command
    Execute(packet);
}

void GreaseweazleEmulator::Reply(std::vector<std::uint8_t> bytes, std::uint64_t at) {
    // at is board time. In virtual timing, a seek whose ack is due at tick 1000 makes the next
    // command's Now() start at 1000.
    output_.push_back({std::move(bytes), at});
    if (!board_.realTiming)
        virtualNow_ = std::max(virtualNow_, at);
}

void GreaseweazleEmulator::Ack(std::uint8_t command, GwAck ack, std::uint64_t at) {
    // Two bytes: the command code echoed, then the status.
    Reply({command, std::uint8_t(ack)}, at);
}

bool GreaseweazleEmulator::DriveAnswers() const {
    // Selecting the other unit gets Okay acks, but no drive responds there.
    return selected_ >= 0 && selected_ == board_.driveUnit;
}

bool GreaseweazleEmulator::Turning() const {
    return DriveAnswers() && motor_[std::size_t(selected_)] && disk_.has_value();
}

TrackPlace GreaseweazleEmulator::UnderHead() const {
    return {headCylinder_, head_};
}

void GreaseweazleEmulator::Quiesce() {
    motor_ = {};
    selected_ = -1;
}

void GreaseweazleEmulator::Execute(const std::vector<std::uint8_t>& packet) {
    // Logged before any check, so refused commands appear in Commands() too.
    log_.push_back(Described(packet));
    const std::uint8_t code = packet[0];
    const std::size_t length = packet[1];
    const std::uint64_t now = Now();
    if (garbage_) {
        // Every command, valid or not, gets its code plus 0x40 and a zero byte.
        Reply({std::uint8_t(code + 0x40), 0}, now);
        return;
    }
    const auto command = GwCommand(code);
    const auto bad = [&] { Ack(code, GwAck::BadCommand, now); };
    if (board_.bootloader && command != GwCommand::GetInfo)
        return bad();
    // Each case checks the length before reading an argument at byte 2+i.
    const auto argument = [&](std::size_t i) { return packet[2 + i]; };
    switch (command) {
    case GwCommand::GetInfo:
        return length == 3 ? GetInfo(packet) : bad();
    case GwCommand::Seek:
        if (length == 3)
            return Seek(std::int8_t(argument(0)));
        if (length == 4)
            return Seek(std::int16_t(argument(0) | argument(1) << 8));
        return bad();
    case GwCommand::Head:
        if (length != 3 || argument(0) > 1)
            return bad();
        head_ = argument(0);
        return Ack(code, GwAck::Okay, now);
    case GwCommand::SetParams:
        // Bytes from offset 3 are copied over the delays from the first one, so a short packet
        // changes only the leading delays. More than 16 bytes is refused.
        if (length < 3 || argument(0) != kGwParamsDelays || length > 3 + delays_.size())
            return bad();
        std::copy(packet.begin() + 3, packet.end(), delays_.begin());
        return Ack(code, GwAck::Okay, now);
    case GwCommand::GetParams: {
        // argument(1) is the number of delay bytes returned, counted from the first.
        if (length != 4 || argument(0) != kGwParamsDelays || argument(1) > delays_.size())
            return bad();
        std::vector<std::uint8_t> reply{code, 0};
        reply.insert(reply.end(), delays_.begin(), delays_.begin() + argument(1));
        return Reply(std::move(reply), now);
    }
    case GwCommand::Motor: {
        if (length != 4 || argument(1) > 1)
            return bad();
        // Bus type 0 is what the board has after construction and after Reset.
        if (busType_ == 0)
            return Ack(code, GwAck::NoBus, now);
        const std::size_t unit = argument(0);
        if (unit >= motor_.size())
            return Ack(code, GwAck::BadUnit, now);
        const bool on = argument(1) == 1;
        // Only switching off-to-on waits the motor delay, given in ms. The factory 750 ms is
        // 54,000,000 ticks at 72 MHz.
        const bool starting = on && !motor_[unit];
        motor_[unit] = on;
        return Ack(code, GwAck::Okay,
                   now + (starting ? Microseconds(1000ull * Delay(GwDelayOffset::kMotor)) : 0));
    }
    case GwCommand::ReadFlux:
        return length == 8 || length == 12 ? ReadFlux(packet) : bad();
    case GwCommand::WriteFlux:
        if (length != 4 && length != 8)
            return bad();
        // Write protection only refuses the command when the answering drive holds a protected
        // disk.
        if (DriveAnswers() && disk_ && disk_->writeProtected)
            return Ack(code, GwAck::WriteProtected, now);
        cueAtIndex_ = argument(0) != 0;
        terminateAtIndex_ = argument(1) != 0;
        // The stream that follows is gathered by Process, and its status is sent by CompleteWrite.
        phase_ = Phase::WriteData;
        return Ack(code, GwAck::Okay, now);
    case GwCommand::GetFluxStatus:
        // Reports the status left by the last read, write or erase.
        return length == 2 ? Ack(code, fluxStatus_, now) : bad();
    case GwCommand::Select:
        if (length != 3)
            return bad();
        if (busType_ == 0)
            return Ack(code, GwAck::NoBus, now);
        if (argument(0) >= motor_.size())
            return Ack(code, GwAck::BadUnit, now);
        selected_ = argument(0);
        return Ack(code, GwAck::Okay, now);
    case GwCommand::Deselect:
        if (length != 2)
            return bad();
        selected_ = -1;
        return Ack(code, GwAck::Okay, now);
    case GwCommand::SetBusType:
        if (length != 3 || argument(0) > 2)
            return bad();
        // Changing the bus type stops the motors, deselects the drive and forgets calibration;
        // repeating the current type keeps everything.
        if (argument(0) != busType_) {
            Quiesce();
            busType_ = argument(0);
            calibrated_ = {};
        }
        return Ack(code, GwAck::Okay, now);
    case GwCommand::SetPin:
        if (length != 4 || argument(1) > 1)
            return bad();
        if (std::find(kUserPins.begin(), kUserPins.end(), argument(0)) == kUserPins.end())
            return Ack(code, GwAck::BadPin, now);
        userPins_[argument(0)] = argument(1);
        return Ack(code, GwAck::Okay, now);
    case GwCommand::Reset:
        if (length != 2)
            return bad();
        // Factory delays come back with the factory watchdog, not the board's. Head and cylinder
        // positions are kept.
        for (std::size_t i = 0; i < kFactoryDelays.size(); ++i) {
            delays_[2 * i] = std::uint8_t(kFactoryDelays[i]);
            delays_[2 * i + 1] = std::uint8_t(kFactoryDelays[i] >> 8);
        }
        Quiesce();
        busType_ = 0;
        calibrated_ = {};
        userPins_.clear();
        return Ack(code, GwAck::Okay, now);
    case GwCommand::EraseFlux:
        return length == 6 ? EraseFlux(U32At(packet, 2)) : bad();
    case GwCommand::GetPin: {
        if (length != 3)
            return bad();
        const auto level = PinLevel(argument(0));
        if (!level)
            return Ack(code, GwAck::BadPin, now);
        return Reply({code, 0, *level}, now);
    }
    }
    // Codes outside the switch get BadCommand.
    bad();
}

void GreaseweazleEmulator::GetInfo(const std::vector<std::uint8_t>& packet) {
    const std::uint8_t index = packet[2];
    const std::uint64_t now = Now();
    // The second byte stays zero as the status, and unused info bytes stay zero.
    std::vector<std::uint8_t> reply(2 + kGwInfoSize, 0);
    reply[0] = packet[0];
    const auto info = reply.begin() + 2;
    if (index == kGwInfoFirmware) {
        info[GwInfoOffset::kMajor] = std::uint8_t(board_.firmware.major);
        info[GwInfoOffset::kMinor] = std::uint8_t(board_.firmware.minor);
        info[GwInfoOffset::kIsMainFirmware] = board_.bootloader ? 0 : 1;
        info[GwInfoOffset::kMaxCommand] = kMaxCommand;
        // Only main firmware reports its sample clock.
        if (!board_.bootloader)
            PutU32(reply, 2 + GwInfoOffset::kSampleFrequency, board_.sampleFrequency);
        info[GwInfoOffset::kHardwareModel] = board_.model;
        info[GwInfoOffset::kHardwareSubmodel] = board_.submodel;
        return Reply(std::move(reply), now);
    }
    if (board_.bootloader)
        return Ack(packet[0], GwAck::BadCommand, now);
    if (index == 1) // bandwidth figures of a test never run
        return Reply(std::move(reply), now);
    if (index >= 7 && index <= 10) { // the current drive (as the firmware answers for 8..10 too)
        if (selected_ < 0)
            return Ack(packet[0], GwAck::NoUnit, now);
        const auto unit = std::size_t(selected_);
        // Bit 0 means calibrated and bit 1 means motor on, so a calibrated, spinning unit reports
        // 3. The unit's cylinder follows at offset 6.
        const std::uint32_t flags = (calibrated_[unit] ? 1u : 0u) | (motor_[unit] ? 2u : 0u);
        PutU32(reply, 2, flags);
        PutU32(reply, 6, std::uint32_t(cylinder_[unit]));
        return Reply(std::move(reply), now);
    }
    Ack(packet[0], GwAck::BadCommand, now);
}

void GreaseweazleEmulator::Seek(int cylinder) {
    const auto code = std::uint8_t(GwCommand::Seek);
    // Time builds up from now: each step costs the step delay in µs, and any movement adds the
    // settle delay in ms.
    std::uint64_t at = Now();
    if (selected_ < 0)
        return Ack(code, GwAck::NoUnit, at);
    const auto unit = std::size_t(selected_);
    const bool drive = DriveAnswers();
    const std::uint64_t step = Microseconds(Delay(GwDelayOffset::kStep));
    const std::uint64_t settle = Microseconds(1000ull * Delay(GwDelayOffset::kSeekSettle));
    const auto stepTo = [&](int target) {
        // With the drive present, steps are counted from the real head. Otherwise they come from
        // the board's idea of the cylinder, cylinder_.
        const int steps = std::abs(target - (drive ? headCylinder_ : cylinder_[unit]));
        at += std::uint64_t(steps) * step;
        if (drive) {
            headCylinder_ = target;
            if (steps > 0 && disk_)
                diskChanged_ = false; // a step with a disk in clears the line
        }
    };
    if (!calibrated_[unit]) {
        // Using factory delays at 72 MHz: 256 × 720,000 + 1,080,000 = 185,400,000 ticks before
        // NoTrack0.
        if (!drive) { // /TRK0 never comes
            at += kCalibrationSteps * step + settle;
            return Ack(code, GwAck::NoTrack0, at);
        }
        stepTo(0);
        at += settle;
        calibrated_[unit] = true;
        cylinder_[unit] = 0;
    }
    // Checked after calibration, so a bad target still leaves a present drive calibrated at 0.
    if (cylinder < 0 || cylinder > kHighestCylinder)
        return Ack(code, GwAck::BadCylinder, at);
    // Seeking to the current cylinder costs no settle time.
    if (cylinder != cylinder_[unit]) {
        stepTo(cylinder);
        at += settle;
        cylinder_[unit] = cylinder;
    }
    Ack(code, GwAck::Okay, at);
}

void GreaseweazleEmulator::ReadFlux(const std::vector<std::uint8_t>& packet) {
    const auto code = std::uint8_t(GwCommand::ReadFlux);
    ReadFluxArguments arguments;
    arguments.ticks = U32At(packet, 2);
    arguments.maxIndex = std::uint32_t(packet[6] | packet[7] << 8);
    // The 8-byte form lingers 500 µs, which is 36,000 ticks at 72 MHz.
    arguments.linger = packet[1] == 12 ? U32At(packet, 8) : std::uint32_t(Microseconds(500));
    const std::uint64_t start = Now();
    // The ack is queued first. Process only takes a command when output_ is empty, so the ack sits
    // at the front.
    Ack(code, GwAck::Okay, start);
    // A null pointer is passed when the drive is not selected, its motor is off, or no disk is in.
    const std::vector<std::uint64_t>* transitions =
        Turning() ? &disk_->Transitions(UnderHead()) : nullptr;
    EmulatedRead read = StreamRead(transitions, TurnTicks(), start, arguments,
                                   board_.sampleFrequency,
                                   Turning() ? disk_->WeakSpotOf(UnderHead()) : nullptr);
    fluxStatus_ = read.status;
    // Only reads that would succeed are spoiled, one per count. For example, a 1000-byte stream
    // keeps 500 bytes plus the end byte, and ends with a progress mark at 501 carrying the read's
    // end time.
    if (overflowReads_ > 0 && read.status == GwAck::Okay) {
        // The stream is cut and emptied; the host gets what had gone and the end byte.
        --overflowReads_;
        fluxStatus_ = GwAck::FluxOverflow;
        const std::size_t kept = read.stream.size() / 2;
        read.stream.resize(kept);
        read.stream.push_back(kGwStreamEnd);
        std::erase_if(read.progress, [&](const auto& mark) { return mark.first > kept; });
        read.progress.emplace_back(read.stream.size(), read.end);
    }
    std::size_t from = 0;
    // Each progress mark is a byte count and the board time at which that much of the stream
    // exists, so each chunk goes out at its own time.
    for (const auto& [upTo, time] : read.progress) {
        if (upTo > from)
            Reply({read.stream.begin() + std::ptrdiff_t(from),
                   read.stream.begin() + std::ptrdiff_t(upTo)},
                  time);
        from = upTo;
    }
    if (!readFault_)
        return;
    // Only what went before the fault goes out.
    const auto [fault, afterBytes] = *readFault_;
    readFault_.reset();
    std::size_t left = afterBytes;
    auto chunk = output_.begin() + 1; // past the ack
    // Subtracting chunk sizes finds where afterBytes falls: with chunks of 100 and 100, 150 cuts
    // the second chunk to 50, and 100 cuts it to 0.
    for (; chunk != output_.end() && left >= chunk->bytes.size(); ++chunk)
        left -= chunk->bytes.size();
    if (chunk == output_.end())
        --chunk;
    else
        chunk->bytes.resize(left);
    chunk->after = fault == StreamFault::HangUp ? AfterSent::HangUp : AfterSent::FallSilent;
    // Chunks after the cut are dropped.
    output_.erase(chunk + 1, output_.end());
}

void GreaseweazleEmulator::CompleteWrite(const std::vector<std::uint8_t>& stream) {
    phase_ = Phase::Command;
    const EmulatedWrite write = DecodeWrite(stream, board_.sampleFrequency);
    std::uint64_t at = Now();
    const std::uint64_t turn = TurnTicks();
    // In order: a stream that does not decode, an injected underflow, then a cued write with no
    // turning disk, which waits 2 s for an index that never comes.
    if (!write.valid) {
        fluxStatus_ = GwAck::BadCommand;
    } else if (underflowWrites_ > 0) {
        --underflowWrites_;
        fluxStatus_ = GwAck::FluxUnderflow;
    } else if (cueAtIndex_ && !Turning()) {
        at += Microseconds(2'000'000);
        fluxStatus_ = GwAck::NoIndex;
    } else {
        fluxStatus_ = GwAck::Okay;
        // A cued write starts at the next index: with a turn of 14,400,000 and at = 20,000,000,
        // start is 28,800,000 and angle is 0.
        const std::uint64_t start = cueAtIndex_ ? (at / turn + 1) * turn : at;
        const std::uint64_t angle = start % turn;
        // Told to end at the index, the firmware closes the write gate at the next pulse and
        // drops the rest of the stream; otherwise it writes the stream whole.
        const std::uint64_t length =
            terminateAtIndex_ ? std::min(write.length, turn - angle) : write.length;
        if (Turning()) {
            // A write longer than a turn runs on over its own start: its last turn stays.
            const std::uint64_t overrun = length > turn ? length - turn : 0;
            std::vector<std::uint64_t> lastTurn;
            for (const std::uint64_t transition : write.transitions) {
                if (transition >= overrun)
                    lastTurn.push_back(transition - overrun);
            }
            disk_->Overwrite(UnderHead(), angle + overrun, length - overrun, lastTurn);
        }
        at = start + length;
    }
    // The status byte goes out when the write would end on the disk.
    Reply({std::uint8_t(fluxStatus_)}, at);
}

void GreaseweazleEmulator::EraseFlux(std::uint32_t ticks) {
    const auto code = std::uint8_t(GwCommand::EraseFlux);
    const std::uint64_t now = Now();
    if (DriveAnswers() && disk_ && disk_->writeProtected)
        return Ack(code, GwAck::WriteProtected, now);
    Ack(code, GwAck::Okay, now);
    // The erase runs from the current angle for the requested ticks. The acknowledgement goes out
    // now, and a second status byte follows once the ticks have passed.
    if (Turning())
        disk_->Overwrite(UnderHead(), now % TurnTicks(), ticks, {});
    fluxStatus_ = GwAck::Okay;
    Reply({std::uint8_t(GwAck::Okay)}, now + ticks);
}

std::optional<std::uint8_t> GreaseweazleEmulator::PinLevel(std::uint8_t pin) const {
    const bool drive = DriveAnswers();
    switch (pin) {
    case kGwPinIndex:
        // Pins are active-low. The index reads 0 for the first 2000 µs of each turn, which is
        // 144,000 ticks at 72 MHz.
        return Turning() && Now() % TurnTicks() < Microseconds(kIndexPulseMicroseconds) ? 0 : 1;
    case kGwPinTrack0:
        return drive && headCylinder_ == 0 ? 0 : 1;
    case kGwPinWriteProtect:
        return drive && disk_ && disk_->writeProtected ? 0 : 1;
    case kGwPinDiskChange:
        if (!board_.diskChangeLine)
            return std::nullopt;
        return drive && (diskChanged_ || !disk_) ? 0 : 1;
    default:
        if (std::find(kUserPins.begin(), kUserPins.end(), pin) == kUserPins.end())
            return std::nullopt;
        const auto set = userPins_.find(pin);
        return set == userPins_.end() ? 0 : set->second;
    }
}

void GreaseweazleEmulator::InsertDisk(const std::map<TrackPlace, TrackFlux>& tracks,
                                      bool writeProtected) {
    std::lock_guard lock(mutex_);
    // Replaces any disk already in; a disk taken out earlier is left as it is.
    disk_.emplace(board_.sampleFrequency, TurnTicks());
    disk_->writeProtected = writeProtected;
    for (const auto& [place, flux] : tracks)
        disk_->SetTrack(place, flux);
    diskChanged_ = true;
}

void GreaseweazleEmulator::RemoveDisk() {
    std::lock_guard lock(mutex_);
    // With no disk in, a disk taken out earlier stays put away.
    if (disk_)
        takenOut_ = std::move(disk_);
    disk_.reset();
    diskChanged_ = true;
}

void GreaseweazleEmulator::PutBackDisk() {
    std::lock_guard lock(mutex_);
    if (!takenOut_)
        throw std::logic_error("no disk was taken out");
    disk_ = std::move(takenOut_);
    takenOut_.reset();
    diskChanged_ = true;
}

TrackFlux GreaseweazleEmulator::Track(TrackPlace place) const {
    std::lock_guard lock(mutex_);
    return disk_ ? disk_->Revolution(place) : TrackFlux{};
}

void GreaseweazleEmulator::OverflowReads(int count) {
    std::lock_guard lock(mutex_);
    // Sets the count rather than adding to it.
    overflowReads_ = count;
}

void GreaseweazleEmulator::UnderflowWrites(int count) {
    std::lock_guard lock(mutex_);
    underflowWrites_ = count;
}

void GreaseweazleEmulator::FaultInNextRead(StreamFault fault, std::size_t afterBytes) {
    std::lock_guard lock(mutex_);
    readFault_ = {fault, afterBytes};
}

void GreaseweazleEmulator::HangUp() {
    {
        std::lock_guard lock(mutex_);
        // The loop closes the line on its next pass. This call then waits, checking every 1 ms,
        // until it has.
        hangUpAsked_ = true;
    }
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (master_ < 0)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void GreaseweazleEmulator::AnswerGarbage() {
    std::lock_guard lock(mutex_);
    garbage_ = true;
}

void GreaseweazleEmulator::FallSilent() {
    std::lock_guard lock(mutex_);
    silent_ = true;
}

std::vector<std::string> GreaseweazleEmulator::Commands() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void GreaseweazleEmulator::ForgetCommands() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

bool GreaseweazleEmulator::DriveSelected() const {
    std::lock_guard lock(mutex_);
    return DriveAnswers();
}

bool GreaseweazleEmulator::MotorOn() const {
    std::lock_guard lock(mutex_);
    // Reports the motor of the drive's own unit whether or not it is selected, and false when no
    // drive is cabled.
    return board_.driveUnit >= 0 && motor_[std::size_t(board_.driveUnit)];
}

int GreaseweazleEmulator::HeadCylinder() const {
    std::lock_guard lock(mutex_);
    return headCylinder_;
}

void GreaseweazleEmulator::MakeWeak(TrackPlace place, double from, double to, double swing) {
    const std::lock_guard lock(mutex_);
    if (!disk_)
        throw std::logic_error("no disk in to make weak");
    // Seconds are converted to board ticks, rounding down.
    const auto ticks = [&](double seconds) { return std::uint64_t(seconds * board_.sampleFrequency); };
    disk_->SetWeakSpot(place, {ticks(from), ticks(to), ticks(swing)});
}

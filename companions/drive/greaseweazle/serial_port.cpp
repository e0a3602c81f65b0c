/*
 * Wraps a Linux serial device for the board. Opening takes the device for exclusive use in raw
 * mode at 9600 baud. Write, Read and ReadSome move bytes in non-blocking loops, each step waiting
 * through Wait. Wait polls in slices of at most 50 ms so the cancel check is asked often, and
 * returns false at the deadline, which its callers turn into TimedOut. Hangups and errors become a
 * PortFailure with a PortTrouble kind. ClearComms carries out the board's comms reset by changing
 * the line speed for a moment.
 */
#include "serial_port.h"

#include "greaseweazle_protocol.h"
#include "line_speed.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The longest poll slice, and so the longest delay before a cancel is noticed.
constexpr std::chrono::milliseconds kCancelPoll{50};
// Long enough for a board's USB packets already on their way, and for a stand-in board that
// watches the line settings rather than being told of them.
constexpr std::chrono::milliseconds kClearCommsHold{100};

// Sorts an errno from opening or setting up the device into the kinds of trouble reported. Any
// other value becomes SystemError with the number kept.
PortTrouble OpenTrouble(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortTrouble::NotFound;
    case EACCES:
    case EPERM:
        return PortTrouble::NoPermission;
    case EBUSY:
        return PortTrouble::Busy;
    case ENOTTY:
        return PortTrouble::NotATerminal;
    default:
        return PortTrouble::SystemError;
    }
}

// EIO is what every call on a tty gives once its device is gone.
[[noreturn]] void ThrowTransferFailure(int error) {
    throw PortFailure(error == EIO ? PortTrouble::HungUp : PortTrouble::SystemError, error);
}

} // namespace

SerialPort::SerialPort(const std::string& path) {
    // Non-blocking, so no read or write can hang past its deadline. O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        throw PortFailure(OpenTrouble(errno), errno);
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        const int error = errno;
        close(fd_);
        throw PortFailure(OpenTrouble(error), error);
    }
    // A second program talking to the board at the same time would garble both; ModemManager
    // probing it as a modem, say.
    if (ioctl(fd_, TIOCEXCL) != 0) {
        const int error = errno;
        close(fd_);
        throw PortFailure(OpenTrouble(error), error);
    }
    // Raw mode, because the protocol is binary and must pass without line editing or byte
    // translation. CLOCAL ignores the modem lines and CREAD turns the receiver on.
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&settings, B9600);
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        const int error = errno;
        // Exclusive use was granted just above, so it is released before the descriptor closes.
        ioctl(fd_, TIOCNXCL);
        close(fd_);
        throw PortFailure(OpenTrouble(error), error);
    }
}

SerialPort::~SerialPort() {
    ioctl(fd_, TIOCNXCL);
    close(fd_);
}

bool SerialPort::Wait(short events, SteadyTime deadline, const CancelCheck& cancelled) {
    while (true) {
        // The cancel check comes before the deadline check, so a cancel takes precedence over a
        // timeout.
        if (cancelled && cancelled())
            throw PortFailure(PortTrouble::Cancelled, 0);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto slice =
            std::min<std::chrono::steady_clock::duration>(deadline - now, kCancelPoll);
        pollfd poller{fd_, events, 0};
        const int ready =
            poll(&poller, 1, int(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (ready < 0) {
            // A signal that interrupts poll only causes a retry, with the deadline checked again.
            if (errno == EINTR)
                continue;
            throw PortFailure(PortTrouble::SystemError, errno);
        }
        if (ready == 0)
            continue;
        // Hangup and error flags are checked before readiness, so a gone device fails even if it
        // also reports readable.
        if ((poller.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            throw PortFailure(PortTrouble::HungUp, 0);
        if ((poller.revents & events) != 0)
            return true;
    }
}

void SerialPort::Write(std::span<const std::uint8_t> bytes, SteadyTime deadline,
                       const CancelCheck& cancelled) {
    while (!bytes.empty()) {
        if (!Wait(POLLOUT, deadline, cancelled))
            throw PortFailure(PortTrouble::TimedOut, 0);
        const ssize_t sent = write(fd_, bytes.data(), bytes.size());
        if (sent < 0) {
            // EAGAIN means poll said writable but there was no room, so the loop goes back to
            // waiting.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            ThrowTransferFailure(errno);
        }
        bytes = bytes.subspan(std::size_t(sent));
    }
}

std::size_t SerialPort::ReadSome(std::span<std::uint8_t> into, SteadyTime deadline,
                                 const CancelCheck& cancelled) {
    while (true) {
        if (!Wait(POLLIN, deadline, cancelled))
            throw PortFailure(PortTrouble::TimedOut, 0);
        const ssize_t got = read(fd_, into.data(), into.size());
        if (got > 0)
            return std::size_t(got);
        if (got == 0) // end of file: the tty was hung up
            throw PortFailure(PortTrouble::HungUp, 0);
        if (errno != EINTR && errno != EAGAIN)
            ThrowTransferFailure(errno);
    }
}

void SerialPort::Read(std::span<std::uint8_t> into, SteadyTime deadline,
                      const CancelCheck& cancelled) {
    // Every piece shares the one deadline, so the deadline bounds the whole read, not each chunk.
    while (!into.empty())
        into = into.subspan(ReadSome(into, deadline, cancelled));
}

void SerialPort::SetSpeed(std::uint32_t baud) {
    if (const int error = SetLineSpeed(fd_, baud); error != 0)
        ThrowTransferFailure(error);
}

void SerialPort::ClearComms() {
    // Drops unsent bytes, then switches to kGwClearCommsBaud, which makes the board abort its
    // work. It holds that speed for 100 ms and returns to 9600. Finally it discards input that
    // arrived meanwhile, so the next read sees only later bytes.
    tcflush(fd_, TCOFLUSH);
    SetSpeed(kGwClearCommsBaud);
    std::this_thread::sleep_for(kClearCommsHold);
    SetSpeed(kGwNormalBaud);
    tcflush(fd_, TCIFLUSH);
}

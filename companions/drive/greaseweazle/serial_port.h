#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

using SteadyTime = std::chrono::steady_clock::time_point;
// Asked in every wait; true ends the wait with PortTrouble::Cancelled. May be empty.
using CancelCheck = std::function<bool()>;

enum class PortTrouble {
    NotFound, // no such device
    NoPermission,
    Busy,         // another program holds it alone
    NotATerminal, // a file or device that is no serial line
    HungUp,       // the device went away: a USB board unplugged
    TimedOut,     // nothing came, or nothing went out, before the deadline
    Cancelled,
    SystemError, // any other errno
};

// What went wrong on the port; the board says it in words.
struct PortFailure : std::runtime_error {
    PortFailure(PortTrouble trouble, int error)
        : std::runtime_error("serial port failure"), trouble(trouble), error(error) {}
    PortTrouble trouble;
    int error; // the errno value, 0 where there is none
};

// A USB serial device (a CDC-ACM tty) opened raw for this program alone. Every read and write
// waits through poll() until its deadline, asking the cancel check at least every 50 ms; none
// ever blocks for good. Throws PortFailure.
class SerialPort {
public:
    explicit SerialPort(const std::string& path);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void Write(std::span<const std::uint8_t> bytes, SteadyTime deadline,
               const CancelCheck& cancelled);
    // Fills `into` whole.
    void Read(std::span<std::uint8_t> into, SteadyTime deadline, const CancelCheck& cancelled);
    // What has come, at least one byte and at most `into.size()`; returns how many.
    std::size_t ReadSome(std::span<std::uint8_t> into, SteadyTime deadline,
                         const CancelCheck& cancelled);

    // The board's comms reset: the line set to 10000 baud and back, which makes the board drop
    // what it was doing and the command bytes it holds. The reset speed is held a moment, so
    // what the board had sent already arrives before the input is flushed behind it.
    void ClearComms();

private:
    // Waits for `events` on the descriptor; false when the deadline passed.
    bool Wait(short events, SteadyTime deadline, const CancelCheck& cancelled);
    void SetSpeed(std::uint32_t baud);

    int fd_ = -1;
};

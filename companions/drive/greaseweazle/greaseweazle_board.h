#pragma once

#include "board_info.h"
#include "board_timing.h"
#include "greaseweazle_messages.h"
#include "serial_port.h"
#include "track_flux.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// What a read asks for: the flux until this many index pulses have passed (and the board's
// half millisecond after the last), or for this many ticks of the board's clock, whichever
// ends first. 0 sets no limit of its kind; one of the two must be set.
struct FluxReadLimit {
    int indexPulses = 0;
    std::uint32_t ticks = 0;
};

// A Greaseweazle board with a PC floppy drive on its cable, drive A (unit 0, after the cable's
// twist) or B (unit 1), as the drive backend uses it. Opening resets the board's comms, checks
// that it is a Greaseweazle whose firmware does what is asked here, sets the IBM PC bus,
// selects the drive and starts its motor. Letting go (the destructor) turns the motor off and
// deselects the drive, after a failure too. Every exchange has its deadline (board_timing.h),
// so a board that stops answering or answers garbage is a DriveFailure within seconds; every
// failure is a DriveFailure starting with the board's label. The cancel check is asked in every
// wait: a cancel resets the board, so the next program finds it ready, and throws a Cancelled
// CopyFailure. The board's watchdog deselects the drive and stops its motor 10 s after the last
// command; so after a pause of half that (the board's own figure, asked at opening) a call
// selects the drive and starts its motor again before it does anything, and a long copy never
// finds the drive off. A drive left alone meanwhile stops turning, as it should. A drive rested
// (Rest) stays off: a call selects it again, and starts its motor only when it needs the disk
// turning (a read, a write, a look for index pulses); seeks and pins do without.
class GreaseweazleBoard {
public:
    explicit GreaseweazleBoard(BoardNode node, CancelCheck cancelled = {});
    ~GreaseweazleBoard();
    GreaseweazleBoard(const GreaseweazleBoard&) = delete;
    GreaseweazleBoard& operator=(const GreaseweazleBoard&) = delete;

    const BoardNode& Node() const { return node_; }
    const BoardInfo& Info() const { return info_; }
    // "Greaseweazle V4.1, прошивка 1.6".
    std::string Description() const { return BoardDescription(info_); }

    // Puts the head on this cylinder and side. The first seek finds cylinder 0 first; a drive
    // that never reports it is no drive on the cable.
    void Seek(int cylinder, int side);
    // The flux under the head from wherever the disk is, at the board's sample clock. A read
    // that wants index pulses and gets none finds no disk; a flux overflow is read again.
    TrackFlux ReadFlux(FluxReadLimit limit);
    // Writes one revolution from the index to the next one, after the write-protect line says
    // the disk may be written; an underflow is written again.
    void WriteRevolution(const TrackFlux& revolution);
    bool IsWriteProtected();
    // Whether the drive's disk-change line says the disk was taken out (or is out) since the
    // head last stepped with a disk in; none on a board without the line.
    std::optional<bool> DiskChangeLine();
    // Whether index pulses come, that is a disk is in and turns: a quarter of a second of
    // reading, at most. No disk is an answer here, not a failure.
    bool HasDisk();
    // Stops the motor and deselects the drive, for a wait between disks: commands that keep
    // coming (pin looks) then never keep the disk turning, as the watchdog alone would.
    void Rest();

private:
    struct Stream {
        std::vector<std::uint8_t> bytes;
        GwAck status = GwAck::Okay;
    };

    void Open();
    void Identify();
    void LetGo() noexcept;
    // Sends the command and takes [command, ack]; returns the ack. Talks only inside Talk().
    GwAck Exchange(GwCommand command, std::initializer_list<std::uint8_t> arguments,
                   SteadyTime deadline);
    // Exchange() of a command that must be acked Okay.
    void Expect(GwCommand command, std::initializer_list<std::uint8_t> arguments,
                std::chrono::milliseconds timeout);
    // Runs `talk` on the port and says what went wrong on it as a failure of `command`.
    template <typename Talking> auto Talk(GwCommand command, Talking talk);
    [[noreturn]] void Fail(const PortFailure& failure, GwCommand command);
    [[noreturn]] void Garbled(GwCommand command);
    // A reset after a failure, so the board is ready again where it can be.
    void ResetQuietly() noexcept;
    // What a call needs of the drive: selected, for seeks and pins, or also turning.
    enum class DriveNeed { Selected, Turning };
    // Selects the drive, and starts its motor when the call needs it or when the watchdog may
    // have stopped it unasked.
    void Ready(DriveNeed need);
    Stream ReadStream(FluxReadLimit limit);
    std::optional<std::uint8_t> PinLevel(std::uint8_t pin);
    const CancelCheck& Cancel() const;

    BoardNode node_;
    CancelCheck cancelled_;
    std::unique_ptr<SerialPort> port_;
    BoardInfo info_;
    BoardDelays delays_;
    std::uint8_t unit_ = 0;
    bool identified_ = false;
    bool selected_ = false; // asked for, and not deselected since (but by the watchdog)
    bool motorOn_ = false;  // likewise
    bool hasDiskChangeLine_ = true;
    bool gone_ = false; // hung up, or no longer answering: nothing more to say to it
    bool lettingGo_ = false;
    SteadyTime lastReply_{};
};

#pragma once

#include "emulated_flux_disk.h"
#include "greaseweazle_protocol.h"
#include "track_flux.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the emulated board is, and the drive on its cable.
struct EmulatedBoard {
    std::uint32_t sampleFrequency = 72'000'000;
    GwFirmwareVersion firmware{1, 6};
    bool bootloader = false; // update mode: GET_INFO alone answers
    std::uint8_t model = 4;
    std::uint8_t submodel = 2; // V4.1
    bool diskChangeLine = true;
    std::chrono::milliseconds watchdog{10000};
    // The unit the drive answers as: 0 after the cable's twist (A), 1 before it (B); -1 none.
    int driveUnit = 0;
    int startCylinder = 5; // where the head is when the board powers up
    double rpm = 300;
    // Replies and streams come as a real board's would (a turn takes 200 ms); otherwise at once,
    // the board's time going on only by what it does.
    bool realTiming = false;
};

// A fault in the middle of the next read's stream: the board unplugged, or fallen silent.
enum class StreamFault { HangUp, Silence };

// A Greaseweazle on a pseudo-terminal, answered from a thread of the test: the client opens
// Path(). It answers every command the client may send as the firmware does (framing, lengths,
// acks, the comms reset when the line goes to 10000 baud, the watchdog), from a disk given
// as one index-to-index revolution per track that turns under the head, and keeps what is
// written. It records every command (Commands()), and fails on request.
class GreaseweazleEmulator {
public:
    explicit GreaseweazleEmulator(EmulatedBoard board = {});
    ~GreaseweazleEmulator();
    GreaseweazleEmulator(const GreaseweazleEmulator&) = delete;
    GreaseweazleEmulator& operator=(const GreaseweazleEmulator&) = delete;

    const std::string& Path() const { return path_; }
    std::uint32_t SampleFrequency() const { return board_.sampleFrequency; }
    // One turn of the disk in ticks of the board's clock.
    std::uint64_t TurnTicks() const;

    // Tracks are given at any sample clock; those not given are blank. Putting a disk in or
    // taking it out makes the drive's disk-change line active until the head steps with a
    // disk in.
    void InsertDisk(const std::map<TrackPlace, TrackFlux>& tracks, bool writeProtected = false);
    // The disk taken out is kept, with what was written on it, to be put back.
    void RemoveDisk();
    void PutBackDisk();
    // What is on the disk now, one revolution from the index at the board's clock.
    TrackFlux Track(TrackPlace place) const;
    // A worn stretch of a track of the disk in the drive, `from` to `to` seconds past the index,
    // each transition in it landing up to `swing` seconds off, differently each turn. Throws
    // std::logic_error with no disk in.
    void MakeWeak(TrackPlace place, double from, double to, double swing);

    // Failures.
    void OverflowReads(int count);
    void UnderflowWrites(int count);
    void FaultInNextRead(StreamFault fault, std::size_t afterBytes);
    void HangUp(); // as when unplugged: the device goes away
    void AnswerGarbage();
    void FallSilent();

    // Every command in the order it came, as "SEEK 40", "READ_FLUX ticks=0 index=3"; and
    // "CLEAR_COMMS" for each comms reset, "WATCHDOG" where the watchdog stopped the drive.
    std::vector<std::string> Commands() const;
    void ForgetCommands();
    bool DriveSelected() const;
    bool MotorOn() const;
    int HeadCylinder() const;

private:
    enum class AfterSent { Nothing, HangUp, FallSilent };
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::uint64_t releaseAt = 0; // board time
        std::size_t sent = 0;
        AfterSent after = AfterSent::Nothing;
    };
    enum class Phase { Command, WriteData };

    void Run();
    std::uint64_t Now() const;
    std::uint64_t Microseconds(std::uint64_t microseconds) const;
    bool OutputReady() const;
    void Receive();
    void Send();
    void Process();
    void WatchLine();
    void Watchdog();
    void CloseLine();
    void Reply(std::vector<std::uint8_t> bytes, std::uint64_t at);
    void Ack(std::uint8_t command, GwAck ack, std::uint64_t at);
    void Execute(const std::vector<std::uint8_t>& packet);
    void GetInfo(const std::vector<std::uint8_t>& packet);
    void Seek(int cylinder);
    void ReadFlux(const std::vector<std::uint8_t>& packet);
    void CompleteWrite(const std::vector<std::uint8_t>& stream);
    void EraseFlux(std::uint32_t ticks);
    std::optional<std::uint8_t> PinLevel(std::uint8_t pin) const;
    void Quiesce();
    bool DriveAnswers() const; // the drive is selected
    bool Turning() const;      // ... and a disk turns in it
    TrackPlace UnderHead() const;
    std::uint16_t Delay(std::size_t offset) const;

    EmulatedBoard board_;
    int master_ = -1;
    int slave_ = -1; // held open, so the master never reads a hang-up between two clients
    std::string path_;
    std::chrono::steady_clock::time_point started_;

    mutable std::mutex mutex_;
    std::uint64_t virtualNow_ = 0;
    std::uint32_t lineSpeed_ = 0;
    std::vector<std::uint8_t> input_;
    std::deque<Chunk> output_;
    Phase phase_ = Phase::Command;
    bool cueAtIndex_ = false;
    bool terminateAtIndex_ = false;
    GwAck fluxStatus_ = GwAck::Okay;

    std::optional<EmulatedFluxDisk> disk_;
    std::optional<EmulatedFluxDisk> takenOut_;
    bool diskChanged_ = true;
    int busType_ = 0;
    int selected_ = -1;
    std::array<bool, 2> motor_{};
    std::array<bool, 2> calibrated_{};
    std::array<int, 2> cylinder_{};
    int headCylinder_ = 0;
    int head_ = 0;
    std::array<std::uint8_t, 16> delays_{};
    std::map<std::uint8_t, std::uint8_t> userPins_;
    bool watchdogArmed_ = false;
    std::chrono::steady_clock::time_point watchdogDeadline_;

    int overflowReads_ = 0;
    int underflowWrites_ = 0;
    std::optional<std::pair<StreamFault, std::size_t>> readFault_;
    bool garbage_ = false;
    bool silent_ = false;
    bool hangUpAsked_ = false;
    std::vector<std::string> log_;

    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

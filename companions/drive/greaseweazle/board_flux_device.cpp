#include "board_flux_device.h"

#include "disk_watch_interval.h"
#include "trdos_format.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

// Why the node would not open for the lock, in the board's words where there are some.
std::optional<DriveFailure> NodeRefusal(const BoardNode& node, const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return std::nullopt;
    }
    switch (errno) {
    case EACCES:
    case EPERM:
        return BoardNoPermission(node);
    case EBUSY: // held with the serial line's exclusion by a program of another kind
        return BoardBusy(node);
    default:
        return std::nullopt;
    }
}

// The lock on the board's node, named by where the node really is, so that its links
// (/dev/greaseweazle, /dev/serial/by-id/...) and both drive letters name one lock.
ExclusiveLock LockBoard(const BoardNode& node) {
    std::error_code error;
    const std::string path = std::filesystem::canonical(node.path, error).string();
    if (error) {
        if (error.value() == ENOENT || error.value() == ENOTDIR)
            throw BoardNotFound(node);
        if (error.value() == EACCES)
            throw BoardNoPermission(node);
        throw BoardPortError(node, error.value());
    }
    try {
        return ExclusiveLock(path, node.letter);
    } catch (const DriveFailure& failure) {
        if (failure.Kind() == FailureKind::DriveBusy)
            throw BoardHeldByAnotherCopy(node);
        // The lock holds the node open too.
        if (const auto refusal = NodeRefusal(node, path))
            throw *refusal;
        throw;
    }
}

} // namespace

BoardFluxDevice::BoardFluxDevice(BoardNode node, CancelCheck cancelled)
    : lock_(LockBoard(node)), board_(std::move(node), std::move(cancelled)) {
    // A disk put in before the drive was opened (since power-up, say) is no change: a step
    // clears the line, and says whether a disk is in at all.
    const std::optional<bool> changed = board_.DiskChangeLine();
    changeLine_ = changed.has_value();
    if (changed == true) {
        StepOnce();
        diskWasIn_ = board_.DiskChangeLine() != true;
    }
}

void BoardFluxDevice::SeekTo(int cylinder, int side) {
    board_.Seek(cylinder, side);
    cylinder_ = cylinder;
    side_ = side;
}

TrackFlux BoardFluxDevice::Read(int cylinder, int side, int revolutions) {
    if (revolutions < 1)
        throw std::invalid_argument("a read of no whole revolution");
    SeekTo(cylinder, side);
    // The read starts wherever the disk is: its first index pulse ends the part of a turn
    // before it, each one after that a whole turn.
    TrackFlux flux = board_.ReadFlux({.indexPulses = revolutions + 1});
    KeepTurn(flux);
    return flux;
}

TrackFlux BoardFluxDevice::ReadFor(int cylinder, int side, std::chrono::nanoseconds length) {
    SeekTo(cylinder, side);
    const auto ticks = std::uint64_t(length.count()) * TicksPerSecond() / 1'000'000'000;
    TrackFlux flux = board_.ReadFlux({.ticks = std::uint32_t(ticks)});
    KeepTurn(flux);
    return flux;
}

void BoardFluxDevice::Write(int cylinder, int side, const TrackFlux& revolution) {
    SeekTo(cylinder, side);
    // The revolution's flux runs on past the next index, gap only, for a drive turning slower
    // than it was measured. The board writes it cued at the index and ended at the index
    // (WRITE_FLUX 1 1): its firmware opens the write gate at an index pulse and, told to end at
    // the index, closes it at the next pulse with stream still to come, which it takes and
    // drops before it answers. So nothing past the index is written, and the track's splice is
    // at its index.
    board_.WriteRevolution(revolution);
}

std::uint32_t BoardFluxDevice::TicksPerSecond() const {
    return board_.Info().sampleFrequency;
}

void BoardFluxDevice::KeepTurn(const TrackFlux& flux) {
    if (flux.indexes.size() < 2 || flux.ticksPerSecond == 0)
        return;
    const std::uint64_t perTurn = std::uint64_t(flux.indexes.size() - 1) * flux.ticksPerSecond;
    const std::uint64_t ticks = flux.indexes.back() - flux.indexes.front();
    revolution_ = std::chrono::nanoseconds((ticks * 1'000'000'000 + perTurn / 2) / perTurn);
}

std::chrono::nanoseconds BoardFluxDevice::Revolution() {
    if (!revolution_) {
        KeepTurn(board_.ReadFlux({.indexPulses = 2})); // one whole turn
        if (!revolution_)
            throw NoDiskInDrive(board_.Node());
    }
    return *revolution_;
}

int BoardFluxDevice::Cylinders() const {
    return kMostCylinders;
}

bool BoardFluxDevice::IsWriteProtected() {
    return board_.IsWriteProtected();
}

// The board counts the steps it made rather than looking for cylinder 0 again, so this is a
// fresh seek rather than a recalibration; from cylinder 0 the head goes out one and back, so
// that it moves at all.
void BoardFluxDevice::Recalibrate() {
    if (cylinder_ == 0)
        SeekTo(1, side_);
    SeekTo(0, side_);
}

// Every revolution is on the disk by the time the board answers its write.
void BoardFluxDevice::Finish() {}

// One step of the head, which clears the disk-change line when a disk is in. The board's SEEK
// to the cylinder it is on does not step, so the head goes to a neighbour; where this program
// has not put it yet, by cylinder 0.
void BoardFluxDevice::StepOnce() {
    if (!cylinder_)
        SeekTo(0, side_);
    SeekTo(*cylinder_ > 0 ? *cylinder_ - 1 : 1, side_);
}

// The line goes active when the disk is taken out and stays so until the head steps with a
// disk in. So an active line is a disk taken out, perhaps another put in since: a step tells
// which (a disk in clears the line). A quiet line after an empty drive is a disk put in.
DiskChange BoardFluxDevice::LookAtChangeLine() {
    if (board_.DiskChangeLine() != true)
        return diskWasIn_ ? DiskChange::Unchanged : DiskChange::Changed;
    StepOnce();
    return board_.DiskChangeLine() == true ? DiskChange::NoDisk : DiskChange::Changed;
}

// Without the line a disk shows only by its index pulses, which need the motor. A disk swapped
// between two looks, the drive never found empty, goes unseen.
DiskChange BoardFluxDevice::LookForIndexPulses() {
    if (!board_.HasDisk())
        return DiskChange::NoDisk;
    return diskWasIn_ ? DiskChange::Unchanged : DiskChange::Changed;
}

DiskChange BoardFluxDevice::CheckDiskChange() {
    const DiskChange look = changeLine_ ? LookAtChangeLine() : LookForIndexPulses();
    board_.Rest();
    diskWasIn_ = look != DiskChange::NoDisk;
    quietLooks_ = look == lastLook_ && look != DiskChange::Changed ? quietLooks_ + 1 : 0;
    lastLook_ = look;
    return look;
}

// With the disk-change line a look reads a pin with the motor off, so it is made every second.
std::chrono::milliseconds BoardFluxDevice::DiskChangeInterval() const {
    using namespace std::chrono_literals;
    return changeLine_ ? 1s : DiskWatchInterval(quietLooks_);
}

std::string BoardFluxDevice::Description() const {
    return board_.Description() + ", " + BoardDriveText(board_.Node());
}

#pragma once

#include "exclusive_lock.h"
#include "flux_device.h"
#include "greaseweazle_board.h"

#include <optional>

// A drive on a Greaseweazle's cable as a FluxDevice: its tracks read and written as flux at the
// board's sample clock, its turn measured, and a box's wait for the next disk kept cheap for
// the drive (the motor off, the disk-change line where the board has it).
//
// The board is held for this program alone. The serial line's own exclusion does not stop
// root, so the drives' lock is taken too, on the board's node: one lock for the whole board,
// since both drives are its units and two programs' commands would garble each other. It is
// taken before the board is opened, so a second program is refused before the reset it opens
// with could stop the first one's work.
class BoardFluxDevice final : public FluxDevice {
public:
    explicit BoardFluxDevice(BoardNode node, CancelCheck cancelled = {});

    const GreaseweazleBoard& Board() const { return board_; }

    TrackFlux Read(int cylinder, int side, int revolutions) override;
    TrackFlux ReadFor(int cylinder, int side, std::chrono::nanoseconds length) override;
    void Write(int cylinder, int side, const TrackFlux& revolution) override;
    std::uint32_t TicksPerSecond() const override;
    // Measured from index to index by the last read, or by a read of its own when none was
    // made yet.
    std::chrono::nanoseconds Revolution() override;
    int Cylinders() const override;
    bool IsWriteProtected() override;
    void Recalibrate() override;
    void Finish() override;
    DiskChange CheckDiskChange() override;
    std::chrono::milliseconds DiskChangeInterval() const override;
    bool KeepsFlux() const override { return true; }
    // "Greaseweazle V4.1, прошивка 1.6, дисковод A".
    std::string Description() const override;

private:
    void SeekTo(int cylinder, int side);
    void StepOnce();
    DiskChange LookAtChangeLine();
    DiskChange LookForIndexPulses();
    void KeepTurn(const TrackFlux& flux);

    ExclusiveLock lock_;
    GreaseweazleBoard board_;
    bool changeLine_ = false;
    std::optional<int> cylinder_; // where the head is, once this program has put it somewhere
    int side_ = 0;
    std::optional<std::chrono::nanoseconds> revolution_;
    // Whether the last look found a disk; before the first, whether the drive was opened with
    // one (as the line tells, and taken for granted without it). A disk found where there was
    // none is a change, read meanwhile or not.
    bool diskWasIn_ = true;
    std::optional<DiskChange> lastLook_;
    int quietLooks_ = 0; // looks in a row that found what the one before had found
};

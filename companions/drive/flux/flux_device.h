#pragma once

#include "drive.h"
#include "track_flux.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A drive whose disk is read and written as flux, between FluxDrive and what gives the flux:
// a flux board's drive, or a flux file standing in for one. Cylinders are physical; sides are
// the drive's heads. Trouble with the drive or the file is thrown as DriveFailure.
class FluxDevice {
public:
    virtual ~FluxDevice() = default;

    // The flux under the head of this track, at least `revolutions` whole revolutions of it
    // from index to index, with whatever came before the first index. A drive without a disk
    // is a DriveFailure here: no index comes.
    virtual TrackFlux Read(int cylinder, int side, int revolutions) = 0;
    // The flux under the head of this track for `length`, from wherever the disk is, waiting
    // for no index: a turn and a twelfth sees every sector of a sound track whole once.
    virtual TrackFlux ReadFor(int cylinder, int side, std::chrono::nanoseconds length) = 0;
    // Writes one revolution from the index to the next, the whole track.
    virtual void Write(int cylinder, int side, const TrackFlux& revolution) = 0;
    // The sample clock the flux to write is counted in.
    virtual std::uint32_t TicksPerSecond() const = 0;
    // How long the drive takes for one turn of the disk: 200 ms at 300 rpm, 166.7 ms at 360.
    virtual std::chrono::nanoseconds Revolution() = 0;
    // How many cylinders the head can reach.
    virtual int Cylinders() const = 0;

    virtual bool IsWriteProtected() = 0;
    // Moves the head through cylinder 0 and back (Drive::Recalibrate).
    virtual void Recalibrate() = 0;
    // Completes everything written so far (Drive::Finish).
    virtual void Finish() = 0;
    virtual DiskChange CheckDiskChange() = 0;
    virtual std::chrono::milliseconds DiskChangeInterval() const = 0;
    // Whether the flux it reads is worth keeping beside the image: a board's is the disk's
    // only copy; a flux file's is the file itself.
    virtual bool KeepsFlux() const = 0;
    // What the summary names the device as (Drive::Description).
    virtual std::string Description() const { return {}; }
    // What it forgave in the disk in it (Drive::Warnings).
    virtual std::vector<std::string> Warnings() const { return {}; }
};

#pragma once

#include "drive.h"
#include "drive_letter.h"
#include "exclusive_lock.h"

#include <chrono>
#include <string>

struct dsk_driver; // libdsk's open image; libdsk itself stays inside this backend

// A disk-image file that stands in for a floppy drive, through libdsk (EDSK above all; any
// format libdsk recognises by itself). Reading reads the image, formatting and writing change
// it; libdsk keeps the image in memory and saves it in Finish().
//
// What the stand-in can and can't tell apart: EDSK keeps one data-rate byte per track that
// says "double density" (250 and 300 kbit/s alike) or "high density" (500), and libdsk finds
// no headers when asked at the other family. So a stand-in answers at both 250 and 300.
// A file without write permission for anyone is a write-protected disk.
class StandInDrive final : public Drive {
public:
    // trackDelay slows every track read and write down, so tests can interrupt a run.
    StandInDrive(DriveLetter letter, const std::string& path, std::chrono::milliseconds trackDelay);
    ~StandInDrive() override;
    StandInDrive(const StandInDrive&) = delete;
    StandInDrive& operator=(const StandInDrive&) = delete;

    std::optional<SectorId> FindSectorHeader(int physicalCylinder, int side,
                                             DataRate rate) override;
    TrackData ReadTrack(const TrackAddress& address, DataRate rate) override;
    void FormatTrack(int physicalCylinder, int side, DataRate rate,
                     std::span<const SectorId> headers) override;
    std::array<SectorStatus, kSectorsPerTrack>
    WriteTrack(const TrackAddress& address, DataRate rate,
               std::span<const std::uint8_t, kTrackSize> data) override;
    void Recalibrate() override {}
    bool IsWriteProtected() override;
    void Finish() override;

private:
    void WaitOneTrack() const;
    [[noreturn]] void ThrowWriteFailure(int libdskError) const;

    DriveLetter letter_;
    std::string path_;
    std::chrono::milliseconds trackDelay_;
    ExclusiveLock lock_;
    dsk_driver* dsk_ = nullptr;
};

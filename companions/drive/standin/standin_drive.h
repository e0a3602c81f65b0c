#pragma once

#include "drive.h"
#include "drive_letter.h"
#include "file_replacement.h"
#include "stand_in_file.h"
#include "stand_in_pace.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct dsk_driver; // libdsk's open image; libdsk itself stays inside this backend

// A disk-image file that stands in for a floppy drive, through libdsk (EDSK above all; any
// format libdsk recognises by itself). Reading reads the image, formatting and writing change
// it. The file is read once and its headers checked (dsk_layout.h) before libdsk reads the same
// bytes: a drive opened only to be read has libdsk read the file in place, through the
// descriptor that was checked. libdsk keeps the image in memory and writes it out when it is
// closed, so a drive opened to be written works on a copy of those bytes beside the file;
// Finish() puts a changed copy in the file's place only once libdsk has written it, and the
// file ends as the old disk or the new one, never half-written.
//
// What the stand-in can and can't tell apart: EDSK keeps one data-rate byte per track that
// says "double density" (250 and 300 kbit/s alike) or "high density" (500), and libdsk finds
// no headers when asked at the other family. So a stand-in answers at both 250 and 300.
// A file without write permission for anyone is a write-protected disk.
//
// Another disk is another file put at the stand-in's path (stand_in_file.h).
class StandInDrive final : public Drive {
public:
    StandInDrive(DriveLetter letter, const std::string& path, DriveUse use, StandInPace pace);
    ~StandInDrive() override;
    StandInDrive(const StandInDrive&) = delete;
    StandInDrive& operator=(const StandInDrive&) = delete;

    std::optional<SectorId> FindSectorHeader(int physicalCylinder, int side,
                                             DataRate rate) override;
    std::optional<OtherTrackFormat> FindOtherFormat(int physicalCylinder, int side) override;
    TrackData ReadTrack(const TrackAddress& address, DataRate rate) override;
    void FormatTrack(int physicalCylinder, int side, DataRate rate,
                     std::span<const SectorId> headers) override;
    std::array<SectorStatus, kSectorsPerTrack>
    WriteTrack(const TrackAddress& address, DataRate rate,
               std::span<const std::uint8_t, kTrackSize> data) override;
    void Recalibrate() override {}
    bool IsWriteProtected() override;
    void Finish() override;
    DiskChange CheckDiskChange() override;
    std::chrono::milliseconds DiskChangeInterval() const override;

private:
    void Load();
    void Open(const std::string& path);
    void BeforeChange();
    [[noreturn]] void ThrowWriteFailure(int libdskError) const;

    StandInFile file_;
    DriveUse use_;
    StandInPace pace_;
    dsk_driver* dsk_ = nullptr;
    std::unique_ptr<FileReplacement> copy_; // what libdsk works on, when it could be made
    int copyError_ = 0;                     // why it couldn't
    bool changed_ = false;
};

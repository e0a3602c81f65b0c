#pragma once

#include "drive.h"
#include "flux_device.h"
#include "kept_flux.h"
#include "mfm_decoder.h"
#include "scp_reader.h"

#include <map>
#include <memory>
#include <string>
#include <optional>
#include <vector>

// A drive read and written as flux (a flux board's drive, a flux file), made to answer as a
// floppy controller does: a track is read as the flux of its revolutions and decoded by our
// own MFM decoder, every sector taken from its best sighting and good only where its CRC
// holds; a track is formatted and written as one revolution of flux encoded from its sectors
// in TR-DOS's layout, from the index. A track's first read lasts a turn and a twelfth from
// wherever the disk is, all a sound track needs; a read answers for the track once, and a retry
// reads two new revolutions, as a controller reads the track again. Every revolution read is
// kept, for the flux file a pull leaves beside its image (TakeFlux).
class FluxDrive final : public Drive {
public:
    explicit FluxDrive(std::unique_ptr<FluxDevice> device);
    ~FluxDrive() override;

    std::optional<SectorId> FindSectorHeader(int physicalCylinder, int side,
                                             DataRate rate) override;
    std::optional<OtherTrackFormat> FindOtherFormat(int physicalCylinder, int side) override;
    TrackData ReadTrack(const TrackAddress& address, DataRate rate) override;
    void FormatTrack(int physicalCylinder, int side, DataRate rate,
                     std::span<const SectorId> headers) override;
    std::array<SectorStatus, kSectorsPerTrack>
    WriteTrack(const TrackAddress& address, DataRate rate,
               std::span<const std::uint8_t, kTrackSize> data) override;
    void Recalibrate() override;
    bool IsWriteProtected() override;
    void Finish() override;
    DiskChange CheckDiskChange() override;
    std::chrono::milliseconds DiskChangeInterval() const override;
    std::optional<ScpImage> TakeFlux() override;
    // The flux file an earlier pull of this disk left: its revolutions of a track join what this
    // drive reads of it, so a second pass combines the sightings of both. They come after this
    // pull's own, so a sector read whole now is what the disk holds now.
    void UseEarlierFlux(const std::string& path) override;
    void ForgetEarlierFlux() override;
    std::string Description() const override { return device_->Description(); }
    std::vector<std::string> Warnings() const override { return device_->Warnings(); }
    int CylindersReachable() const override { return device_->Cylinders(); }

private:
    // One read of a track and what it gave at each rate it was decoded at.
    struct Capture {
        int cylinder = 0;
        int side = 0;
        TrackFlux flux{};
        bool answered = false; // a ReadTrack took it: the next one reads anew
        std::map<DataRate, MfmTrackReading> decoded{};
        bool kept = false; // in the flux kept for the file
    };
    // A format waiting for the write that fills its sectors: the two are one revolution.
    struct PendingFormat {
        int cylinder = 0;
        int side = 0;
        DataRate rate = DataRate::Kbps250;
        std::vector<SectorId> headers;
    };

    // The track's capture: a read that will answer for the track (`toAnswer`) is new unless an
    // earlier look left one no read answered from; a look reuses whatever there is.
    Capture& Captured(int cylinder, int side, bool toAnswer);
    void KeepPartOfATurn(Capture& capture, const MfmTrackReading& reading, DataRate rate);
    const MfmTrackReading& Decoded(Capture& capture, DataRate rate);
    void WriteRevolution(int cylinder, int side, DataRate rate, std::span<const SectorId> headers,
                         std::span<const std::uint8_t, kTrackSize> data);
    void FormatPending();

    // The readings of a track to combine: every capture that answered for it, then the earlier
    // pull's revolutions of it. Forgotten once a track reads whole, or is written.
    struct TrackReadings {
        std::vector<MfmTrackReading> readings;
        std::size_t earlier = 0; // how many of the last ones are the earlier pull's
    };
    TrackReadings& ReadingsOf(int cylinder, int side, DataRate rate);
    void Forget(int cylinder, int side);

    std::unique_ptr<FluxDevice> device_;
    std::optional<Capture> capture_;
    std::optional<PendingFormat> pending_;
    KeptFlux kept_;
    std::map<int, TrackReadings> readings_; // by track: cylinder * 2 + side
    std::vector<std::uint8_t> earlierFlux_;
    std::optional<ScpContents> earlier_;
    std::vector<int> earlierTaken_; // the tracks whose earlier revolutions joined their readings
};

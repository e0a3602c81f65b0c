#include "flux_drive.h"

#include "flux_drive_messages.h"
#include "format_headers.h"
#include "mfm_encoder.h"
#include "read_regular_file.h"
#include "track_sectors.h"
#include "turn_of_a_capture.h"

#include <algorithm>

namespace {

// A track is first read from wherever the disk is for a turn and a twelfth: a sound track's
// every sector passes whole once, the one the read began in among them. A retry reads two whole
// revolutions, so a sector any one of them spoils is likely whole in the other; a look for
// headers takes one.
constexpr int kRetryRevolutions = 2;
constexpr int kProbeRevolutions = 1;
constexpr int kTwelfthsOfAFirstRead = 13;

// A data field: three syncs, its mark, its bytes, its CRC; in MFM cells.
std::uint64_t DataFieldCells(const SectorSighting& sighting) {
    return std::uint64_t(3 + 1 + SectorBytes(sighting.id.sizeCode) + 2) * 16;
}

// A written track's gap runs on for a tenth of a turn past the index.
constexpr int kGapPastTheIndex = 10;

// A revolution shorter than this is a drive turning at 360 rpm (166.7 ms), not 300 (200 ms).
constexpr std::chrono::milliseconds kFastestOf300Rpm{183};

std::uint32_t DataBitsPerSecond(DataRate rate) { return std::uint32_t(KbitPerSecond(rate)) * 1000; }

} // namespace

FluxDrive::FluxDrive(std::unique_ptr<FluxDevice> device) : device_(std::move(device)) {}

FluxDrive::~FluxDrive() = default;

FluxDrive::Capture& FluxDrive::Captured(int cylinder, int side, bool toAnswer) {
    FormatPending();
    const bool ofThisTrack = capture_ && capture_->cylinder == cylinder && capture_->side == side;
    if (ofThisTrack && !(toAnswer && capture_->answered)) {
        return *capture_;
    }
    if (toAnswer && !ofThisTrack) {
        const auto turn = device_->Revolution();
        TrackFlux flux = device_->ReadFor(cylinder, side, turn * kTwelfthsOfAFirstRead / 12);
        capture_ = Capture{.cylinder = cylinder, .side = side, .flux = std::move(flux)};
        return *capture_; // kept once decoded (KeepPartOfATurn)
    }
    TrackFlux flux =
        device_->Read(cylinder, side, toAnswer ? kRetryRevolutions : kProbeRevolutions);
    if (device_->KeepsFlux()) {
        kept_.Add(cylinder, side, flux);
    }
    capture_ = Capture{.cylinder = cylinder, .side = side, .flux = std::move(flux), .kept = true};
    return *capture_;
}

// A read of a turn and a bit from anywhere goes into the flux file as one turn from the index,
// joined in a gap the read saw twice.
void FluxDrive::KeepPartOfATurn(Capture& capture, const MfmTrackReading& reading, DataRate rate) {
    capture.kept = true;
    if (!device_->KeepsFlux()) {
        return;
    }
    const double cellTicks = double(capture.flux.ticksPerSecond) / (2.0 * DataBitsPerSecond(rate));
    std::vector<std::uint64_t> dataEnds;
    for (const SectorSighting& sighting : reading.sectors) {
        if (sighting.dataMark != DataMark::None) {
            dataEnds.push_back(sighting.dataTicks +
                               std::uint64_t(double(DataFieldCells(sighting)) * cellTicks));
        }
    }
    const auto turnTicks = std::uint64_t(device_->Revolution().count()) *
                           capture.flux.ticksPerSecond / 1'000'000'000;
    if (const auto turn = TurnOfACapture(capture.flux, turnTicks, dataEnds)) {
        kept_.Add(capture.cylinder, capture.side, *turn);
    }
}

const MfmTrackReading& FluxDrive::Decoded(Capture& capture, DataRate rate) {
    auto found = capture.decoded.find(rate);
    if (found == capture.decoded.end()) {
        found = capture.decoded.emplace(rate, DecodeMfm(capture.flux, DataBitsPerSecond(rate)))
                    .first;
    }
    return found->second;
}

std::optional<SectorId> FluxDrive::FindSectorHeader(int physicalCylinder, int side,
                                                    DataRate rate) {
    return FirstHeaderOf(Decoded(Captured(physicalCylinder, side, false), rate));
}

std::optional<OtherTrackFormat> FluxDrive::FindOtherFormat(int physicalCylinder, int side) {
    Capture& capture = Captured(physicalCylinder, side, false);
    for (const DataRate rate : RateProbeOrder(DataRate::Kbps250)) {
        if (const auto other = OtherFormatOf(Decoded(capture, rate), rate)) {
            return other;
        }
    }
    return std::nullopt;
}

TrackData FluxDrive::ReadTrack(const TrackAddress& address, DataRate rate) {
    Capture& capture = Captured(address.physicalCylinder, address.side, true);
    capture.answered = true;
    const MfmTrackReading& reading = Decoded(capture, rate);
    if (!capture.kept) {
        KeepPartOfATurn(capture, reading, rate);
    }
    // No capture answers twice (Captured reads anew), so each joins the readings once.
    TrackReadings& readings = ReadingsOf(address.physicalCylinder, address.side, rate);
    readings.readings.insert(readings.readings.end() - std::ptrdiff_t(readings.earlier), reading);
    TrackData track = TrDosSectorsOf(readings.readings, address);
    const bool whole = std::ranges::all_of(track.recovery, [](const SectorRecovery& how) {
        return how.kind == SectorRecovery::Kind::Read;
    }) && track.GoodSectors() == kSectorsPerTrack;
    if (whole) {
        Forget(address.physicalCylinder, address.side);
    }
    return track;
}

FluxDrive::TrackReadings& FluxDrive::ReadingsOf(int cylinder, int side, DataRate rate) {
    const int track = cylinder * 2 + side;
    TrackReadings& readings = readings_[track];
    if (earlier_ && track < kScpTracks &&
        std::ranges::find(earlierTaken_, track) == earlierTaken_.end()) {
        earlierTaken_.push_back(track);
        if (const auto flux = ReadScpTrack(earlierFlux_, *earlier_, track)) {
            readings.readings.push_back(DecodeMfm(*flux, DataBitsPerSecond(rate)));
            readings.earlier = 1;
        }
    }
    return readings;
}

void FluxDrive::Forget(int cylinder, int side) { readings_.erase(cylinder * 2 + side); }

void FluxDrive::UseEarlierFlux(const std::string& path) {
    auto bytes = ReadRegularFile(path, kLargestScpFile);
    if (!bytes) {
        return; // none, or none to be had: the pass reads on its own
    }
    auto checked = CheckScp(*bytes);
    if (auto* contents = std::get_if<ScpContents>(&checked)) {
        earlierFlux_ = std::move(*bytes);
        earlier_ = std::move(*contents);
    }
}

void FluxDrive::ForgetEarlierFlux() {
    readings_.clear(); // what joined them
    earlier_.reset();
    earlierFlux_.clear();
    earlierTaken_.clear();
}

void FluxDrive::FormatTrack(int physicalCylinder, int side, DataRate rate,
                            std::span<const SectorId> headers) {
    FormatPending();
    pending_ = PendingFormat{physicalCylinder, side, rate, {headers.begin(), headers.end()}};
}

std::array<SectorStatus, kSectorsPerTrack>
FluxDrive::WriteTrack(const TrackAddress& address, DataRate rate,
                      std::span<const std::uint8_t, kTrackSize> data) {
    std::vector<SectorId> headers;
    if (pending_ && pending_->cylinder == address.physicalCylinder &&
        pending_->side == address.side) {
        headers = std::move(pending_->headers);
        pending_.reset();
    } else {
        // Flux rewrites the whole track: its sectors get FORMAT's layout.
        FormatPending();
        headers = FormatHeaders(address.idCylinder, address.idHead);
    }
    WriteRevolution(address.physicalCylinder, address.side, rate, headers, data);
    std::array<SectorStatus, kSectorsPerTrack> written{};
    written.fill(SectorStatus::Ok);
    return written;
}

void FluxDrive::WriteRevolution(int cylinder, int side, DataRate rate,
                                std::span<const SectorId> headers,
                                std::span<const std::uint8_t, kTrackSize> data) {
    const std::chrono::nanoseconds turn = device_->Revolution();
    // The records must fit in one turn; the gap after them runs on past the index, for a drive
    // that turns a little slower than it did when its turn was measured.
    auto fits = EncodeMfm(TrDosRecords(headers, data), TrDosTrackLayout(),
                          {DataBitsPerSecond(rate), turn, device_->TicksPerSecond()});
    if (const auto* tooLong = std::get_if<MfmTrackTooLong>(&fits)) {
        throw TrackDoesNotFit(cylinder, side, tooLong->reason);
    }
    auto encoded = EncodeMfm(TrDosRecords(headers, data), TrDosTrackLayout(),
                             {DataBitsPerSecond(rate), turn + turn / kGapPastTheIndex,
                              device_->TicksPerSecond()});
    TrackFlux flux = std::move(std::get<TrackFlux>(encoded));
    flux.indexes = {0, std::get<TrackFlux>(fits).indexes.back()};
    if (capture_ && capture_->cylinder == cylinder && capture_->side == side) {
        capture_.reset(); // what was read of the track is gone
    }
    Forget(cylinder, side);
    device_->Write(cylinder, side, flux);
}

void FluxDrive::FormatPending() {
    if (!pending_) {
        return;
    }
    const PendingFormat format = std::move(*pending_);
    pending_.reset();
    const std::array<std::uint8_t, kTrackSize> empty{};
    WriteRevolution(format.cylinder, format.side, format.rate, format.headers, empty);
}

void FluxDrive::Recalibrate() {
    FormatPending();
    capture_.reset();
    device_->Recalibrate();
}

bool FluxDrive::IsWriteProtected() { return device_->IsWriteProtected(); }

void FluxDrive::Finish() {
    FormatPending();
    device_->Finish();
}

DiskChange FluxDrive::CheckDiskChange() {
    const DiskChange change = device_->CheckDiskChange();
    if (change != DiskChange::Unchanged) {
        // What was read belongs to the disk taken out.
        capture_.reset();
        kept_.Clear();
        ForgetEarlierFlux();
    }
    return change;
}

std::chrono::milliseconds FluxDrive::DiskChangeInterval() const {
    return device_->DiskChangeInterval();
}

std::optional<ScpImage> FluxDrive::TakeFlux() {
    if (kept_.Empty()) {
        return std::nullopt;
    }
    return kept_.Take(device_->Revolution() < kFastestOf300Rpm);
}

/*
 * Turns MFM decoder readings into a controller's answers for a TR-DOS track, and turns a TR-DOS
 * track back into what the encoder needs. For reading, each sector number 1..16 gathers its
 * sightings across all readings and has them combined. Answer then fills that sector's status,
 * recovery note and bytes in the TrackData. The other functions do three jobs: pick the first good
 * header, sum up a track in a foreign format, and build the records and gap layout an MFM encoder
 * writes from.
 */
#include "track_sectors.h"

#include "sector_combiner.h"

#include <algorithm>
#include <set>

namespace {

// A controller's answer for one sector from all the evidence its sightings give.
void Answer(const SectorEvidence& evidence, int number, TrackData& track) {
    // Sector numbers are 1-based, so sector 1 fills index 0.
    const std::size_t index = std::size_t(number - 1);
    SectorRecovery& how = track.recovery[index];
    // At least 1 even with no sightings; a clean read is then set to report exactly one
    // revolution.
    how.revolutions = int(std::max<std::size_t>(evidence.sightings.size(), 1));
    switch (evidence.verdict) {
    case SectorVerdict::Clean:
        how.kind = SectorRecovery::Kind::Read;
        how.revolutions = 1;
        break;
    case SectorVerdict::Combined:
        how.kind = SectorRecovery::Kind::Combined;
        break;
    case SectorVerdict::Mended:
        how.kind = SectorRecovery::Kind::Mended;
        how.mendedBit = evidence.mend ? int(evidence.mend->bit) : -1;
        break;
    case SectorVerdict::Weak:
        how.kind = SectorRecovery::Kind::Weak;
        break;
    // Unreadable and NoData leave the recovery kind as it was.
    case SectorVerdict::Unreadable:
    case SectorVerdict::NoData:
        break;
    }
    // A header seen without a data field: not found, and the sector's bytes are left untouched.
    if (evidence.verdict == SectorVerdict::NoData) {
        track.status[index] = SectorStatus::NotFound;
        return;
    }
    // Good() alone decides Ok or CrcError, so an unreadable sector still gets its likeliest bytes
    // copied but is flagged as a CRC error.
    track.status[index] = evidence.Good() ? SectorStatus::Ok : SectorStatus::CrcError;
    // At most one sector's bytes are copied; shorter data leaves the rest of the sector as it was.
    const std::size_t bytes = std::min<std::size_t>(evidence.data.size(), kSectorSize);
    std::copy_n(evidence.data.begin(), bytes, track.Sector(number).begin());
}

} // namespace

TrackData TrDosSectorsOf(std::span<const MfmTrackReading> readings,
                         const TrackAddress& address) {
    TrackData track;
    // Sectors that no reading sighted stay NotFound.
    track.status.fill(SectorStatus::NotFound);
    for (int number = 1; number <= kSectorsPerTrack; ++number) {
        // Only headers matching the address's ID cylinder and head, this number and the TR-DOS
        // size code count.
        const MfmSectorId id{std::uint8_t(address.idCylinder), std::uint8_t(address.idHead),
                             std::uint8_t(number), std::uint8_t(kTrDosSizeCode)};
        const std::vector<SectorSighting> sightings = SightingsOf(readings, id);
        if (!sightings.empty()) {
            Answer(CombineSightings(sightings), number, track);
        }
    }
    return track;
}

std::optional<SectorId> FirstHeaderOf(const MfmTrackReading& reading) {
    // Headers are tried in reading order, skipping any whose ID CRC failed.
    for (const SectorSighting& sighting : reading.sectors) {
        if (sighting.idCrcGood) {
            return SectorId{sighting.id.cylinder, sighting.id.head, sighting.id.sector,
                            sighting.id.sizeCode};
        }
    }
    return std::nullopt;
}

std::optional<OtherTrackFormat> OtherFormatOf(const MfmTrackReading& reading, DataRate rate) {
    std::set<int> numbers;
    // The first good non-TR-DOS size code fixes the size; headers with any other size code are
    // then ignored.
    int sizeCode = -1;
    for (const SectorSighting& sighting : reading.sectors) {
        if (!sighting.idCrcGood || sighting.id.sizeCode == kTrDosSizeCode) {
            continue;
        }
        if (sizeCode < 0) {
            sizeCode = sighting.id.sizeCode;
        }
        if (sighting.id.sizeCode == sizeCode) {
            numbers.insert(sighting.id.sector);
        }
    }
    // The set counts each sector number once, so nine numbers each seen twice give a count of 9.
    if (numbers.empty()) {
        return std::nullopt;
    }
    return OtherTrackFormat{rate, SectorBytes(std::uint8_t(sizeCode)), int(numbers.size())};
}

std::vector<MfmSectorRecord> TrDosRecords(std::span<const SectorId> headers,
                                          std::span<const std::uint8_t, kTrackSize> data) {
    std::vector<MfmSectorRecord> records;
    for (const SectorId& header : headers) {
        MfmSectorRecord record;
        record.id = {std::uint8_t(header.cylinder), std::uint8_t(header.head),
                     std::uint8_t(header.sector), std::uint8_t(header.sizeCode)};
        // Each record's data is kSectorSize bytes whatever the header's size code says.
        record.data.assign(std::size_t(kSectorSize), 0);
        if (header.sector >= 1 && header.sector <= kSectorsPerTrack) {
            // Sector n's bytes start at (n - 1) * kSectorSize in `data`; for example, sector 3
            // starts at 2 * kSectorSize.
            const auto from = data.begin() + std::ptrdiff_t(header.sector - 1) * kSectorSize;
            std::copy_n(from, kSectorSize, record.data.begin());
        }
        records.push_back(std::move(record));
    }
    return records;
}

MfmTrackLayout TrDosTrackLayout() {
    MfmTrackLayout layout;
    // Each of FORMAT's gap fields is carried over one-to-one into the encoder's layout.
    layout.gapAfterIndex = kFormatGaps.afterIndex;
    layout.indexMark = kFormatGaps.indexMark;
    layout.gapAfterIndexMark = kFormatGaps.afterIndexMark;
    layout.gapAfterId = kFormatGaps.afterId;
    layout.gapAfterData = kFormatGaps.afterData;
    layout.syncZeros = kFormatGaps.syncZeros;
    layout.gapByte = kFormatGaps.fill;
    return layout;
}

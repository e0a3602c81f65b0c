#include "track_sectors.h"

#include <algorithm>
#include <set>

namespace {

bool IsTrDosSector(const MfmSectorId& id, const TrackAddress& address) {
    return id.cylinder == address.idCylinder && id.head == address.idHead &&
           id.sizeCode == kTrDosSizeCode && id.sector >= 1 && id.sector <= kSectorsPerTrack;
}

// How good a sighting's data is for the controller: good, then a CRC error, then none.
SectorStatus StatusOf(const SectorSighting& sighting) {
    if (sighting.dataMark == DataMark::None || sighting.data.size() < std::size_t(kSectorSize)) {
        return SectorStatus::NotFound;
    }
    return sighting.dataCrcGood ? SectorStatus::Ok : SectorStatus::CrcError;
}

int Rank(SectorStatus status) {
    switch (status) {
    case SectorStatus::Ok:
        return 3;
    case SectorStatus::CrcError:
        return 2;
    case SectorStatus::Failed:
        return 1;
    case SectorStatus::NotFound:
        return 0;
    }
    return 0;
}

} // namespace

TrackData TrDosSectorsOf(const MfmTrackReading& reading, const TrackAddress& address) {
    TrackData track;
    track.status.fill(SectorStatus::NotFound);
    for (const SectorSighting& sighting : reading.sectors) {
        if (!sighting.idCrcGood || !IsTrDosSector(sighting.id, address)) {
            continue;
        }
        const int number = sighting.id.sector;
        const SectorStatus status = StatusOf(sighting);
        if (Rank(status) <= Rank(track.status[std::size_t(number - 1)])) {
            continue;
        }
        track.status[std::size_t(number - 1)] = status;
        std::copy_n(sighting.data.begin(), kSectorSize, track.Sector(number).begin());
    }
    return track;
}

std::optional<SectorId> FirstHeaderOf(const MfmTrackReading& reading) {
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
        record.data.assign(std::size_t(kSectorSize), 0);
        if (header.sector >= 1 && header.sector <= kSectorsPerTrack) {
            const auto from = data.begin() + std::ptrdiff_t(header.sector - 1) * kSectorSize;
            std::copy_n(from, kSectorSize, record.data.begin());
        }
        records.push_back(std::move(record));
    }
    return records;
}

MfmTrackLayout TrDosTrackLayout() {
    MfmTrackLayout layout;
    layout.gapAfterIndex = kFormatGaps.afterIndex;
    layout.indexMark = kFormatGaps.indexMark;
    layout.gapAfterIndexMark = kFormatGaps.afterIndexMark;
    layout.gapAfterId = kFormatGaps.afterId;
    layout.gapAfterData = kFormatGaps.afterData;
    layout.syncZeros = kFormatGaps.syncZeros;
    layout.gapByte = kFormatGaps.fill;
    return layout;
}

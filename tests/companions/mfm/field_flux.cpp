/*
 * Serves the fixtures that the field-track tests share. The image's bytes are read from disk once
 * and kept in a function-local static. Each SCP file is parsed the first time it is asked for and
 * cached by name. Sightings are found by revolution and sector number.
 */
#include "field_flux.h"

#include "file_bytes.h"
#include "fixture_flux.h"

#include <map>
#include <stdexcept>
#include <string>

namespace {

const std::vector<std::uint8_t>& Image() {
    static const auto image = ReadFileBytes(FixturePath("random-disk.trd"));
    return image;
}

} // namespace

const TrackFlux& FieldTrack(const char* file, int track) {
    static std::map<std::string, ScpImage> read;
    if (!read.contains(file))
        read.emplace(file, ReadScpFile(FixturePath(file)));
    return *read.at(file).tracks.at(std::size_t(track));
}

std::vector<std::uint8_t> ImageSector(int track, int sector) {
    // Sectors sit 16 to a track, 256 bytes each, numbered from 1. For example, track 2 sector 3
    // starts at (2*16 + 2) * 256 = 8704.
    const auto start = Image().begin() + (track * 16 + sector - 1) * 256;
    return {start, start + 256};
}

MfmSectorId TrdosId(int track, int sector) {
    return {std::uint8_t(track / 2), 0, std::uint8_t(sector), 1};
}

RecordCells DataFieldOf(const SectorSighting& sighting, const TrackFlux& capture) {
    return {sighting.dataTicks, double(capture.ticksPerSecond) / (2.0 * kDataRate)};
}

const SectorSighting& Sighting(const MfmTrackReading& reading, int revolution, int sector) {
    for (const SectorSighting& sighting : reading.sectors)
        if (sighting.revolution == revolution && sighting.id.sector == sector)
            return sighting;
    throw std::runtime_error("no such sighting");
}

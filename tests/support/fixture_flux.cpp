/*
 * Finds fixture files under the KS_FLUX_FIXTURES directory and turns SCP files into one revolution
 * per track, throwing with the reader's reason when it refuses a file.
 */
#include "fixture_flux.h"

#include "file_bytes.h"
#include "revolutions.h"
#include "scp_reader.h"

#include <stdexcept>

std::string FixturePath(const std::string& name) {
    return std::string(KS_FLUX_FIXTURES) + "/" + name;
}

ScpImage ReadScpBytes(const std::vector<std::uint8_t>& bytes) {
    auto read = ReadScp(bytes);
    if (const auto* problem = std::get_if<ScpProblem>(&read)) {
        throw std::runtime_error(problem->reason);
    }
    return std::get<ScpImage>(std::move(read));
}

ScpImage ReadScpFile(const std::string& path) {
    return ReadScpBytes(ReadFileBytes(path));
}

std::map<TrackPlace, TrackFlux> FirstRevolutions(const ScpImage& image) {
    std::map<TrackPlace, TrackFlux> disk;
    // SCP tracks interleave heads: track 5 is cylinder 2, head 1.
    for (int track = 0; track < kScpTracks; ++track) {
        const auto& flux = image.tracks[std::size_t(track)];
        // A track with fewer than two index marks has no whole revolution, so it is left out and
        // reads as blank.
        if (!flux || flux->indexes.size() < 2) {
            continue;
        }
        TrackFlux firstTurn = *flux;
        // Keeping only the first two index marks limits WholeRevolutions to the first turn.
        firstTurn.indexes.resize(2);
        disk[{track / 2, track % 2}] = WholeRevolutions(firstTurn);
    }
    return disk;
}

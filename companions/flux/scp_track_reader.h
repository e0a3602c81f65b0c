#pragma once

#include "scp_reader.h"
#include "track_flux.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One track of an SCP file, for ReadScp.

// Thrown while a file is read; ReadScp gives its problem back.
struct ScpRefusal {
    ScpProblem problem;
};

struct ScpRevolutionEntry {
    std::uint32_t indexTicks = 0;
    std::uint32_t words = 0;
    std::uint32_t offset = 0; // from the start of the track header
};

// A track header checked against the file: its entries as many as the file header says, trailing
// ones with no time or no flux dropped; none left means the track is absent.
struct ScpTrackEntries {
    int track = 0;
    std::size_t offset = 0;
    std::vector<ScpRevolutionEntry> revolutions;
};

ScpTrackEntries ReadTrackEntries(std::span<const std::uint8_t> file, int track,
                                 std::uint32_t offset, int revolutions);

std::uint64_t FluxWords(const ScpTrackEntries& entries);

struct ScpTrackReading {
    TrackFlux flux;
    bool fluxPastIndex = false; // some revolution's flux ran past its index time
};

// The revolutions' flux as one capture at 40 MHz: the file's ticks are tickMultiple x 25 ns.
ScpTrackReading ReadTrackFlux(std::span<const std::uint8_t> file, const ScpTrackEntries& entries,
                              std::uint32_t tickMultiple);

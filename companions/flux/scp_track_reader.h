#pragma once

#include "scp_reader.h"
#include "scp_track_entries.h"
#include "track_flux.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One track of an SCP file, for the reader.

// Thrown while a file is checked; CheckScp gives its problem back.
struct ScpRefusal {
    ScpProblem problem;
};

// The entries of the track header at `offset`, as many as the file header says.
ScpTrackEntries ReadTrackEntries(std::span<const std::uint8_t> file, int track,
                                 std::uint32_t offset, int revolutions);

std::uint64_t FluxWords(const ScpTrackEntries& entries);

// Goes through the track's words as ReadTrackFlux will: refuses an interval over 2^32 ticks,
// and says whether some revolution's flux runs past its index time.
bool FluxPastIndex(std::span<const std::uint8_t> file, const ScpTrackEntries& entries,
                   std::uint32_t tickMultiple);

// The revolutions' flux as one capture at 40 MHz: the file's ticks are tickMultiple x 25 ns.
TrackFlux ReadTrackFlux(std::span<const std::uint8_t> file, const ScpTrackEntries& entries,
                        std::uint32_t tickMultiple);

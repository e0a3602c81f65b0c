#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where one track's revolutions lie in an SCP file: its track header's entries, checked against
// the file.
struct ScpRevolutionEntry {
    std::uint32_t indexTicks = 0;
    std::uint32_t words = 0;
    std::uint32_t offset = 0; // from the start of the track header
};

struct ScpTrackEntries {
    int track = 0;          // its number in the file's table
    std::size_t offset = 0; // of its track header
    // As many as the file header says, trailing ones with no time or no flux dropped; none for a
    // track the file doesn't hold.
    std::vector<ScpRevolutionEntry> revolutions{};
};

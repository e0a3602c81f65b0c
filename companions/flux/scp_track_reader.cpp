/*
 * Reads one SCP track for the checker and reader: ReadTrackEntries checks the track header and its
 * revolution entries against the file's bytes, throwing ScpRefusal, and FluxPastIndex and
 * ReadTrackFlux then both go through WalkFlux, so carries and tick scaling are handled the same
 * way when checking and when reading. WalkFlux indexes the bytes without bounds checks and relies
 * on entries that ReadTrackEntries built from the same bytes, whose data it found within the file.
 */
#include "scp_track_reader.h"

#include "flux_messages.h"
#include "scp_layout.h"

#include <algorithm>
#include <limits>

namespace {

// TrackFlux holds intervals as 32 bits; FluxPastIndex refuses anything longer so ReadTrackFlux's
// narrowing never truncates.
constexpr std::uint64_t kLongestInterval = std::numeric_limits<std::uint32_t>::max();

bool IsEmpty(const ScpRevolutionEntry& entry) {
    return entry.indexTicks == 0 || entry.words == 0;
}

void CheckHeader(std::span<const std::uint8_t> file, int track, std::size_t offset,
                 int revolutions) {
    // The bound is tested first, so the signature bytes are read only when the whole header fits.
    if (offset + kScpTrackHeaderSize > file.size() || file[offset] != 'T' ||
        file[offset + 1] != 'R' || file[offset + 2] != 'K')
        throw ScpRefusal{ScpTrackHeaderMissing(track, offset)};
    if (file[offset + 3] != track)
        throw ScpRefusal{ScpTrackNumberWrong(track, file[offset + 3])};
    // The entry table follows the header, one fixed-size entry per revolution the file header
    // claims.
    const std::size_t end =
        offset + kScpTrackHeaderSize + std::size_t(revolutions) * kScpRevolutionEntrySize;
    if (end > file.size())
        throw ScpRefusal{ScpRevolutionTablePastEnd(track, revolutions, file.size())};
}

// The words of one revolution run on from the last flux of the one before: a carry left at the
// end of a revolution belongs to the first flux of the next, as the stream is one on the disk.
template <typename Transition, typename Index>
void WalkFlux(std::span<const std::uint8_t> file, const ScpTrackEntries& entries,
              std::uint32_t tickMultiple, Transition&& transition, Index&& index) {
    // Zero words each add kScpCarry and wait for the next non-zero word; the carry is not reset
    // between revolutions.
    std::uint64_t carry = 0;
    for (const ScpRevolutionEntry& entry : entries.revolutions) {
        const std::size_t start = entries.offset + entry.offset;
        for (std::size_t word = 0; word < entry.words; ++word) {
            const std::uint32_t value =
                std::uint32_t(file[start + 2 * word]) << 8 | file[start + 2 * word + 1];
            if (value == 0) {
                carry += kScpCarry;
                continue;
            }
            transition((carry + value) * tickMultiple);
            carry = 0;
        }
        // Each entry's index time is its revolution's own length, not a running total.
        index(std::uint64_t(entry.indexTicks) * tickMultiple);
    }
}

} // namespace

ScpTrackEntries ReadTrackEntries(std::span<const std::uint8_t> file, int track,
                                 std::uint32_t offset, int revolutions) {
    CheckHeader(file, track, offset, revolutions);
    ScpTrackEntries entries{track, offset, {}};
    for (int revolution = 0; revolution < revolutions; ++revolution) {
        const std::size_t at =
            offset + kScpTrackHeaderSize + std::size_t(revolution) * kScpRevolutionEntrySize;
        entries.revolutions.push_back(
            {ScpLe32(file, at), ScpLe32(file, at + 4), ScpLe32(file, at + 8)});
    }
    // Only trailing empty entries go; an empty one between others stays.
    while (!entries.revolutions.empty() && IsEmpty(entries.revolutions.back()))
        entries.revolutions.pop_back();
    for (std::size_t revolution = 0; revolution < entries.revolutions.size(); ++revolution) {
        const ScpRevolutionEntry& entry = entries.revolutions[revolution];
        // Summed in 64 bits so a huge offset or word count can't wrap past the check; entry.offset
        // counts from the track header.
        const std::uint64_t end = std::uint64_t(offset) + entry.offset + 2ull * entry.words;
        if (end > file.size())
            throw ScpRefusal{ScpRevolutionDataPastEnd(track, int(revolution), end, file.size())};
    }
    return entries;
}

// Summed in 64 bits, including carry words, so it bounds the transitions from above.
std::uint64_t FluxWords(const ScpTrackEntries& entries) {
    std::uint64_t words = 0;
    for (const ScpRevolutionEntry& entry : entries.revolutions)
        words += entry.words;
    return words;
}

bool FluxPastIndex(std::span<const std::uint8_t> file, const ScpTrackEntries& entries,
                   std::uint32_t tickMultiple) {
    std::uint64_t lastFlux = 0;
    std::uint64_t lastIndex = 0;
    bool past = false;
    WalkFlux(
        file, entries, tickMultiple,
        [&](std::uint64_t interval) {
            if (interval > kLongestInterval)
                throw ScpRefusal{ScpIntervalTooLong(entries.track)};
            lastFlux += interval;
        },
        [&](std::uint64_t indexTicks) {
            // lastIndex is where ReadTrackFlux will put the index: with index times 100 and 100
            // and flux reaching 120 before the first, past is set, lastIndex becomes 120 and the
            // next index falls at 220, so one overrun isn't reported again.
            past |= lastFlux > lastIndex + indexTicks;
            lastIndex = std::max(lastIndex + indexTicks, lastFlux);
        });
    return past;
}

TrackFlux ReadTrackFlux(std::span<const std::uint8_t> file, const ScpTrackEntries& entries,
                        std::uint32_t tickMultiple) {
    // Index-cued: the first index sits at tick 0.
    TrackFlux flux{kScpTicksPerSecond, {}, {0}, 0};
    flux.intervals.reserve(std::size_t(FluxWords(entries)));
    std::uint64_t lastFlux = 0;
    WalkFlux(
        file, entries, tickMultiple,
        [&](std::uint64_t interval) {
            // The narrowing relies on this track having passed FluxPastIndex.
            flux.intervals.push_back(std::uint32_t(interval));
            lastFlux += interval;
        },
        [&](std::uint64_t indexTicks) {
            // The max moves an index to the last flux when the flux ran past, keeping indexes
            // ascending and none before a transition.
            flux.indexes.push_back(std::max(flux.indexes.back() + indexTicks, lastFlux));
        });
    // The last index comes after all the words, so the duration covers the sum of the intervals.
    flux.duration = flux.indexes.back();
    return flux;
}

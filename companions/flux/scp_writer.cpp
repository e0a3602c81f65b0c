/*
 * Builds an SCP file in memory: each image track is converted with ScpWordsOf, a zeroed header and
 * track table are filled, each held track's header, entries and words are appended in track order,
 * then the footer. AppendTrack writes a track's table entry as the track lands, so a track not
 * held keeps offset 0. The checksum goes in last, over everything after the header, footer
 * included.
 */
#include "scp_writer.h"

#include "scp_layout.h"
#include "scp_track_writer.h"

#include <algorithm>

namespace {

// The header's revolution count is one byte.
constexpr std::size_t kMostRevolutions = 255;
// The footer layout of the format's revision 2.4, as Greaseweazle writes it.
constexpr std::uint8_t kFooterRevision = 0x24;
// (major << 4) | minor of this program, as the footer has it.
constexpr std::uint8_t kApplicationVersion =
    std::uint8_t((KS_VERSION_MAJOR & 15) << 4 | (KS_VERSION_MINOR & 15));

// Overwrites bytes that must already exist: the track table and checksum fields.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes[at + std::size_t(shift / 8)] = std::uint8_t(value >> shift);
}

// Appends the lowest `size` bytes, low byte first; higher bytes are dropped.
void AppendLe(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size) {
    for (int shift = 0; shift < size * 8; shift += 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

using Tracks = std::array<std::optional<ScpTrackWords>, kScpTracks>;

// Even track numbers are side 0 and odd ones side 1: only odd tracks give 2, and no tracks at all
// give 0.
std::uint8_t Heads(const Tracks& tracks) {
    bool side[2] = {false, false};
    for (std::size_t track = 0; track < tracks.size(); ++track)
        side[track % 2] |= tracks[track].has_value();
    return side[0] && side[1] ? 0 : side[0] ? 1 : side[1] ? 2 : 0;
}

void AppendTrack(std::vector<std::uint8_t>& bytes, int number, const ScpTrackWords& track,
                 std::size_t revolutions) {
    PutLe32(bytes, kScpTrackTableAt + 4 * std::size_t(number), std::uint32_t(bytes.size()));
    bytes.insert(bytes.end(), {'T', 'R', 'K', std::uint8_t(number)});
    // Revolution offsets count from the track header, so the first revolution's words start right
    // after all the entries; with word counts 10 and 20, the third offset is the first plus 60
    // bytes.
    std::uint32_t offset =
        std::uint32_t(kScpTrackHeaderSize + revolutions * kScpRevolutionEntrySize);
    for (std::size_t revolution = 0; revolution < revolutions; ++revolution) {
        const bool held = revolution < track.indexTicks.size();
        AppendLe(bytes, held ? track.indexTicks[revolution] : 0, 4);
        AppendLe(bytes, held ? track.wordCounts[revolution] : 0, 4);
        // An entry past the track's own revolutions is all zeros.
        AppendLe(bytes, held ? offset : 0, 4);
        if (held)
            offset += 2 * track.wordCounts[revolution];
    }
    bytes.insert(bytes.end(), track.words.begin(), track.words.end());
}

void AppendFooter(std::vector<std::uint8_t>& bytes, std::int64_t created) {
    // The name's absolute position in the file, for the footer's string table.
    const std::size_t name = bytes.size();
    // A two-byte length, the name, then a terminating zero.
    AppendLe(bytes, kScpApplication.size(), 2);
    bytes.insert(bytes.end(), kScpApplication.begin(), kScpApplication.end());
    bytes.push_back(0);
    // Six string offsets, of which only the fifth is filled.
    for (std::size_t string = 0; string < 6; ++string)
        AppendLe(bytes, string == 4 ? name : 0, 4); // only the application's name
    AppendLe(bytes, std::uint64_t(created), 8);
    AppendLe(bytes, std::uint64_t(created), 8); // modified: when made
    // Version, two zero bytes, footer revision, then the footer's signature.
    bytes.insert(bytes.end(), {kApplicationVersion, 0, 0, kFooterRevision, 'F', 'P', 'C', 'S'});
}

} // namespace

std::vector<std::uint8_t> WriteScp(const ScpImage& image, std::int64_t created) {
    Tracks tracks;
    std::size_t revolutions = 0;
    int first = -1;
    int last = -1;
    for (int number = 0; number < kScpTracks; ++number) {
        const auto& flux = image.tracks[std::size_t(number)];
        if (flux)
            tracks[std::size_t(number)] = ScpWordsOf(*flux, kMostRevolutions);
        if (!tracks[std::size_t(number)])
            continue;
        revolutions = std::max(revolutions, tracks[std::size_t(number)]->indexTicks.size());
        first = first < 0 ? number : first;
        last = number;
    }

    // Zeroing the header and track table gives absent tracks offset 0.
    std::vector<std::uint8_t> bytes(kScpTrackTableEnd, 0);
    bytes[0] = 'S';
    bytes[1] = 'C';
    bytes[2] = 'P';
    bytes[kScpVersionAt] = 0; // the footer names the software
    bytes[kScpDiskTypeAt] = image.diskType;
    bytes[kScpRevolutionsAt] = std::uint8_t(revolutions);
    // An image with no usable track gives start and end 0 and no track data.
    bytes[kScpStartTrackAt] = std::uint8_t(std::max(first, 0));
    bytes[kScpEndTrackAt] = std::uint8_t(std::max(last, 0));
    // Only the image's drive flags are kept; the index, footer and creator flags are always set.
    bytes[kScpFlagsAt] =
        std::uint8_t((image.flags & kScpDriveFlags) | kScpIndexCued | kScpFooter | kScpFluxCreator);
    bytes[kScpCellWidthAt] = 0; // 16 bits
    bytes[kScpHeadsAt] = Heads(tracks);
    bytes[kScpResolutionAt] = 0; // 25 ns
    // With no track held, first is -1 and the loop doesn't run.
    for (int number = first; number >= 0 && number <= last; ++number)
        if (tracks[std::size_t(number)])
            AppendTrack(bytes, number, *tracks[std::size_t(number)], revolutions);
    AppendFooter(bytes, created);
    PutLe32(bytes, kScpChecksumAt, ScpSum(std::span(bytes).subspan(kScpHeaderSize)));
    return bytes;
}

/*
 * Validates an SCP file held in memory and turns it into an ScpImage. Check goes through the
 * header, the track table, each listed track's revolution entries, flux running past the index,
 * old one-sided numbering, the checksum and the optional footer, in that order. Faults that make
 * the file unreadable are thrown as ScpRefusal and turned into a returned ScpProblem only in
 * CheckScp. Tolerated faults become warnings instead. ReadScpTrack decodes one track from the
 * checked entries, and ReadScp does so for every track.
 */
#include "scp_reader.h"

#include "flux_messages.h"
#include "scp_layout.h"
#include "scp_track_reader.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kSignature = "SCP";
constexpr std::string_view kFooterSignature = "FPCS";

// Returns false, instead of comparing past the end, when the text would not fit.
bool HasAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return at + text.size() <= bytes.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + std::ptrdiff_t(at));
}

// Two little-endian 32-bit halves, low first, joined and then read as signed.
std::int64_t Le64(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::int64_t(std::uint64_t(ScpLe32(bytes, at)) | std::uint64_t(ScpLe32(bytes, at + 4))
                                                                << 32);
}

// Reads only the first 16 bytes, which Check has already made sure exist.
ScpFileFacts HeaderFacts(std::span<const std::uint8_t> bytes) {
    return {.version = bytes[kScpVersionAt],
            .revolutions = bytes[kScpRevolutionsAt],
            .startTrack = bytes[kScpStartTrackAt],
            .endTrack = bytes[kScpEndTrackAt],
            .heads = bytes[kScpHeadsAt],
            .resolution = bytes[kScpResolutionAt],
            .checksum = ScpLe32(bytes, kScpChecksumAt)};
}

// Some tools write a shorter table, their first track header following it: the table ends where
// an offset points inside it, as Greaseweazle reads it.
std::vector<std::uint32_t> TrackTable(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> table(kScpTracks);
    for (std::size_t track = 0; track < table.size(); ++track)
        table[track] = ScpLe32(bytes, kScpTrackTableAt + 4 * track);
    // Because the loop bound is the current size, entries beyond a cut are never examined.
    for (std::size_t track = 0; track < table.size(); ++track) {
        const std::uint32_t offset = table[track];
        // 0 means no track; an offset at or past the table's end is an ordinary track header.
        if (offset == 0 || offset >= kScpTrackTableEnd)
            continue;
        if (offset < kScpTrackTableAt)
            throw ScpRefusal{ScpTableIntoHeader(offset)};
        // A header inside the table cuts it to the entries before that point: offset 400 keeps
        // (400 - 16) / 4 = 96. std::min keeps the shortest cut.
        table.resize(std::min(table.size(), (offset - kScpTrackTableAt) / 4));
    }
    return table;
}

using TrackPlaces = std::array<ScpTrackEntries, kScpTracks>;

TrackPlaces TrackEntries(std::span<const std::uint8_t> bytes,
                         const std::vector<std::uint32_t>& table, int revolutions) {
    TrackPlaces places;
    std::uint64_t words = 0;
    for (std::size_t track = 0; track < table.size(); ++track) {
        if (table[track] == 0)
            continue;
        places[track] = ReadTrackEntries(bytes, int(track), table[track], revolutions);
        words += FluxWords(places[track]);
    }
    // Revolutions of sound files never share words, so this bounds what the flux takes.
    if (words > bytes.size() / 2)
        throw ScpRefusal{ScpMoreWordsThanFile(words, bytes.size() / 2)};
    return places;
}

bool Holds(const ScpTrackEntries& entries) {
    return !entries.revolutions.empty();
}

// Old tools numbered a one-sided file's tracks 0, 1, 2, ...: with the heads field saying one
// side and tracks on both, Greaseweazle takes them as consecutive tracks of that side.
void RenumberOldOneSided(ScpContents& contents) {
    const int heads = contents.file.heads;
    bool even = false;
    bool odd = false;
    // Filled slots of both parities mean both sides hold tracks, although the heads field names
    // one side.
    for (std::size_t track = 0; track < contents.tracks.size(); ++track)
        (track % 2 == 0 ? even : odd) |= Holds(contents.tracks[track]);
    if ((heads != 1 && heads != 2) || !even || !odd)
        return;
    // A fresh array is filled because the new numbers are higher than the old and would overwrite
    // tracks not yet moved.
    TrackPlaces renumbered;
    for (int track = 0; track < kScpTracks; ++track) {
        ScpTrackEntries& entries = contents.tracks[std::size_t(track)];
        if (!Holds(entries))
            continue;
        // With heads 1, track 3 becomes 6; with heads 2, it becomes 7. Track 84 or higher would
        // pass 167 and is refused.
        const int number = track * 2 + heads - 1;
        if (number >= kScpTracks)
            throw ScpRefusal{ScpOldOneSidedTooLong(track)};
        renumbered[std::size_t(number)] = std::move(entries);
    }
    contents.tracks = std::move(renumbered);
    contents.file.warnings.push_back(ScpOldOneSided());
}

std::optional<ScpFooter> Footer(std::span<const std::uint8_t> bytes,
                                std::vector<std::string>& warnings) {
    // The file must hold the track table plus a 48-byte footer and end in the footer signature.
    // Otherwise the flag only brings a warning and no footer.
    if (bytes.size() < kScpTrackTableEnd + kScpFooterSize ||
        !HasAt(bytes, bytes.size() - kFooterSignature.size(), kFooterSignature)) {
        warnings.push_back(ScpFooterMissing());
        return std::nullopt;
    }
    const std::size_t at = bytes.size() - kScpFooterSize;
    ScpFooter footer{.created = Le64(bytes, at + kScpFooterCreatedAt),
                     .modified = Le64(bytes, at + kScpFooterModifiedAt)};
    const std::size_t name = ScpLe32(bytes, at + kScpFooterApplicationAt);
    // Offset 0 means no application name, but the two times are still kept.
    if (name == 0)
        return footer;
    // The name is a 16-bit little-endian length followed by its bytes, and it must end before the
    // footer. A length field that does not fit reads as 0, and the next check still rejects it.
    const std::size_t length =
        name + 2 <= at ? std::size_t(bytes[name]) | std::size_t(bytes[name + 1]) << 8 : 0;
    if (name + 2 + length > at) {
        warnings.push_back(ScpFooterNameUnreadable());
        return footer;
    }
    footer.application.assign(bytes.begin() + std::ptrdiff_t(name + 2),
                              bytes.begin() + std::ptrdiff_t(name + 2 + length));
    return footer;
}

// A read/write image has no checksum; elsewhere a wrong one is only a warning, as Greaseweazle
// gives it, since the sectors' CRCs still tell which flux is damaged.
void CheckChecksum(std::span<const std::uint8_t> bytes, ScpContents& contents) {
    // The read/write flag skips the check only when the stored checksum is 0; a nonzero one is
    // still compared.
    if ((contents.flags & kScpReadWrite) != 0 && contents.file.checksum == 0)
        return;
    // The sum covers every byte after the 16-byte header.
    const std::uint32_t computed = ScpSum(bytes.subspan(kScpHeaderSize));
    if (computed != contents.file.checksum)
        contents.file.warnings.push_back(ScpChecksumWrong(contents.file.checksum, computed));
}

std::uint32_t TickMultiple(const ScpContents& contents) {
    // Resolution 0 gives 1 and resolution 1 gives 2, the factor the track reader uses to reach 25
    // ns ticks.
    return contents.file.resolution + 1u;
}

ScpContents Check(std::span<const std::uint8_t> bytes) {
    if (!HasAt(bytes, 0, kSignature))
        throw ScpRefusal{NotScp()};
    if (bytes.size() < kScpTrackTableEnd)
        throw ScpRefusal{ScpCutShort(kScpTrackTableEnd, bytes.size())};
    const int cellWidth = bytes[kScpCellWidthAt];
    // Only widths 0 and 16 pass.
    if (cellWidth != 0 && cellWidth != 16)
        throw ScpRefusal{ScpCellWidthUnsupported(cellWidth)};

    ScpContents contents{
        .diskType = bytes[kScpDiskTypeAt], .flags = bytes[kScpFlagsAt], .file = HeaderFacts(bytes)};
    contents.tracks = TrackEntries(bytes, TrackTable(bytes), contents.file.revolutions);
    int fluxPastIndex = 0;
    for (const ScpTrackEntries& entries : contents.tracks)
        fluxPastIndex += FluxPastIndex(bytes, entries, TickMultiple(contents)) ? 1 : 0;
    if (fluxPastIndex > 0)
        contents.file.warnings.push_back(ScpFluxPastIndex(fluxPastIndex));
    // Runs after every listed track's entries are read, so it sees which even and odd slots hold
    // revolutions, and before anything looks tracks up by number.
    RenumberOldOneSided(contents);
    CheckChecksum(bytes, contents);
    // The footer is looked for only when the header's flag announces it.
    if ((contents.flags & kScpFooter) != 0)
        contents.file.footer = Footer(bytes, contents.file.warnings);
    return contents;
}

} // namespace

// Each ScpRefusal thrown while checking ends here as a returned ScpProblem; other exceptions pass
// through.
std::variant<ScpContents, ScpProblem> CheckScp(std::span<const std::uint8_t> bytes) {
    try {
        return Check(bytes);
    } catch (const ScpRefusal& refusal) {
        return refusal.problem;
    }
}

std::optional<TrackFlux> ReadScpTrack(std::span<const std::uint8_t> bytes,
                                      const ScpContents& contents, int track) {
    // at() throws std::out_of_range outside 0 to 167. A track with no revolutions gives none.
    const ScpTrackEntries& entries = contents.tracks.at(std::size_t(track));
    if (!Holds(entries))
        return std::nullopt;
    return ReadTrackFlux(bytes, entries, TickMultiple(contents));
}

std::variant<ScpImage, ScpProblem> ReadScp(std::span<const std::uint8_t> bytes) {
    auto checked = CheckScp(bytes);
    if (auto* problem = std::get_if<ScpProblem>(&checked))
        return std::move(*problem);
    ScpContents& contents = std::get<ScpContents>(checked);
    // TickMultiple later reads contents.file.resolution after this move; a scalar member keeps its
    // value when its struct is moved from.
    ScpImage image{.diskType = contents.diskType,
                   .flags = contents.flags,
                   .tracks = {},
                   .file = std::move(contents.file)};
    for (int track = 0; track < kScpTracks; ++track)
        image.tracks[std::size_t(track)] = ReadScpTrack(bytes, contents, track);
    return image;
}

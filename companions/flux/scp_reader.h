#pragma once

#include "scp_image.h"
#include "scp_track_entries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

// The largest SCP file read: far more than the flux of any disk (168 tracks of a dozen
// revolutions are under 200 MB), and what a few second passes add to a kept one.
inline constexpr std::size_t kLargestScpFile = std::size_t(1) << 30;

// Why an SCP file is refused, in words for the user (Russian).
struct ScpProblem {
    std::string reason;
};

// An SCP file checked through, without its flux: the header's facts and where each track's
// revolutions lie, so a track's flux is read when it is wanted. Two revolutions of 160 tracks
// hold 12.8 million transitions: 25 MB as the file has them, 51 MB as TrackFlux.
struct ScpContents {
    std::uint8_t diskType = 0;
    std::uint8_t flags = 0;
    ScpFileFacts file;
    std::array<ScpTrackEntries, kScpTracks> tracks{}; // by track number = cylinder * 2 + head
};

// Checks an SCP file as the field's tools write it: Greaseweazle's (an EXTS block before the
// first track, a footer), FluxEngine's (five revolution entries in every track header, only as
// many of them used as the file header says) and older ones (a track table cut short, a
// one-sided file numbered 0, 1, 2, ... instead of every other entry). Trailing revolution
// entries with no time or no flux are dropped, as Greaseweazle does; a track with none left is
// absent. A revolution's flux longer than its index time moves the index to the flux's end.
//
// Forgiven, naming each in file.warnings: a wrong checksum (both tools read such a file; the
// sectors' own CRCs tell damaged flux), a footer flag with no footer, a footer whose name can't
// be read, flux past the index time, the old one-sided numbering.
// Refused: no signature, a header or track table cut short, cells other than 16 bits, a track
// table pointing into the header, a track header missing or numbered for another track,
// revolution entries or flux data past the end of the file, revolutions claiming more flux
// words than the file holds, an interval over 2^32 ticks.
std::variant<ScpContents, ScpProblem> CheckScp(std::span<const std::uint8_t> bytes);

// The flux of one track of the file CheckScp checked (the same bytes), index-cued in 40 MHz
// ticks whatever the file's resolution; none where the file has no such track.
std::optional<TrackFlux> ReadScpTrack(std::span<const std::uint8_t> bytes,
                                      const ScpContents& contents, int track);

// The whole file at once: CheckScp, then every track. Memory stays within a few times the
// file's size, whatever the file claims.
std::variant<ScpImage, ScpProblem> ReadScp(std::span<const std::uint8_t> bytes);

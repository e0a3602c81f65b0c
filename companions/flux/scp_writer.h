#pragma once

#include "scp_image.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The name the footer of every SCP file this program writes gives.
inline constexpr std::string_view kScpApplication = "korvid-sablemint";

// The bytes of a sound SCP file holding the image's tracks, in 25 ns ticks (resolution 0), with
// the checksum, the INDEX flag, the heads field (0 both sides, 1 side 0 only, 2 side 1 only),
// the drive's flags and the disk type of the image, and a footer naming this program and the
// time it was made (`created`, Unix seconds, UTC; Greaseweazle writes such a footer, and
// FluxEngine reads only what the track table points at, so both read the file).
//
// Each track is cut to its whole revolutions, from its first index to its last (at most 255),
// and converted from its own sample clock with the rounding carried from flux to flux, so no
// transition is more than a tick from where the clock put it. A track with no whole revolution,
// or one over 2^32 ticks (107 s), is left out.
//
// Tracks may hold different numbers of revolutions: the header gives the most any track has,
// and every track header has that many entries, a track with fewer filling the rest with
// zeros. Greaseweazle reads as many entries as the header says and drops trailing ones with no
// time or no flux; FluxEngine reads that many and takes a zero entry as an empty revolution after
// the real ones (its own files have such entries). Revolutions lie back to back after their
// track header, as Greaseweazle, which reads a track's flux as one run, needs.
std::vector<std::uint8_t> WriteScp(const ScpImage& image, std::int64_t created);

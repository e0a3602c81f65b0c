#pragma once

#include "scp_image.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// Why an SCP file is refused, in words for the user (Russian).
struct ScpProblem {
    std::string reason;
};

// Reads an SCP file as the field's tools write it: Greaseweazle's (an EXTS block before the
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
// table pointing into itself, a track header missing or numbered for another track, revolution
// entries or flux data past the end of the file, revolutions claiming more flux words than the
// file holds, an interval over 2^32 ticks.
//
// Memory stays within a few times the file's size, whatever the file claims.
std::variant<ScpImage, ScpProblem> ReadScp(std::span<const std::uint8_t> bytes);

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The one bit of a record whose flip explains `residue`, the CRC-16-CCITT over the whole record
// as read (its syncs, mark, body and stored CRC; 0 when it holds): its place from the record's
// first bit. Each flipped bit leaves a residue of its own in records of up to 32 767 bits (the
// polynomial's x has that order), so for a TR-DOS data field (2096 bits) one wrong bit is found
// for certain. None when no bit or, in a longer record, more than one would explain it.
//
// A residue explained by one bit may still come from more wrong bits: two never (the CRC's
// distance is 4, so two wrong bits and a flip are never a record whose CRC holds), three or more
// about one time in 31 (2096 of the 65 535 residues are some bit's). Whoever flips the bit must
// have other reasons to believe it is the wrong one.
std::optional<std::size_t> SingleBitError(std::uint16_t residue, std::size_t recordBits);

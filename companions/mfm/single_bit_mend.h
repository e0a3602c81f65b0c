#pragma once

#include "bit_vote.h"
#include "sector_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Why a bit was believed wrong.
enum class MendBasis {
    // The least sure bit of the field, no other as unsure, and its lead less than a quarter of a
    // cell.
    LeastSureBit,
    // Read the same by at least two reads, as every bit of the field but at most 8 was, each
    // with a lead of a quarter of a cell or more: the disk holds the bit wrong, as every read
    // saw it.
    WrittenWrong,
};

struct BitMend {
    std::size_t bit = 0; // data_field.h's numbering
    MendBasis basis = MendBasis::LeastSureBit;
};

struct MendedField {
    std::vector<std::uint8_t> field; // the CRC holds on it
    BitMend mend;
};

// A whole field (data and stored CRC) whose CRC fails, with the one bit flipped that makes it
// hold (crc_bit_error.h), when `sureness` gives a reason to believe that bit wrong (MendBasis).
// None when no one bit makes the CRC hold, the bit lies in the syncs or mark, or nothing points
// at it.
//
// What it risks: a field one bit wrong is mended right or not at all, one two bits wrong is never
// mended (crc_bit_error.h). One three or more bits wrong is mended into wrong bytes whose CRC
// holds when its residue happens to be that of a bit let through. As the least sure bit, one
// bit is let through: 1 residue in 65 535, the same chance as that of a read of garbage passing
// its CRC, so each field tried so risks no more than one more read of the sector would. As
// written wrong, any of its 2096 bits is, 1 in 31 of fields every read sees alike with three or
// more bits wrong (a CRC error written on purpose, say): only the reads' agreement makes the
// one wrong bit the likely story there, so such a mend is named apart.
std::optional<MendedField> MendOneBit(DataMark mark, std::span<const std::uint8_t> field,
                                      std::span<const BitSureness> sureness);

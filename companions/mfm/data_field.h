#pragma once

#include "sector_sighting.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A data field as the combining of sightings handles it: its bytes are the data, then the two
// bytes of the stored CRC; its bits are numbered from the first data bit, most significant
// first, as a sighting's bit margins are.

// Bits of a whole field of 128 << N data bytes: the data and the stored CRC.
std::size_t FieldBits(std::uint8_t sizeCode);

// The bits of its field a sighting holds: all of them, or only the data bytes it has where the
// capture ended inside the field; none without a data field.
std::size_t HeldBits(const SectorSighting& sighting);

// A sighting's field as far as it holds it: its data, then the stored CRC if whole.
std::vector<std::uint8_t> FieldOf(const SectorSighting& sighting);

inline bool BitOf(std::span<const std::uint8_t> field, std::size_t bit) {
    return ((field[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

inline void FlipBit(std::vector<std::uint8_t>& field, std::size_t bit) {
    field[bit / 8] ^= std::uint8_t(0x80 >> (bit % 8));
}

// The CRC over the field's syncs, its mark and the whole field: 0 where the stored CRC holds.
std::uint16_t FieldResidue(DataMark mark, std::span<const std::uint8_t> field);

// The bits before the field that its CRC covers too: three A1 syncs and the mark.
inline constexpr std::size_t kBitsBeforeField = (kSyncBytes + 1) * 8;

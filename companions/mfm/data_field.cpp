/*
 * Turns a sighting into a field for the combiner: the bits a whole field has, the bits a sighting
 * holds, its bytes with the stored CRC put back when whole, and the CRC residue over them. FieldOf
 * relies on HeldBits to say whether the field is whole.
 */
#include "data_field.h"

#include "crc16_ccitt.h"


// Example: size code 1 is 256 data bytes plus 2 CRC bytes, so 2064 bits.
std::size_t FieldBits(std::uint8_t sizeCode) {
    return (std::size_t(SectorBytes(sizeCode)) + 2) * 8;
}

std::size_t HeldBits(const SectorSighting& sighting) {
    if (sighting.dataMark == DataMark::None)
        return 0;
    const std::size_t whole = FieldBits(sighting.id.sizeCode);
    // Wholeness is read from the margins, one per bit, because data stops at the sector size and
    // never holds the CRC bytes. A sighting that was cut off counts only its whole data bytes.
    return sighting.bitMargins.size() == whole ? whole : sighting.data.size() * 8;
}

std::vector<std::uint8_t> FieldOf(const SectorSighting& sighting) {
    std::vector<std::uint8_t> field(sighting.data);
    if (HeldBits(sighting) == FieldBits(sighting.id.sizeCode)) {
        // The stored CRC goes back high byte first, so FieldResidue over the result is 0 when it
        // holds.
        field.push_back(std::uint8_t(sighting.recordedCrc >> 8));
        field.push_back(std::uint8_t(sighting.recordedCrc));
    }
    return field;
}

std::uint16_t FieldResidue(DataMark mark, std::span<const std::uint8_t> field) {
    return RecordCrc(mark == DataMark::Deleted ? kDeletedDataMark : kDataMark, field);
}

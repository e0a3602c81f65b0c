#include "crc_bit_error.h"

#include "crc16_ccitt.h"

std::optional<std::size_t> SingleBitError(std::uint16_t residue, std::size_t recordBits) {
    if (residue == 0)
        return std::nullopt;
    // A flip of the last bit changes the register by the polynomial itself; each bit earlier
    // multiplies that by x once more.
    std::uint16_t flipped = kCrc16CcittPolynomial;
    std::optional<std::size_t> found;
    for (std::size_t fromEnd = 0; fromEnd < recordBits; ++fromEnd) {
        if (flipped == residue) {
            if (found)
                return std::nullopt;
            found = recordBits - 1 - fromEnd;
        }
        flipped = std::uint16_t((flipped & 0x8000) != 0 ? (flipped << 1) ^ kCrc16CcittPolynomial
                                                        : flipped << 1);
    }
    return found;
}

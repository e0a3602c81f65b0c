#include "crc_bit_error.h"

namespace {

constexpr std::uint16_t kPolynomial = 0x1021;

} // namespace

std::optional<std::size_t> SingleBitError(std::uint16_t residue, std::size_t recordBits) {
    if (residue == 0)
        return std::nullopt;
    // A flip of the last bit changes the register by the polynomial itself; each bit earlier
    // multiplies that by x once more.
    std::uint16_t flipped = kPolynomial;
    std::optional<std::size_t> found;
    for (std::size_t fromEnd = 0; fromEnd < recordBits; ++fromEnd) {
        if (flipped == residue) {
            if (found)
                return std::nullopt;
            found = recordBits - 1 - fromEnd;
        }
        flipped =
            std::uint16_t((flipped & 0x8000) != 0 ? (flipped << 1) ^ kPolynomial : flipped << 1);
    }
    return found;
}

#include "crc16_ccitt.h"

#include "sector_record.h"

#include <array>

namespace {

// The CRC of each byte value on its own from 0, a byte at a time instead of a bit.
constexpr std::array<std::uint16_t, 256> kByteCrcs = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = std::uint16_t(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint16_t((crc & 0x8000) != 0 ? (crc << 1) ^ kCrc16CcittPolynomial : crc << 1);
        table[byte] = crc;
    }
    return table;
}();

} // namespace

std::uint16_t Crc16Ccitt(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    for (std::uint8_t byte : bytes)
        crc = std::uint16_t(crc << 8) ^ kByteCrcs[(crc >> 8) ^ byte];
    return crc;
}

std::uint16_t RecordCrc(std::uint8_t mark, std::span<const std::uint8_t> body) {
    const std::array<std::uint8_t, kSyncBytes + 1> start{kA1, kA1, kA1, mark};
    return Crc16Ccitt(body, Crc16Ccitt(start));
}

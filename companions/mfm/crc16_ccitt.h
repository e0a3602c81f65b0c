#pragma once

#include <cstdint>
#include <span>

// The CRC of IBM-style MFM records: CRC-16-CCITT, polynomial 0x1021, preset 0xFFFF, most
// significant bit first, no final XOR, stored high byte first. A record's sync bytes, mark,
// body and stored CRC together leave 0.
inline constexpr std::uint16_t kCrc16CcittPolynomial = 0x1021;
inline constexpr std::uint16_t kCrc16CcittPreset = 0xFFFF;

std::uint16_t Crc16Ccitt(std::span<const std::uint8_t> bytes,
                         std::uint16_t crc = kCrc16CcittPreset);

// The CRC of a record from its three A1 syncs and its mark through `body`: with the stored CRC
// as the body's last two bytes, 0 when they hold.
std::uint16_t RecordCrc(std::uint8_t mark, std::span<const std::uint8_t> body);

#pragma once

#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

// The disk-info sector: track 0, sector 9, image offset 0x800. TR-DOS marks it with the id
// byte 0x10 at 0xE7 and keeps the disk type at 0xE3.
inline constexpr int kInfoSectorNumber = 9;
inline constexpr std::size_t kInfoSectorOffset = 0x800;
inline constexpr std::size_t kInfoTypeOffset = 0xE3;
inline constexpr std::size_t kInfoIdOffset = 0xE7;
inline constexpr std::uint8_t kTrDosId = 0x10;

struct InfoSectorGeometry {
    DiskGeometry geometry;
    std::uint8_t type = 0;
};

// Why an info sector was not accepted, in words for the user (Russian).
struct InfoSectorProblem {
    std::string reason;
    bool marked = false; // the TR-DOS id byte is there: only the disk type is unknown
};

std::variant<InfoSectorGeometry, InfoSectorProblem>
ReadInfoSector(std::span<const std::uint8_t, kSectorSize> sector);

#include "disk_info_sector.h"

#include <cstdio>

namespace {

std::string Hex(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

} // namespace

std::variant<InfoSectorGeometry, InfoSectorProblem>
ReadInfoSector(std::span<const std::uint8_t, kSectorSize> sector) {
    const std::uint8_t id = sector[kInfoIdOffset];
    if (id != kTrDosId) {
        return InfoSectorProblem{"в служебном секторе (дорожка 0, сектор 9) нет метки TR-DOS: байт 0xE7 = " +
                                 Hex(id) + ", должен быть 0x10"};
    }
    const std::uint8_t type = sector[kInfoTypeOffset];
    const auto geometry = GeometryFromDiskType(type);
    if (!geometry) {
        return InfoSectorProblem{"тип диска в служебном секторе (байт 0xE3) = " + Hex(type) +
                                     ", а TR-DOS знает только 0x16..0x19",
                                 true};
    }
    return InfoSectorGeometry{*geometry, type};
}

/*
 * Accepts a disk-info sector by its TR-DOS id byte first, then by a disk type that has a known
 * geometry, and otherwise returns the reason.
 */
#include "disk_info_sector.h"

#include "trdos_messages.h"

std::variant<InfoSectorGeometry, InfoSectorProblem>
ReadInfoSector(std::span<const std::uint8_t, kSectorSize> sector) {
    const std::uint8_t id = sector[kInfoIdOffset];
    if (id != kTrDosId) {
        return InfoSectorProblem{InfoSectorUnmarked(id)};
    }
    const std::uint8_t type = sector[kInfoTypeOffset];
    const auto geometry = GeometryFromDiskType(type);
    // Only this refusal sets marked, since the id byte has already matched.
    if (!geometry) {
        return InfoSectorProblem{DiskTypeUnknown(type), true};
    }
    return InfoSectorGeometry{*geometry, type};
}

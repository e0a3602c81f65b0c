/*
 * Maps disk type bytes 0x16..0x19 to cylinders and sides; any other byte gives no geometry.
 */
#include "trdos_geometry.h"

std::optional<DiskGeometry> GeometryFromDiskType(std::uint8_t type) {
    switch (type) {
    case 0x16:
        return DiskGeometry{80, 2};
    case 0x17:
        return DiskGeometry{40, 2};
    case 0x18:
        return DiskGeometry{80, 1};
    case 0x19:
        return DiskGeometry{40, 1};
    default:
        return std::nullopt;
    }
}

/*
 * Maps TR-DOS disk type bytes to geometries and back through one table of four types. It also
 * infers a geometry from an image's byte size, but only when exactly one type matches that size.
 */
#include "trdos_geometry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::uint8_t, DiskGeometry>, 4> kDiskTypes{{
    {0x16, {80, 2}},
    {0x17, {40, 2}},
    {0x18, {80, 1}},
    {0x19, {40, 1}},
}};

} // namespace

std::optional<DiskGeometry> GeometryFromDiskType(std::uint8_t type) {
    // The projection compares each pair's type byte, so the search runs over the table as it is.
    const auto found = std::ranges::find(kDiskTypes, type, &std::pair<std::uint8_t, DiskGeometry>::first);
    return found == kDiskTypes.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::uint8_t> DiskTypeOf(const DiskGeometry& geometry) {
    const auto found =
        std::ranges::find(kDiskTypes, geometry, &std::pair<std::uint8_t, DiskGeometry>::second);
    return found == kDiskTypes.end() ? std::nullopt : std::optional(found->first);
}

std::optional<DiskGeometry> GeometryOfImageSize(std::size_t size) {
    std::optional<DiskGeometry> found;
    for (const auto& [type, geometry] : kDiskTypes) {
        if (geometry.ImageSize() == size) {
            // 40 x 2 and 80 x 1 are both 327680 bytes. A second match means the size is ambiguous,
            // so nothing is returned.
            if (found) {
                return std::nullopt;
            }
            found = geometry;
        }
    }
    return found;
}

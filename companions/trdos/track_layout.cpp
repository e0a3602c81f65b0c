/*
 * Converts between cylinder and side, logical track and .trd byte offset. It also lists a track's
 * sectors in physical order.
 */
#include "track_layout.h"

int LogicalTrack(TrackPosition position, const DiskGeometry& geometry) {
    return position.cylinder * geometry.sides + position.side;
}

TrackPosition PositionOfLogicalTrack(int logicalTrack, const DiskGeometry& geometry) {
    return {logicalTrack / geometry.sides, logicalTrack % geometry.sides};
}

std::size_t ImageOffset(TrackPosition position, int sector, const DiskGeometry& geometry) {
    const std::size_t track = std::size_t(LogicalTrack(position, geometry));
    // For example, cylinder 1 side 1 on two sides is track 3, and sector 5 lies at (3*16+4)*256 =
    // 13312.
    return (track * kSectorsPerTrack + std::size_t(sector - 1)) * kSectorSize;
}

std::array<int, kSectorsPerTrack> PhysicalSectorOrder(Interleave interleave) {
    std::array<int, kSectorsPerTrack> order{};
    for (int slot = 0; slot < kSectorsPerTrack; ++slot) {
        // 2:1 puts slot 2k at sector k+1 and slot 2k+1 at sector k+9, giving 1,9,2,10,...,8,16.
        order[slot] = interleave == Interleave::OneToOne
                          ? slot + 1
                          : slot / 2 + 1 + (slot % 2) * (kSectorsPerTrack / 2);
    }
    return order;
}

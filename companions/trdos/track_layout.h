#pragma once

#include "trdos_geometry.h"

#include <array>
#include <cstddef>

// A track of the disk as TR-DOS counts it: cylinder 0..cylinders-1, side 0 or 1.
struct TrackPosition {
    int cylinder = 0;
    int side = 0;
    bool operator==(const TrackPosition&) const = default;
};

// Logical track t = cylinder * 2 + side on two-sided disks, = cylinder on one-sided ones.
int LogicalTrack(TrackPosition position, const DiskGeometry& geometry);
TrackPosition PositionOfLogicalTrack(int logicalTrack, const DiskGeometry& geometry);

// Byte offset of sector 1..16 of a track in a .trd image.
std::size_t ImageOffset(TrackPosition position, int sector, const DiskGeometry& geometry);

// The sector numbers in the order they follow one another around a track.
std::array<int, kSectorsPerTrack> PhysicalSectorOrder(Interleave interleave);

/*
 * Turns a flat TR-DOS image into a model disk of sector slots per physical track, turns such a
 * disk back into an image, and makes a sample image. RecordedDisk places each logical track at its
 * physical cylinder and side, with sectors in the interleave's order and every sector given size
 * code 1. ImageOnDisk looks each sector up by its ID and size code and copies it to its image
 * offset, leaving zeros where no sector is found.
 */
#include "model_disk.h"

#include "disk_info_sector.h"

#include <algorithm>

const ModelSector* ModelDisk::Find(int physicalCylinder, int head, const SectorId& id,
                                   int sizeCode) const {
    const auto& slots = At(physicalCylinder, head).slots;
    const auto found = std::ranges::find_if(slots, [&](const ModelSector& sector) {
        // A slot whose header is missing never matches. Among equal slots, the first one wins.
        return !sector.headerMissing && sector.id == id && sector.sizeCode == sizeCode;
    });
    // The pointer points into the track's slots and lasts only until those slots change.
    return found == slots.end() ? nullptr : &*found;
}

int PhysicalCylinder(int cylinder, const DiskLayout& layout) {
    return layout.fortyTracksInEighty ? 2 * cylinder : cylinder;
}

ModelDisk RecordedDisk(std::span<const std::uint8_t> image, const DiskLayout& layout) {
    ModelDisk disk;
    for (int track = 0; track < layout.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, layout.geometry);
        ModelTrack& recorded = disk.At(PhysicalCylinder(position.cylinder, layout), position.side);
        recorded.rateCode = layout.rateCode;
        for (int sector : PhysicalSectorOrder(layout.interleave)) {
            // Offsets are not checked here, so the image must be at least the geometry's full
            // size.
            const auto start = image.begin() + long(ImageOffset(position, sector, layout.geometry));
            recorded.slots.push_back(
                {{position.cylinder, HeadByte(layout.convention, position.side), sector},
                 1,
                 std::vector<std::uint8_t>(start, start + kSectorSize)});
        }
    }
    return disk;
}

std::vector<std::uint8_t> ImageOnDisk(const ModelDisk& disk, const DiskLayout& layout) {
    std::vector<std::uint8_t> image(layout.geometry.ImageSize());
    for (int track = 0; track < layout.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, layout.geometry);
        for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
            const SectorId id{position.cylinder, HeadByte(layout.convention, position.side),
                              sector};
            if (const ModelSector* found = disk.Find(PhysicalCylinder(position.cylinder, layout),
                                                     position.side, id, 1)) {
                std::ranges::copy(found->data,
                                  image.begin() +
                                      long(ImageOffset(position, sector, layout.geometry)));
            }
        }
    }
    return image;
}

std::vector<std::uint8_t> SampleImage(const DiskGeometry& geometry) {
    std::vector<std::uint8_t> image(geometry.ImageSize());
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The sector index times 7, plus a pattern with a period of 251, makes neighbouring
        // sectors differ, so a sector landing at the wrong offset shows up in a comparison.
        image[i] = std::uint8_t((i / kSectorSize) * 7 + i % 251);
    }
    const std::uint8_t type = geometry.cylinders == 80 ? (geometry.sides == 2 ? 0x16 : 0x18)
                                                       : (geometry.sides == 2 ? 0x17 : 0x19);
    // Sets the info sector's type byte for the geometry and writes the TR-DOS id.
    image[kInfoSectorOffset + kInfoTypeOffset] = type;
    image[kInfoSectorOffset + kInfoIdOffset] = kTrDosId;
    return image;
}

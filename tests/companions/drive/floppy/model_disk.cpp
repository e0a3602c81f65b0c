/*
 * Turns a flat image into the sector-level disk the driver model uses, laid out as a TestDisk
 * says, and reads a flat image back off such a disk. Each track holds its sectors as slots in
 * on-track order, each with its header ID, a size code in the controller's 128 << N coding, its
 * data and its fault flags.
 */
#include "model_disk.h"

#include <algorithm>

// Takes the first slot in track order whose header matches C, H, R and the size code; a slot
// marked headerMissing never matches, and no match gives null.
const ModelSector* ModelDisk::Find(int physicalCylinder, int head, const SectorId& id,
                                   int sizeCode) const {
    const auto& slots = At(physicalCylinder, head).slots;
    const auto found = std::ranges::find_if(slots, [&](const ModelSector& sector) {
        return !sector.headerMissing && sector.id.cylinder == id.cylinder &&
               sector.id.head == id.head && sector.id.sector == id.sector &&
               sector.sizeCode == sizeCode;
    });
    return found == slots.end() ? nullptr : &*found;
}

namespace {

// A PC disk: sectors 1..n of 512 bytes (size code 2), head byte = side.
ModelDisk RecordedPcDisk(std::span<const std::uint8_t> image, const TestDisk& layout) {
    ModelDisk disk;
    const int n = layout.pcSectorsPerTrack;
    for (int track = 0; track < layout.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, layout.geometry);
        ModelTrack& recorded = disk.At(position.cylinder, position.side);
        recorded.rateCode = PcControllerRateCode(layout.rate);
        for (int sector = 1; sector <= n; ++sector) {
            // Sectors are counted from the image's start: track 3, sector 4 with n = 9 lies (27 +
            // 3) × kPcSectorSize bytes in.
            const std::size_t offset =
                (std::size_t(track) * std::size_t(n) + std::size_t(sector - 1)) *
                TestDisk::kPcSectorSize;
            std::vector<std::uint8_t> data(TestDisk::kPcSectorSize);
            // A sector past the image's end is recorded as zeros rather than failing, so a short
            // image still gives a whole disk.
            if (offset + data.size() <= image.size()) {
                std::copy_n(image.begin() + long(offset), data.size(), data.begin());
            }
            recorded.slots.push_back({{position.cylinder, position.side, sector}, 2, data});
        }
    }
    return disk;
}

} // namespace

ModelDisk RecordedDisk(std::span<const std::uint8_t> image, const TestDisk& layout) {
    if (layout.pcSectorsPerTrack > 0) {
        return RecordedPcDisk(image, layout);
    }
    ModelDisk disk;
    for (int track = 0; track < layout.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, layout.geometry);
        // Tracks are placed at the layout's physical cylinder while the header keeps the logical
        // one, and slots go in PhysicalSectorOrder so the interleave shows in slot order.
        ModelTrack& recorded = disk.At(layout.PhysicalCylinder(position.cylinder), position.side);
        recorded.rateCode = PcControllerRateCode(layout.rate);
        for (int sector : PhysicalSectorOrder(layout.interleave)) {
            // No bounds check here: the image must cover every track of the geometry.
            const auto start = image.begin() + long(ImageOffset(position, sector, layout.geometry));
            ModelSector& slot = recorded.slots.emplace_back(ModelSector{
                {position.cylinder, HeadByte(layout.convention, position.side), sector},
                1,
                std::vector<std::uint8_t>(start, start + kSectorSize)});
            slot.crcError = layout.HasCrcError(position.cylinder, position.side, sector);
            slot.headerMissing = layout.IsMissing(position.cylinder, position.side, sector);
        }
    }
    return disk;
}

std::vector<std::uint8_t> ImageOnDisk(const ModelDisk& disk, const TestDisk& layout) {
    std::vector<std::uint8_t> image(layout.geometry.ImageSize());
    for (int track = 0; track < layout.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, layout.geometry);
        // The image starts all zero, so a sector Find does not return leaves zeros in its place.
        for (int sector = 1; sector <= kSectorsPerTrack; ++sector) {
            const SectorId id{position.cylinder, HeadByte(layout.convention, position.side),
                              sector};
            if (const ModelSector* found = disk.Find(layout.PhysicalCylinder(position.cylinder),
                                                     position.side, id, 1)) {
                std::ranges::copy(found->data,
                                  image.begin() +
                                      long(ImageOffset(position, sector, layout.geometry)));
            }
        }
    }
    return image;
}

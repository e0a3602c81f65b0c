/*
 * Implements the TestDisk lookups and the image builders. TestImage fills a geometry-sized image
 * with seeded random bytes and then stamps the disk-info sector. The With… functions take an image
 * by value and zero chosen sectors. HasCrcError and IsMissing are linear searches of the member
 * lists by cylinder, side and sector.
 */
#include "test_disk.h"

#include "disk_info_sector.h"

#include <algorithm>
#include <random>

namespace {

bool Listed(const std::vector<SectorPlace>& list, int cylinder, int side, int sector) {
    // Duplicates in the list make no difference; any single match is enough.
    return std::ranges::any_of(list, [&](const SectorPlace& s) {
        return s.cylinder == cylinder && s.side == side && s.sector == sector;
    });
}

} // namespace

bool TestDisk::HasCrcError(int cylinder, int side, int sector) const {
    return Listed(crcErrors, cylinder, side, sector);
}

bool TestDisk::IsMissing(int cylinder, int side, int sector) const {
    return Listed(missing, cylinder, side, sector);
}

std::vector<std::uint8_t> TestImage(const DiskGeometry& geometry,
                                    std::optional<std::uint8_t> diskType, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(geometry.ImageSize());
    // mt19937 output is fixed for a given seed, so the same seed gives the same image on every
    // machine.
    std::ranges::generate(bytes, [&] { return std::uint8_t(random()); });
    const auto info = bytes.begin() + std::ptrdiff_t(kInfoSectorOffset);
    if (diskType) {
        // The whole info sector is cleared first, so only the type and id bytes are set and no
        // random bytes are left in it.
        std::fill_n(info, kSectorSize, std::uint8_t{0});
        info[kInfoTypeOffset] = *diskType;
        info[kInfoIdOffset] = kTrDosId;
    } else {
        // The rest of the sector stays random. Only the id byte is forced, to a value other than
        // kTrDosId, so the disk does not read as TR-DOS.
        info[kInfoIdOffset] = 0x55;
    }
    return bytes;
}

std::vector<std::uint8_t> TestImage(const DiskGeometry& geometry, unsigned seed) {
    return TestImage(geometry, DiskTypeOf(geometry), seed);
}

std::vector<std::uint8_t> WithZeroedSectors(std::vector<std::uint8_t> image,
                                            const DiskGeometry& geometry,
                                            const std::vector<SectorPlace>& sectors) {
    for (const SectorPlace& s : sectors) {
        const auto start = ImageOffset({s.cylinder, s.side}, s.sector, geometry);
        std::fill_n(image.begin() + std::ptrdiff_t(start), kSectorSize, std::uint8_t{0});
    }
    return image;
}

std::vector<std::uint8_t> WithFewFilesTrackZero(std::vector<std::uint8_t> image) {
    // Sector 1 is kept, and so is the info sector. Track 0 starts the image, so sector s begins at
    // (s - 1) × kSectorSize; for example, sector 2 begins kSectorSize bytes in.
    for (int sector = 2; sector <= kSectorsPerTrack; ++sector) {
        if (sector != kInfoSectorNumber) {
            std::fill_n(image.begin() + std::ptrdiff_t(sector - 1) * kSectorSize, kSectorSize,
                        std::uint8_t{0});
        }
    }
    return image;
}

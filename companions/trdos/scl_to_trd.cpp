/*
 * Builds a .trd image from an SCL image. It first checks that the files fit, then lays each file's
 * sectors end to end from track 1 sector 0 and writes its catalogue entry with that start. Finally
 * it encodes the disk-info sector from where the last file ended. The running index next joins
 * both steps: it is each file's first sector, and after the loop it is the first free sector.
 */
#include "scl_to_trd.h"

#include "disk_info.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr DiskGeometry kSclDisk = kDefaultGeometry;
constexpr std::uint8_t kSclDiskType = 0x16;

} // namespace

std::vector<std::uint8_t> SclToTrd(const SclImage& image, const DiskLabel& label) {
    if (const auto problem = SclFitProblem(image))
        throw std::length_error(problem->reason);
    std::vector<std::uint8_t> trd(kSclDisk.ImageSize(), 0);
    // next counts sectors from the disk's start, so a file's track and sector are its quotient and
    // remainder by 16.
    int next = DiskSectorIndex(1, 0);
    for (std::size_t index = 0; index < image.files.size(); ++index) {
        const SclFile& file = image.files[index];
        CatalogueEntry entry = file.header;
        // For example, next = 37 gives track 2, sector 5.
        entry.firstTrack = std::uint8_t(next / kSectorsPerTrack);
        entry.firstSector = std::uint8_t(next % kSectorsPerTrack);
        const auto bytes = EncodeEntry(entry);
        std::ranges::copy(bytes, trd.begin() + std::ptrdiff_t(index * kCatalogueEntrySize));
        // Contents longer than the header's sector count are cut to it. Shorter contents leave the
        // rest of their sectors zero.
        const std::size_t size =
            std::min(file.contents.size(), std::size_t(entry.sectors) * kSectorSize);
        std::copy_n(file.contents.begin(), size,
                    trd.begin() + std::ptrdiff_t(std::size_t(next) * kSectorSize));
        // next advances by the header's sector count, not by the contents' length, so the next
        // file starts where this file's sectors end.
        next += entry.sectors;
    }

    DiskInfo info;
    info.firstFreeSector = std::uint8_t(next % kSectorsPerTrack);
    info.firstFreeTrack = std::uint8_t(next / kSectorsPerTrack);
    info.diskType = kSclDiskType;
    info.fileCount = std::uint8_t(image.files.size());
    // For example, with next = 37 on 160 tracks: 2560 - 37 = 2523.
    info.freeSectors = std::uint16_t(kSclDisk.Tracks() * kSectorsPerTrack - next);
    info.label = label;
    std::ranges::copy(EncodeDiskInfo(info), trd.begin() + kInfoSectorOffset);
    return trd;
}

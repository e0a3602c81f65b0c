// Makes the demo disk `make run` puts in drive A on a machine without a floppy drive: the demo
// files laid out as TR-DOS would on a fresh 80 x 2 disk, labelled, with one unreadable sector
// inside a file, so that a pull shows the catalogue, the track map and what the sector cost.
#include "demo_files.h"
#include "edsk_writer.h"
#include "scl_to_trd.h"
#include "shown_text.h"
#include "track_layout.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Where the damaged file's damaged sector lies on the disk.
SectorPlace DamagedSector(const std::vector<std::uint8_t>& image) {
    for (int slot = 0; slot < kCatalogueEntries; ++slot) {
        const auto bytes = std::span(image).subspan(std::size_t(slot) * kCatalogueEntrySize)
                               .first<kCatalogueEntrySize>();
        const CatalogueEntry entry = DecodeEntry(bytes);
        if (ShownText(entry.name) == kDamagedDemoFile) {
            const int index = entry.FirstDiskSector() + kDamagedDemoSector - 1;
            const TrackPosition track =
                PositionOfLogicalTrack(index / kSectorsPerTrack, kDefaultGeometry);
            return {track.cylinder, track.side, index % kSectorsPerTrack + 1};
        }
    }
    throw std::runtime_error("the demo files have no " + std::string(kDamagedDemoFile));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DISK.dsk\n", argv[0]);
        return 1;
    }
    try {
        DiskLabel label;
        label.fill(' ');
        std::ranges::copy(std::string_view("KS DEMO"), label.begin());
        const std::vector<std::uint8_t> image = SclToTrd(DemoFiles(), label);
        // Written whole under another name first, so a failed run leaves no half a disk.
        const std::string partial = std::string(argv[1]) + ".partial";
        WriteEdskDisk(partial, {.crcErrors = {DamagedSector(image)}}, image);
        if (std::rename(partial.c_str(), argv[1]) != 0) {
            throw std::runtime_error("could not rename " + partial);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}

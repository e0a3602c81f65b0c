// Makes the demo disk `make run` puts in drive A on a machine without a floppy drive: the demo
// files laid out as TR-DOS would on a fresh 80 x 2 disk, labelled, with one unreadable sector
// inside a file, so that a pull shows the catalogue, the track map and what the sector cost.
#include "demo_edsk.h"
#include "demo_files.h"
#include "scl_to_trd.h"
#include "shown_text.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Where the damaged file's damaged sector lies on the disk.
DemoSector DamagedSector(const std::vector<std::uint8_t>& image) {
    for (int slot = 0; slot < kCatalogueEntries; ++slot) {
        const auto bytes = std::span(image).subspan(std::size_t(slot) * kCatalogueEntrySize)
                               .first<kCatalogueEntrySize>();
        const CatalogueEntry entry = DecodeEntry(bytes);
        if (ShownText(entry.name) == kDamagedDemoFile) {
            const int index = entry.FirstDiskSector() + kDamagedDemoSector - 1;
            return {index / kSectorsPerTrack, index % kSectorsPerTrack + 1};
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
        WriteDemoEdsk(argv[1], image, {DamagedSector(image)});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}

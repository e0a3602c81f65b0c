/*
 * Reads the TR-DOS catalogue from the bytes of track 0. It walks the entries of sectors 1..8 in
 * order, stops at the first entry whose first byte is the end mark, and decodes every other entry,
 * deleted ones included. A lost sector met before the end mark turns the whole reading into
 * CatalogueUnreadable. The info sector is parsed only if its own bit says it was read.
 */
#include "catalogue.h"

#include "trdos_messages.h"

#include <algorithm>

namespace {

// The list starts with the sector already found lost and adds each later catalogue sector whose
// bit is clear: firstLost 3 with sectors 5 and 8 also unread gives {3, 5, 8}.
std::string UnreadableReason(int firstLost, SectorsRead read) {
    std::vector<int> lost{firstLost};
    for (int sector = firstLost + 1; sector <= kCatalogueSectors; ++sector) {
        if (!read[std::size_t(sector - 1)]) {
            lost.push_back(sector);
        }
    }
    return CatalogueNotRead(lost);
}

} // namespace

int Catalogue::Files() const {
    return int(std::ranges::count_if(entries, [](const auto& e) { return !e.Deleted(); }));
}

int Catalogue::DeletedFiles() const {
    // Entries whose first name byte is the deleted mark are what is left after the live ones are
    // counted.
    return int(entries.size()) - Files();
}

CatalogueReading ReadCatalogue(std::span<const std::uint8_t, kTrackSize> track0, SectorsRead read) {
    Catalogue catalogue;
    bool ended = false;
    // The `!ended` test stops both loops at the end mark, so readability is checked only for
    // sectors up to the one holding it.
    for (int sector = 1; sector <= kCatalogueSectors && !ended; ++sector) {
        if (!read[std::size_t(sector - 1)])
            return CatalogueUnreadable{UnreadableReason(sector, read)};
        for (int slot = 0; slot < kEntriesPerSector && !ended; ++slot) {
            // Entry k of sector s starts at (s - 1) * 256 + k * 16: sector 2, slot 3 starts at
            // byte 304.
            const auto bytes = track0
                                   .subspan(std::size_t(sector - 1) * kSectorSize +
                                            std::size_t(slot) * kCatalogueEntrySize)
                                   .first<kCatalogueEntrySize>();
            ended = bytes[0] == kEndOfCatalogue;
            if (!ended)
                catalogue.entries.push_back(DecodeEntry(bytes));
        }
    }
    // This is separate from the entry loop: the info sector is parsed even when the catalogue
    // ended in its first sector.
    if (read[kInfoSectorNumber - 1]) {
        catalogue.info = ParseDiskInfo(track0.subspan(kInfoSectorOffset).first<kSectorSize>());
    }
    return catalogue;
}

#pragma once

#include "catalogue_entry.h"
#include "disk_info.h"

#include <bitset>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// Which of a track's 16 sectors came through: bit s - 1 stands for sector s.
using SectorsRead = std::bitset<kSectorsPerTrack>;

// What track 0 says is on the disk.
struct Catalogue {
    // In catalogue order up to the end mark, deleted files included (TR-DOS counts their
    // slots and their space as used).
    std::vector<CatalogueEntry> entries;
    // None when sector 9 was unreadable: the file list stands on its own, the label, free space
    // and disk type are unknown.
    std::optional<DiskInfo> info;

    int Files() const; // not deleted
    int DeletedFiles() const;
};

// The catalogue could not be read; callers fall back to the plain sector listing.
struct CatalogueUnreadable {
    std::string reason; // Russian, for the user
};

using CatalogueReading = std::variant<Catalogue, CatalogueUnreadable>;

// Reads the catalogue from the 4096 bytes of logical track 0. A catalogue is whole when every
// sector up to the one holding its end mark was read (all 8 for a full one): unreadable
// sectors after the end mark held no entries, so they cost nothing. An unreadable sector
// before the end mark makes the catalogue unreadable, even if later sectors read: whether the
// catalogue ended in the lost sector, and so which later entries are real, can't be known.
CatalogueReading ReadCatalogue(std::span<const std::uint8_t, kTrackSize> track0, SectorsRead read);

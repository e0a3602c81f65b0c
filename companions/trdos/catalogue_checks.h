#pragma once

#include "catalogue.h"
#include "trdos_geometry.h"

#include <string>
#include <vector>

// What a consistency check found. The copy goes on whatever is found: these are warnings.
enum class CheckFinding {
    InfoSectorUnread, // nothing of the info sector could be checked
    TrDosId,          // 0xE7 is not 0x10
    DiskType,         // 0xE3 unknown, or a size other than the disk's
    FileCount,        // 0xE4 against the catalogue's entries, deleted ones included
    DeletedCount,     // 0xF4 against the catalogue's deleted entries
    FreeSectors,      // 0xE5..0xE6 against what the files leave free
    FirstFree,        // 0xE1/0xE2 against where the files end
    PastDiskEnd,      // a file runs past the last track
    SystemTrack,      // a file starts on track 0, over the catalogue
    Overlap,          // two files claim the same sectors
    LengthPastSectors, // a file's length in bytes is more than its sectors hold
    Label,            // unprintable bytes in the label
    NotACatalogue,    // most entries are impossible: the one finding, instead of all the rest
};

struct CatalogueWarning {
    CheckFinding finding;
    std::string text; // Russian: what was found and what it means for the user
};

// Checks the catalogue and the info sector against each other and against the disk: geometry
// is what the pull found on the disk, or what an image's type byte and size give. Files end
// where the last entry ends (deleted ones included: their space stays used), at track 1
// sector 0 on an empty disk; TR-DOS expects the free space to start there and run to the end
// of the disk. Positions are shown with sectors numbered 1..16, as on the disk and in the
// copy's other messages (the catalogue itself counts 0..15).
//
// An entry is impossible when no TR-DOS could have written it: its first sector past 15, its
// data on track 0 or past the disk's end, or its length more than its sectors hold. When more
// than half of a catalogue of at least 8 entries is impossible, track 0 holds something else
// than a TR-DOS catalogue (a disk with its own loader, or not a TR-DOS disk at all), and that
// one verdict is the whole finding: the checks of each entry and of the info sector against
// them would only list the noise.
std::vector<CatalogueWarning> CheckConsistency(const Catalogue& catalogue,
                                               const DiskGeometry& geometry);

// Whether the findings are that one verdict: what track 0 holds is no catalogue, and its
// entries are no files to list.
bool FindsNoCatalogue(const std::vector<CatalogueWarning>& warnings);

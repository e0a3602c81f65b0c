#pragma once

#include "catalogue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One file of the catalogue, ready for a table.
struct CatalogueRow {
    std::string name; // as TR-DOS shows it, with the type: "GAME.B"
    char type = 'C';  // as shown ('?' for an unprintable byte)
    int bytes = 0;    // BASIC: program and variables
    int sectors = 0;
    int track = 0;                      // logical track of the first sector
    int sector = 1;                     // 1..16, as the sector IDs count
    std::optional<int> autostartLine{}; // BASIC, when saved with LINE
    std::optional<int> codeAddress{};   // code: where it loads
};

// The files that are not deleted, in catalogue order. image is the disk's bytes in .trd order,
// for the autostart lines kept in the BASIC files themselves; empty gives no autostart lines.
std::vector<CatalogueRow> CatalogueRows(const Catalogue& catalogue,
                                        std::span<const std::uint8_t> image);

// The label, the numbers of files and deleted files, and free sectors, in one line.
std::string CatalogueHeading(const Catalogue& catalogue);

// Where a file starts: "строка 10" for BASIC saved with LINE, "адрес 32768" for code; empty
// otherwise.
std::string StartText(const CatalogueRow& row);

// For the console, within 80 columns: the heading, then the columns' names and one line per
// file.
std::vector<std::string> CatalogueLines(const Catalogue& catalogue,
                                        std::span<const std::uint8_t> image);

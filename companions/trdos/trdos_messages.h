#pragma once

#include "catalogue_entry.h"

#include <cstdint>
#include <span>
#include <string>

// The TR-DOS layer's words for the user: the catalogue as read and listed, what a sector held,
// what unreadable sectors cost the files, why an info sector gives no geometry. What the
// consistency checks find is in catalogue_check_messages.h, what SCL files get wrong in
// scl_messages.h.

// A byte as the messages show it: 0x16.
std::string Hex(std::uint8_t value);

// The catalogue ended in none of the sectors before the first of `lostSectors` (those of track 0
// up to 8 that didn't read, ascending).
std::string CatalogueNotRead(std::span<const int> lostSectors);

// The heading of a listing: without the info sector, or with the disk's label (empty for a disk
// without one) and free sectors.
std::string HeadingWithoutInfoSector(int files, int deleted);
std::string HeadingOfDisk(const std::string& label, int files, int deleted, int freeSectors);
// Where a file starts: "строка 10" for BASIC saved with LINE, "адрес 32768" for code.
std::string AutostartLineText(int line);
std::string LoadAddressText(int address);
// The names of the listing's columns.
std::string CatalogueColumnsLine();

// What a sector held (sector_owner.h).
std::string SectorOfFileText(const CatalogueEntry& file, int sectorInFile);
std::string SectorOfDeletedFileText();
std::string SectorOfCatalogueText();
std::string SectorOfInfoText();
std::string UnusedSystemSectorText();
std::string FreeSectorText();

// What unreadable sectors cost the files (damage_report.h): no files at all, all `files` whole,
// `whole` of them whole and the damaged ones following, one line each.
std::string NoFilesOnDisk();
std::string AllFilesWhole(int files);
std::string SomeFilesWhole(int whole, int files);
// `lostSectors` within the file, from 1, ascending.
std::string DamagedFileLine(const CatalogueEntry& file, std::span<const int> lostSectors);

// Why an info sector gives no geometry (disk_info_sector.h): no TR-DOS id, or a disk type that
// TR-DOS doesn't know.
std::string InfoSectorUnmarked(std::uint8_t id);
std::string DiskTypeUnknown(std::uint8_t type);

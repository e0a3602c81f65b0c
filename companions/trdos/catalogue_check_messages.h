#pragma once

#include "catalogue_entry.h"
#include "disk_info.h"
#include "trdos_geometry.h"

#include <cstdint>
#include <span>
#include <string>

// What the consistency checks (catalogue_checks.h) find, in words for the user: what was found
// and what it means. Positions are shown with sectors numbered 1..16.

std::string InfoSectorNotChecked();
std::string TrDosIdWrong(std::uint8_t id);
std::string DiskTypeUnknownToTrDos(std::uint8_t type);
// The type byte is known, but gives `typed` on a disk of `disk`.
std::string DiskTypeOfOtherGeometry(std::uint8_t type, const DiskGeometry& typed,
                                    const DiskGeometry& disk);
// The info sector's counts against the catalogue's: `entries` with deleted ones, `free` the
// sectors the files leave free.
std::string FileCountWrong(int recorded, int entries);
std::string DeletedCountWrong(int recorded, int deleted);
std::string FreeSectorsWrong(int recorded, int free);
// The first free sector the info sector gives against `filesEnd`, where the files end.
std::string FirstFreeWrong(const DiskInfo& info, int filesEnd);
// A file whose data start on track 0.
std::string FileOnSystemTrack(const CatalogueEntry& entry);
// `missing` of the file's sectors lie past the last of the disk's `tracks`.
std::string FilePastDiskEnd(const CatalogueEntry& entry, int tracks, int missing);
// `later` starts inside `earlier`; they share `shared` sectors.
std::string FilesOverlap(const CatalogueEntry& earlier, const CatalogueEntry& later, int shared);
std::string FileLongerThanSectors(const CatalogueEntry& entry);
std::string NotATrDosCatalogue(int impossible, int entries);
std::string LabelUnprintable(std::span<const std::uint8_t> unprintable);

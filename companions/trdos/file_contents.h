#pragma once

#include "catalogue_entry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A file's sectors (sectors x 256 bytes) taken from a disk's bytes in .trd order; what lies
// past the end of image reads as zeros, as for a short .trd file.
std::vector<std::uint8_t> FileContents(const CatalogueEntry& entry,
                                       std::span<const std::uint8_t> image);

// True when every sector of the file lies within image.
bool FileWithin(const CatalogueEntry& entry, std::span<const std::uint8_t> image);

// TR-DOS keeps a BASIC program's autostart line after its body (param1 bytes): 0x80 0xAA and
// the line, little-endian. None for other types, for a program saved without a line, or when
// the marker is not there (a lost sector reads as zeros).
std::optional<int> BasicAutostartLine(const CatalogueEntry& entry,
                                      std::span<const std::uint8_t> contents);

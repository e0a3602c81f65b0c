#pragma once

#include "catalogue.h"
#include "scl_format.h"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

// An SCL file of a disk's files: those of the catalogue in its order, deleted ones left out,
// each file's sectors taken from image (the disk's bytes in .trd order). Refused, with a hint
// to save the disk as .trd, when the catalogue couldn't be read or a file runs past the end of
// the image: an SCL keeps nothing but whole catalogued files.
std::variant<std::vector<std::uint8_t>, SclProblem> TrdToScl(const CatalogueReading& catalogue,
                                                             std::span<const std::uint8_t> image);

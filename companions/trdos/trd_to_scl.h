#pragma once

#include "catalogue.h"
#include "scl_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// Why no SCL file can be made of a disk with this catalogue, with the hint to save the disk as
// .trd: its catalogue couldn't be read. Known as soon as track 0 is read; none otherwise.
std::optional<SclProblem> SclCatalogueProblem(const CatalogueReading& catalogue);

// An SCL file of a disk's files: those of the catalogue in its order, deleted ones left out,
// each file's sectors taken from image (the disk's bytes in .trd order). Refused, with a hint
// to save the disk as .trd, when the catalogue couldn't be read or a file runs past the end of
// the image: an SCL keeps nothing but whole catalogued files.
std::variant<std::vector<std::uint8_t>, SclProblem> TrdToScl(const CatalogueReading& catalogue,
                                                             std::span<const std::uint8_t> image);

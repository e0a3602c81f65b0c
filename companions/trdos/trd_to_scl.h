#pragma once

#include "catalogue.h"
#include "scl_format.h"
#include "sector_owner.h"

#include <cstddef>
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

// Where a sector of the disk sits in the SCL file TrdToScl makes of it: in the first file, not
// deleted, that holds it. None for a sector the SCL doesn't keep: free space, deleted files,
// the catalogue and the info sector.
std::optional<std::size_t> SclOffsetOf(const Catalogue& catalogue, SectorAddress address);

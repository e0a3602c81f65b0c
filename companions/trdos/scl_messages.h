#pragma once

#include "catalogue_entry.h"
#include "scl_format.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What SCL files get wrong, in words for the user: why one is refused (SclProblem), and what
// ParseScl forgave in one it read (a defect).

// The file ends before what its header needs: `needed` bytes of it, of which it has `size`.
SclProblem SclCutBeforeFileCount(std::size_t needed, std::size_t size);
SclProblem SclCutInCatalogue(int files, std::size_t needed, std::size_t size);
// In the data of `file`, the `number`-th (from 1) of `files`.
SclProblem SclCutInFile(const CatalogueEntry& file, std::size_t number, std::size_t files,
                        std::size_t needed, std::size_t size);
SclProblem SclCutInFiles(std::size_t needed, std::size_t size);
SclProblem SclSignatureMissing();
// More than a fresh 80 x 2 disk holds.
SclProblem SclTooManyFiles(std::size_t files);
SclProblem SclTooManySectors(int sectors);

std::string SclChecksumMissing();
// The last file is `missing` bytes short of its sectors.
std::string SclLastFileShort(const CatalogueEntry& last, std::size_t missing);
// What follows the files: `trailerSize` bytes, too few for the checksum; or more, whose first 4
// are not the checksum `computed`; or a checksum `stored` other than it.
std::string SclChecksumCut(std::size_t trailerSize);
std::string SclTrailerNotChecksum(std::size_t trailerSize, std::uint32_t stored,
                                  std::uint32_t computed);
std::string SclChecksumWrong(std::uint32_t stored, std::uint32_t computed);
std::string SclChecksumTwice();
std::string SclBytesAfterChecksum(std::size_t extra);

// No SCL can be made of a disk (trd_to_scl.h): its catalogue is unreadable (`reason`, the
// catalogue's), or `file` runs past the disk's end.
SclProblem SclOfUnreadCatalogue(const std::string& reason);
SclProblem SclOfFilePastDiskEnd(const CatalogueEntry& file);

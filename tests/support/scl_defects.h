#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The ways SCL files from software archives break the format, made byte by byte from a sound
// SCL (SclWithFiles, disk_files.h) without the library's reader or encoder.

// The 32-bit sum of the bytes, as an SCL's checksum holds it.
std::uint32_t SclSum(const std::vector<std::uint8_t>& bytes);

// The file ends right after the last file's data.
std::vector<std::uint8_t> SclWithoutChecksum(std::vector<std::uint8_t> scl);
// The stored checksum is one more than the bytes give.
std::vector<std::uint8_t> SclWithWrongChecksum(std::vector<std::uint8_t> scl);
// The checksum follows the files twice: 4 bytes more than the format has.
std::vector<std::uint8_t> SclWithChecksumTwice(std::vector<std::uint8_t> scl);
// `count` bytes of no SCL after its end (after the checksum, or after the files of one without
// it), random from `seed`: what some archives' files carry.
std::vector<std::uint8_t> SclFollowedByJunk(std::vector<std::uint8_t> scl, std::size_t count,
                                            unsigned seed);
// The last file `missing` bytes short of its last sector, then nothing, or the checksum of
// what is left.
std::vector<std::uint8_t> SclUnpadded(std::vector<std::uint8_t> scl, std::size_t missing,
                                      bool withChecksum);

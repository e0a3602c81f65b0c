#pragma once

#include "catalogue_entry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// An SCL file holds only the files: the signature "SINCLAIR", the number of files (1 byte),
// a 14-byte header per file (a catalogue entry without first sector and track), the files'
// sectors one after another, and a 32-bit little-endian sum of all the bytes before it.
inline constexpr std::string_view kSclSignature = "SINCLAIR";
inline constexpr int kSclHeaderSize = 14;

// What fits on a fresh 80 x 2 disk: the catalogue's 128 entries, and every track but track 0.
inline constexpr int kSclMaxFiles = kCatalogueEntries;
inline constexpr int kSclMaxSectors = (kStandardCylinders * kStandardSides - 1) * kSectorsPerTrack;

struct SclFile {
    CatalogueEntry header;              // firstSector and firstTrack are 0: SCL has none
    std::vector<std::uint8_t> contents; // header.sectors x 256 bytes
};

struct SclImage {
    std::vector<SclFile> files;
    // What ParseScl forgave in the file it read, in words for the user (Russian): none for a
    // sound SCL. EncodeScl always writes a sound one.
    std::vector<std::string> defects{};
};

// Why an SCL is refused, in words for the user (Russian).
struct SclProblem {
    std::string reason;
};

// How the push tells an SCL from a .trd, whatever the file is called.
bool HasSclSignature(std::span<const std::uint8_t> bytes);

// Reads an SCL as archives hold it. Forgives, naming each in `defects`: no checksum, one cut
// short, a wrong one, one written twice, bytes after it (however many: the header says where
// the files end), and a last file not padded to whole sectors (its missing bytes are zeros).
// Refuses what can't be laid out: a missing signature, a catalogue cut short, data missing
// from more than the last sector of the last file, and files that don't fit on an 80 x 2 disk.
// `fileSize` is the file's whole length when `bytes` holds only its start (enough for every
// file an 80 x 2 disk holds, and the checksum): what lies beyond is counted, not read.
std::variant<SclImage, SclProblem> ParseScl(std::span<const std::uint8_t> bytes,
                                            std::optional<std::size_t> fileSize = std::nullopt);

// The length an SCL's header gives its file: signature, headers, every file's sectors and the
// checksum. None when the file is too short for its headers.
std::optional<std::size_t> SclLengthByHeader(std::span<const std::uint8_t> bytes);

// Whether the checksum is found where the header puts it: after the files' data, or as the
// file's last 4 bytes when the last file is short of whole sectors. Only an SCL agrees with its
// own length so, by anything but chance.
bool SclChecksumConfirms(std::span<const std::uint8_t> bytes);

// Too many files or sectors for a fresh 80 x 2 disk; none when they fit.
std::optional<SclProblem> SclFitProblem(const SclImage& image);

// Where the files' sectors begin in an SCL file of this many files: after the headers.
std::size_t SclFilesOffset(std::size_t fileCount);

// The SCL file's bytes, checksum included.
std::vector<std::uint8_t> EncodeScl(const SclImage& image);

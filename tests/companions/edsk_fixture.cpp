/*
 * Builds EDSK disk images for tests through libdsk, and reads and writes whole files as byte
 * vectors. WriteEdskFixture creates the file and, for each physical cylinder and side, formats a
 * track of up to 16 sector headers of 256 bytes. It then writes each present sector's bytes, taken
 * from a buffer in .trd order, under that header's cylinder, head and sector. Every libdsk result
 * passes through Check, which turns a failure into std::runtime_error. Only after dsk_close does
 * PatchCrcErrors load the finished file, set data-error status bytes on listed sectors and save it
 * back.
 */
#include "edsk_fixture.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <libdsk.h>

namespace {

// Every track of a fixture has 16 sectors of 256 bytes, both when formatting and when locating a
// sector's bytes in the .trd buffer.
constexpr int kSectors = 16;
constexpr int kSectorBytes = 256;

// EDSK layout: a 256-byte disk header with one track-size byte (in 256s) per track from 0x34;
// each track starts with a 256-byte Track-Info block, its sector list at 0x18, 8 bytes each:
// C, H, R, N, ST1, ST2, data length.
constexpr std::size_t kTrackSizeTable = 0x34;
// Offset, within a Track-Info block, of the byte giving how many 8-byte entries its sector list
// holds.
constexpr std::size_t kSectorCount = 0x15;
constexpr std::size_t kSectorList = 0x18;
constexpr std::uint8_t kDataError = 0x20; // ST1 DE and ST2 DD

// Any result but DSK_ERR_OK throws with the step's name and libdsk's own text, so a failed step
// ends the fixture's setup at once.
void Check(dsk_err_t error, const char* what) {
    if (error != DSK_ERR_OK) {
        throw std::runtime_error(std::string(what) + ": " + dsk_strerror(error));
    }
}

// Linear search on all three fields; the cylinder compared is the TR-DOS one, so on a
// double-stepped disk one entry matches both physical copies of a cylinder.
bool Listed(const std::vector<FixtureSector>& list, int cylinder, int side, int sector) {
    return std::ranges::any_of(list, [&](const FixtureSector& s) {
        return s.cylinder == cylinder && s.side == side && s.sector == sector;
    });
}

// Double stepping doubles the recorded cylinders: 40 TR-DOS cylinders become physical 0..79.
int PhysicalCylinders(const FixtureDisk& disk) {
    return disk.doubleStepped ? disk.cylinders * 2 : disk.cylinders;
}

// The reverse mapping: physical 7 gives cylinder 3 when double-stepped, and 7 otherwise.
int CylinderOnDisk(const FixtureDisk& disk, int physical) {
    return disk.doubleStepped ? physical / 2 : physical;
}

void PatchCrcErrors(const std::string& path, const FixtureDisk& disk) {
    if (disk.crcErrors.empty()) {
        return;
    }
    std::vector<std::uint8_t> image = ReadFileBytes(path);
    // The disk header fills the first 256 bytes, so the first Track-Info block starts at 0x100.
    std::size_t track = 0x100;
    // Tracks are taken in file order, cylinder by cylinder with sides alternating, so with 2 sides
    // index 5 is physical cylinder 2, side 1; the walk stops once the next block's offset reaches
    // the file's end.
    for (int index = 0; track < image.size(); ++index) {
        const int cylinder = CylinderOnDisk(disk, index / disk.sides);
        const int side = index % disk.sides;
        for (int s = 0; s < image[track + kSectorCount]; ++s) {
            std::uint8_t* info = &image[track + kSectorList + 8 * std::size_t(s)];
            // info[2] is the entry's R, its sector number; both status bytes get the data-error
            // bits OR-ed in, keeping any bits already set.
            if (Listed(disk.crcErrors, cylinder, side, info[2])) {
                info[4] |= kDataError;
                info[5] |= kDataError;
            }
        }
        // The next block lies this track's size-table byte times 256 further on.
        track += std::size_t(image[kTrackSizeTable + std::size_t(index)]) * 256;
    }
    WriteFileBytes(path, image);
}

} // namespace

void WriteEdskFixture(const std::string& path, const FixtureDisk& disk,
                      const std::vector<std::uint8_t>& trd) {
    DSK_PDRIVER dsk = nullptr;
    Check(dsk_creat(&dsk, path.c_str(), "edsk", nullptr), "dsk_creat");
    DSK_GEOMETRY geometry{};
    dg_stdformat(&geometry, FMT_TRDOS640, nullptr, nullptr);
    geometry.dg_cylinders = dsk_pcyl_t(PhysicalCylinders(disk));
    geometry.dg_heads = dsk_phead_t(disk.sides);
    geometry.dg_datarate = disk.highDensity ? RATE_HD : RATE_SD;

    for (int physical = 0; physical < PhysicalCylinders(disk); ++physical) {
        const int cylinder = CylinderOnDisk(disk, physical);
        for (int side = 0; side < disk.sides; ++side) {
            const int headByte = side == 1 ? disk.side1HeadByte : 0;
            std::vector<DSK_FORMAT> headers;
            for (int slot = 0; slot < kSectors; ++slot) {
                // With 2:1 interleave the slots alternate between the low and high half: slot 0
                // gives 1, slot 1 gives 0+1+8 = 9, slot 2 gives 2, slot 3 gives 10, ending with 8
                // and 16; otherwise slot n is sector n+1.
                const int sector = disk.twoToOne ? slot / 2 + 1 + (slot % 2) * 8 : slot + 1;
                if (!Listed(disk.missing, cylinder, side, sector)) {
                    headers.push_back({dsk_pcyl_t(cylinder), dsk_phead_t(headByte),
                                       dsk_psect_t(sector), std::size_t(kSectorBytes)});
                }
            }
            // The format call gets a count matching the headers built, fewer than 16 when some
            // sectors are missing; the count is set back to 16 before the writes and the next
            // track.
            geometry.dg_sectors = dsk_psect_t(headers.size());
            Check(dsk_pformat(dsk, &geometry, physical, side, headers.data(), 0xE5), "format");
            geometry.dg_sectors = kSectors;
            for (const DSK_FORMAT& header : headers) {
                // The place in the .trd buffer uses the TR-DOS cylinder and sector number, not the
                // slot or physical cylinder: cylinder 1, side 1, sector 3 of a 2-sided disk is
                // ((1*2+1)*16+2)*256 = 12800. Both physical copies of a double-stepped cylinder
                // therefore get the same bytes.
                const std::size_t offset =
                    ((std::size_t(cylinder) * std::size_t(disk.sides) + std::size_t(side)) *
                         kSectors +
                     header.fmt_sector - 1) *
                    kSectorBytes;
                // The physical cylinder and side choose the track; the cylinder and head byte are
                // the ID values the sector is found by.
                Check(dsk_xwrite(dsk, &geometry, trd.data() + offset, physical, side, cylinder,
                                 headByte, header.fmt_sector, kSectorBytes, 0),
                      "write");
            }
        }
    }
    Check(dsk_close(&dsk), "dsk_close");
    // Status bytes are patched in the closed file, after libdsk has written it out.
    PatchCrcErrors(path, disk);
}

std::vector<std::uint8_t> MakeTrdContents(int cylinders, int sides,
                                          std::optional<std::uint8_t> diskType, unsigned seed) {
    // Seeded generator, so the same arguments always give the same bytes; 80 cylinders and 2 sides
    // give 80*2*16*256 = 655360 bytes.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(std::size_t(cylinders * sides) * kSectors * kSectorBytes);
    std::ranges::generate(bytes, [&] { return std::uint8_t(random()); });
    if (diskType) {
        // Offset 0x800 is the ninth 256-byte sector of track 0, side 0 in .trd order; with a type
        // given, that whole sector is zeroed before its two bytes are set.
        std::uint8_t* info = &bytes[0x800];
        std::fill_n(info, kSectorBytes, std::uint8_t{0});
        info[0xE3] = *diskType;
        info[0xE7] = 0x10;
    } else {
        bytes[0x800 + 0xE7] = 0x55;
    }
    return bytes;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // Missing paths and folders read as empty, so callers can compare before and after even when
    // no file exists.
    if (!std::filesystem::is_regular_file(path)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Truncates and rewrites the file in place, under its existing name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

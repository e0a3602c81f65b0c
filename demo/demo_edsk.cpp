/*
 * Turns a .trd-ordered image into an EDSK file in two passes. WriteTracks formats each logical
 * track of kDisk through libdsk, with its sector IDs in 2:1 physical order, and writes every
 * sector from its .trd offset. PatchCrcErrors then reads the finished file back and sets the
 * data-error bits in the status bytes of each listed sector. WriteDemoEdsk checks the image size,
 * runs both passes on a ".partial" name and renames it over the target last, and Check turns any
 * libdsk error into std::runtime_error, so the first failing call ends the run.
 */
#include "demo_edsk.h"

#include "track_layout.h"

#include <algorithm>
#include <cstddef> // before libdsk.h, which uses size_t without including it
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <libdsk.h>

namespace {

// WriteDemoEdsk accepts only an image of exactly kDisk.ImageSize() bytes.
constexpr DiskGeometry kDisk{80, 2};

// EDSK layout: a 256-byte disk header with one track-size byte (in 256s) per track from 0x34;
// each track starts with a 256-byte Track-Info block, its sector list at 0x18, 8 bytes each:
// C, H, R, N, ST1, ST2, data length.
constexpr std::size_t kEdskBlock = 256;
// Byte 0x34 + i gives track i's length in 256-byte blocks, and PatchCrcErrors steps from track to
// track by it.
constexpr std::size_t kTrackSizeTable = 0x34;
// Offset, inside a Track-Info block, of the byte that counts its sector list entries.
constexpr std::size_t kSectorCount = 0x15;
constexpr std::size_t kSectorList = 0x18;
// It is ORed into both ST1 and ST2, so the other status bits stay as libdsk wrote them.
constexpr std::uint8_t kDataError = 0x20; // ST1 DE and ST2 DD

void Check(dsk_err_t error, const char* what) {
    if (error != DSK_ERR_OK) {
        throw std::runtime_error(std::string(what) + ": " + dsk_strerror(error));
    }
}

void WriteTracks(const std::string& path, std::span<const std::uint8_t> image) {
    DSK_PDRIVER dsk = nullptr;
    Check(dsk_creat(&dsk, path.c_str(), "edsk", nullptr), "dsk_creat");
    DSK_GEOMETRY geometry{};
    dg_stdformat(&geometry, FMT_TRDOS640, nullptr, nullptr);
    for (int track = 0; track < kDisk.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, kDisk);
        std::vector<DSK_FORMAT> headers;
        for (int sector : PhysicalSectorOrder(Interleave::TwoToOne)) {
            // Head byte 0 goes on side 1 too, as TR-DOS FORMAT records it, and the cylinder byte
            // is the physical cylinder.
            headers.push_back({dsk_pcyl_t(position.cylinder), 0, dsk_psect_t(sector),
                               std::size_t(kSectorSize)});
        }
        Check(dsk_pformat(dsk, &geometry, position.cylinder, position.side, headers.data(), 0xE5),
              "dsk_pformat");
        for (const DSK_FORMAT& header : headers) {
            const std::size_t offset = ImageOffset(position, int(header.fmt_sector), kDisk);
            // The sector is looked up by its ID (the cylinder, head byte 0 and its number) on
            // physical side position.side.
            Check(dsk_xwrite(dsk, &geometry, image.data() + offset, position.cylinder,
                             position.side, position.cylinder, 0, header.fmt_sector, kSectorSize,
                             0),
                  "dsk_xwrite");
        }
    }
    Check(dsk_close(&dsk), "dsk_close");
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void PatchCrcErrors(const std::string& path, const std::vector<DemoSector>& crcErrors) {
    std::vector<std::uint8_t> edsk = FileBytes(path);
    std::size_t track = kEdskBlock;
    // index counts tracks in file order, cylinder by cylinder with side 0 first, which matches
    // DemoSector's cylinder * 2 + side.
    for (int index = 0; track < edsk.size(); ++index) {
        for (int s = 0; s < edsk[track + kSectorCount]; ++s) {
            std::uint8_t* info = &edsk[track + kSectorList + 8 * std::size_t(s)];
            const bool listed = std::ranges::any_of(crcErrors, [&](const DemoSector& bad) {
                return bad.logicalTrack == index && bad.sector == info[2];
            });
            if (listed) {
                info[4] |= kDataError;
                info[5] |= kDataError;
            }
        }
        // For example, a size byte of 0x11 moves on 17 * 256 = 4352 bytes to the next Track-Info
        // block.
        track += std::size_t(edsk[kTrackSizeTable + std::size_t(index)]) * kEdskBlock;
    }
    // The file is rewritten whole; if the flush fails this throws, and WriteDemoEdsk then never
    // reaches the rename.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(edsk.data()), std::streamsize(edsk.size()));
    if (!out.flush()) {
        throw std::runtime_error("could not write " + path);
    }
}

} // namespace

void WriteDemoEdsk(const std::string& path, std::span<const std::uint8_t> image,
                   const std::vector<DemoSector>& crcErrors) {
    if (image.size() != kDisk.ImageSize()) {
        throw std::runtime_error("the demo image is not an 80 x 2 disk");
    }
    const std::string partial = path + ".partial";
    WriteTracks(partial, image);
    PatchCrcErrors(partial, crcErrors);
    // The target path is replaced only after both passes have succeeded.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        throw std::runtime_error("could not rename " + partial + " to " + path);
    }
}

/*
 * Writes test disks as EDSK files through libdsk. WriteEdskDisk creates the file, sets a geometry,
 * then formats each physical track with its sector headers and writes each sector from contents.
 * PC disks take their own path through WritePcTracks. CRC errors are marked afterwards by
 * PatchCrcErrors, which rereads the closed file and sets status bits in each track's sector list
 * directly. WriteBlankEdsk creates a file without formatting any tracks.
 */
#include "edsk_writer.h"

#include "file_bytes.h"

#include <cstddef> // before libdsk.h, which uses size_t without including it
#include <stdexcept>

#include <libdsk.h>

namespace {

// EDSK layout: a 256-byte disk header with one track-size byte (in 256s) per track from 0x34;
// each track starts with a 256-byte Track-Info block, its sector list at 0x18, 8 bytes each:
// C, H, R, N, ST1, ST2, data length.
constexpr std::size_t kEdskBlock = 256;
constexpr std::size_t kTrackSizeTable = 0x34;
// Offset of the sector-count byte inside a Track-Info block.
constexpr std::size_t kSectorCount = 0x15;
constexpr std::size_t kSectorList = 0x18;
constexpr std::uint8_t kDataError = 0x20; // ST1 DE and ST2 DD

// Any libdsk failure becomes an exception naming the step that failed.
void Check(dsk_err_t error, const char* what) {
    if (error != DSK_ERR_OK) {
        throw std::runtime_error(std::string(what) + ": " + dsk_strerror(error));
    }
}

// The physical cylinders of the file: a 40-track disk read by an 80-track drive shows each
// cylinder at two neighbouring physical cylinders.
int PhysicalCylinders(const TestDisk& disk) {
    // Example: 40 cylinders with the flag set give 80 physical cylinders.
    return disk.fortyTracksInEighty ? disk.geometry.cylinders * 2 : disk.geometry.cylinders;
}

int CylinderOnDisk(const TestDisk& disk, int physical) {
    // Physical cylinders 6 and 7 both hold disk cylinder 3.
    return disk.fortyTracksInEighty ? physical / 2 : physical;
}

void PatchCrcErrors(const std::string& path, const TestDisk& disk) {
    if (disk.crcErrors.empty()) {
        return;
    }
    std::vector<std::uint8_t> image = ReadFileBytes(path);
    std::size_t track = kEdskBlock;
    // Track blocks follow in the order of the size table, with the sides of each cylinder next to
    // each other, which the division and remainder by sides rely on.
    for (int index = 0; track < image.size(); ++index) {
        const int cylinder = CylinderOnDisk(disk, index / disk.geometry.sides);
        const int side = index % disk.geometry.sides;
        for (int s = 0; s < image[track + kSectorCount]; ++s) {
            std::uint8_t* info = &image[track + kSectorList + 8 * std::size_t(s)];
            // info[2] is R, the sector id, and it is matched together with the disk's cylinder and
            // side rather than the physical ones.
            if (disk.HasCrcError(cylinder, side, info[2])) {
                info[4] |= kDataError;
                info[5] |= kDataError;
            }
        }
        // The step to the next track comes from the size table, in 256-byte units.
        track += std::size_t(image[kTrackSizeTable + std::size_t(index)]) * kEdskBlock;
    }
    WriteFileBytes(path, image);
}

// A PC disk: sectors 1..n of 512 bytes, head byte = side, in ascending order.
void WritePcTracks(DSK_PDRIVER dsk, DSK_GEOMETRY geometry, const TestDisk& disk,
                   const std::vector<std::uint8_t>& contents) {
    const int n = disk.pcSectorsPerTrack;
    // geometry is a copy, so the new sector size and count apply only inside this function.
    geometry.dg_secsize = TestDisk::kPcSectorSize;
    geometry.dg_sectors = dsk_psect_t(n);
    for (int track = 0; track < disk.geometry.Tracks(); ++track) {
        const TrackPosition position = PositionOfLogicalTrack(track, disk.geometry);
        std::vector<DSK_FORMAT> headers;
        for (int sector = 1; sector <= n; ++sector) {
            headers.push_back({dsk_pcyl_t(position.cylinder), dsk_phead_t(position.side),
                               dsk_psect_t(sector), std::size_t(TestDisk::kPcSectorSize)});
        }
        // New sectors are filled with 0xF6 before any data is written.
        Check(dsk_pformat(dsk, &geometry, position.cylinder, position.side, headers.data(), 0xF6),
              "format");
        for (int sector = 1; sector <= n; ++sector) {
            // Example: n = 9, track 1, sector 3 gives an offset of (9 + 2) * kPcSectorSize.
            const std::size_t offset =
                (std::size_t(track) * std::size_t(n) + std::size_t(sector - 1)) *
                TestDisk::kPcSectorSize;
            // Sectors past the end of contents are formatted but not written.
            if (offset + TestDisk::kPcSectorSize <= contents.size()) {
                Check(dsk_xwrite(dsk, &geometry, contents.data() + offset, position.cylinder,
                                 position.side, position.cylinder, position.side, sector,
                                 TestDisk::kPcSectorSize, 0),
                      "write");
            }
        }
    }
}

} // namespace

void WriteEdskDisk(const std::string& path, const TestDisk& disk,
                   const std::vector<std::uint8_t>& contents) {
    DSK_PDRIVER dsk = nullptr;
    Check(dsk_creat(&dsk, path.c_str(), "edsk", nullptr), "dsk_creat");
    DSK_GEOMETRY geometry{};
    // Starts from libdsk's FMT_TRDOS640 geometry, then sets cylinders, heads and data rate for
    // this disk.
    dg_stdformat(&geometry, FMT_TRDOS640, nullptr, nullptr);
    geometry.dg_cylinders = dsk_pcyl_t(PhysicalCylinders(disk));
    geometry.dg_heads = dsk_phead_t(disk.geometry.sides);
    // Every rate other than Kbps500 is written as RATE_SD.
    geometry.dg_datarate = disk.rate == DataRate::Kbps500 ? RATE_HD : RATE_SD;

    if (disk.pcSectorsPerTrack > 0) {
        WritePcTracks(dsk, geometry, disk, contents);
        Check(dsk_close(&dsk), "dsk_close");
        return;
    }
    for (int physical = 0; physical < PhysicalCylinders(disk); ++physical) {
        const int cylinder = CylinderOnDisk(disk, physical);
        for (int side = 0; side < disk.geometry.sides; ++side) {
            // The head byte written into the headers can differ from the physical side, depending
            // on the disk's convention.
            const int headByte = HeadByte(disk.convention, side);
            std::vector<DSK_FORMAT> headers;
            for (int sector : PhysicalSectorOrder(disk.interleave)) {
                // A missing sector gets no header, so its track is formatted with fewer sectors.
                if (!disk.IsMissing(cylinder, side, sector)) {
                    headers.push_back({dsk_pcyl_t(cylinder), dsk_phead_t(headByte),
                                       dsk_psect_t(sector), std::size_t(kSectorSize)});
                }
            }
            // dg_sectors is set to the header count for formatting, then put back to
            // kSectorsPerTrack for the writes.
            geometry.dg_sectors = dsk_psect_t(headers.size());
            Check(dsk_pformat(dsk, &geometry, physical, side, headers.data(), 0xE5), "format");
            geometry.dg_sectors = kSectorsPerTrack;
            for (const DSK_FORMAT& header : headers) {
                const std::size_t offset =
                    ImageOffset({cylinder, side}, int(header.fmt_sector), disk.geometry);
                // The write addresses the physical cylinder and side, but matches sectors by the
                // cylinder and head bytes in their headers.
                Check(dsk_xwrite(dsk, &geometry, contents.data() + offset, physical, side,
                                 cylinder, headByte, header.fmt_sector, kSectorSize, 0),
                      "write");
            }
        }
    }
    Check(dsk_close(&dsk), "dsk_close");
    // Runs after dsk_close, so it reads the complete file.
    PatchCrcErrors(path, disk);
}

void WriteBlankEdsk(const std::string& path) {
    // No tracks are formatted, so the file holds only what dsk_creat and dsk_close write.
    DSK_PDRIVER dsk = nullptr;
    Check(dsk_creat(&dsk, path.c_str(), "edsk", nullptr), "dsk_creat");
    Check(dsk_close(&dsk), "dsk_close");
}

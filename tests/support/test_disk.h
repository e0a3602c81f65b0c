#pragma once

#include "data_rate.h"
#include "head_convention.h"
#include "track_layout.h"
#include "trdos_geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

// A sector of a test disk: its cylinder as TR-DOS counts it, side and number 1..16.
struct SectorPlace {
    int cylinder = 0;
    int side = 0;
    int sector = 1;
};

// How a test disk is recorded, for every kind of drive the tests use: the EDSK stand-in, the
// model of the kernel floppy driver and the fake drive. Every track holds 16 x 256-byte
// sectors with headers C = cylinder, H = the convention's head byte, R = 1..16.
struct TestDisk {
    DiskGeometry geometry = kDefaultGeometry;
    HeadConvention convention = HeadConvention::TrDos;
    Interleave interleave = Interleave::TwoToOne;
    // Recorded by a 40-track drive and read in an 80-track one: cylinder c lies at physical
    // cylinder 2c, and an EDSK stand-in shows it at 2c and 2c + 1 alike.
    bool fortyTracksInEighty = false;
    DataRate rate = DataRate::Kbps250;
    std::vector<SectorPlace> crcErrors{}; // the data field is there, its CRC is wrong
    std::vector<SectorPlace> missing{};  // no header: the sector is never found
    // Not a TR-DOS disk but a PC one: this many 512-byte sectors per track, numbered from 1,
    // head byte = side (0: a TR-DOS disk). The contents fill them in track order.
    int pcSectorsPerTrack = 0;

    int PhysicalCylinder(int cylinder) const {
        return fortyTracksInEighty ? 2 * cylinder : cylinder;
    }
    static constexpr int kPcSectorSize = 512;
    bool HasCrcError(int cylinder, int side, int sector) const;
    bool IsMissing(int cylinder, int side, int sector) const;
};

// The contents of a disk in .trd order: random bytes from `seed`, with a disk-info sector of
// `diskType` (none: the sector is random too, with a wrong id byte, so not TR-DOS).
std::vector<std::uint8_t> TestImage(const DiskGeometry& geometry,
                                    std::optional<std::uint8_t> diskType, unsigned seed);
// The same with the disk type of the geometry.
std::vector<std::uint8_t> TestImage(const DiskGeometry& geometry, unsigned seed);

// The image with track 0 as on most disks, of few files: only the catalogue's first sector and
// the info sector hold data, the other catalogue sectors and the rest of the track are zeros.
std::vector<std::uint8_t> WithFewFilesTrackZero(std::vector<std::uint8_t> image);

// The image with the listed sectors zero-filled, as a pull leaves unreadable ones.
std::vector<std::uint8_t> WithZeroedSectors(std::vector<std::uint8_t> image,
                                            const DiskGeometry& geometry,
                                            const std::vector<SectorPlace>& sectors);

#pragma once

#include "drive.h"
#include "test_disk.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// A floppy disk as the controller sees it: per physical cylinder and head, the sectors in
// the order they pass the head from the index, each with its header and its data.
struct ModelSector {
    SectorId id;      // C, H, R; the size is the one below
    int sizeCode = 1; // N: 128 << N bytes
    std::vector<std::uint8_t> data;
    bool crcError = false;      // the data field is there, its CRC is wrong
    bool headerMissing = false; // no readable header: the sector is never found
};

struct ModelTrack {
    int rateCode = -1; // the controller's data-rate code it was recorded at; -1 = blank
    std::vector<ModelSector> slots;
    bool writesLost = false; // a bad spot: formatting works, written data never sticks
};

struct ModelDisk {
    static constexpr int kCylinders = 84;
    std::array<std::array<ModelTrack, 2>, kCylinders> tracks;
    bool writeProtected = false;

    ModelTrack& At(int physicalCylinder, int head) { return tracks[physicalCylinder][head]; }
    const ModelTrack& At(int physicalCylinder, int head) const {
        return tracks[physicalCylinder][head];
    }
    // The readable sector with this header on that physical track, if any.
    const ModelSector* Find(int physicalCylinder, int head, const SectorId& id,
                            int sizeCode) const;
    ModelSector* Find(int physicalCylinder, int head, const SectorId& id, int sizeCode) {
        return const_cast<ModelSector*>(std::as_const(*this).Find(physicalCylinder, head, id,
                                                                  sizeCode));
    }
};

// A disk holding this .trd image, recorded as the test disk says.
ModelDisk RecordedDisk(std::span<const std::uint8_t> image, const TestDisk& layout);

// The .trd image a disk holds, read by the headers the test disk says (zeros where none).
std::vector<std::uint8_t> ImageOnDisk(const ModelDisk& disk, const TestDisk& layout);

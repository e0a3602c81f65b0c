#pragma once

#include "sector_record.h"

#include <cstdint>
#include <vector>

// One sector record as the decoder saw it once in a capture: its ID and the data field that
// followed it. A capture of several revolutions sees each sector once per revolution.
//
// For a later step that combines the sightings of one sector bit by bit:
// - `data` and `bitMargins` start at the first data bit after the data mark, whatever the
//   clock did before, so bit k of two sightings of one sector is the same bit on the disk. Where
//   the clock lost count of the cells inside the field (a weak spot, a dropout) and the timing
//   on either side tells by how many (clock_slips.h), the bits after the slip are read from the
//   cells the disk holds them in, and the bits of the stretch where it slipped have margin 0. A
//   slip the timing can't measure (two close together) shifts every bit after it, with low
//   margins where it happened.
// - A bit's margin (0..128) is how far, in 1/256 of a cell, the transition that decided it lay
//   from the edge of the cell it was put in, the nearest neighbouring transition leaning towards
//   the bit included: 128 clear, near 0 as good as a coin toss. Margins compare across
//   sightings and across captures at the same clock.
// - A CRC said good held over exactly the bytes given (the sync bytes and mark included); one
//   said bad did not. So after combining, the CRC over the combined bytes is the proof: it finds
//   every error of 1 to 3 bits and every burst of up to 16 in a TR-DOS sector, not all of 4.
struct SectorSighting {
    MfmSectorId id;
    bool idCrcGood = false;
    // Which revolution the ID lies in by the capture's indexes: 0 from the first index to the
    // second, -1 before the first.
    int revolution = 0;
    // Ticks from the capture's start to the first transition of the record's first A1, for the
    // ID and for the data field.
    std::uint64_t idTicks = 0;
    DataMark dataMark = DataMark::None;
    std::uint64_t dataTicks = 0;
    bool dataCrcGood = false;
    // 128 << N bytes as decoded, good or not; fewer only where the capture ends inside the field.
    std::vector<std::uint8_t> data{};
    std::uint16_t recordedCrc = 0; // the data field's stored CRC
    // One per bit, most significant first: the data, then the stored CRC.
    std::vector<std::uint8_t> bitMargins{};
};

// An index address mark (C2 C2 C2 FC) some formats write after the index.
struct IndexMarkSighting {
    int revolution = 0;
    std::uint64_t ticks = 0; // to the first transition of its first C2
};

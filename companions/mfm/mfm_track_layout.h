#pragma once

#include "sector_record.h"

#include <chrono>
#include <cstdint>
#include <vector>

// A sector record to write: its ID and data field.
struct MfmSectorRecord {
    MfmSectorId id;
    DataMark mark = DataMark::Normal; // Normal or Deleted
    std::vector<std::uint8_t> data;   // as many bytes as given; a reader takes 128 << N
};

// Where the records go on a track, in bytes of the gap byte between them. Each record is
// `syncZeros` zeros, three A1 syncs, its mark, its body and CRC.
struct MfmTrackLayout {
    int gapAfterIndex = 0;     // from the index to the first sync zeros
    bool indexMark = false;    // C2 C2 C2 FC after the index gap, before the first record
    int gapAfterIndexMark = 0; // from the index mark to the first record's sync zeros
    int gapAfterId = 0;        // gap 2: from an ID's CRC to its data field's sync zeros
    int gapAfterData = 0;      // gap 3: from a data CRC to the next record's sync zeros
    int syncZeros = 12;
    std::uint8_t gapByte = 0x4E;
};

// How the flux is timed: the data rate, one revolution, and the clock that counts the ticks.
struct MfmRecording {
    std::uint32_t dataBitsPerSecond = 250'000;
    std::chrono::nanoseconds revolution = std::chrono::milliseconds(200);
    std::uint32_t ticksPerSecond = 72'000'000; // a Greaseweazle's; 40 MHz for SCP files
};

#pragma once

#include "sector_record.h"
#include "single_bit_mend.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What all the sightings of one sector (sector_combiner.h) come to.
enum class SectorVerdict {
    Clean,      // one sighting's CRC held, and the others don't refute it: its bytes
    Combined,   // no sighting's CRC held, the vote's did
    Mended,     // one bit flipped, of the vote or of one sighting, and the CRC held
    Weak,       // no CRC held, and reads read bits of the field both ways: the vote's bytes
    Unreadable, // no CRC held, and the reads never differed (or there was one): the vote's bytes
    NoData,     // no sighting had a data field
};

struct SectorEvidence {
    SectorVerdict verdict = SectorVerdict::NoData;
    DataMark mark = DataMark::None;
    // Good (Clean, Combined, Mended): the CRC holds over the syncs, `mark`, these bytes and
    // `crc`. Otherwise the vote's, as many as some sighting held.
    std::vector<std::uint8_t> data;
    std::uint16_t crc = 0; // the stored CRC as good or voted; 0 when no sighting held it
    // The sightings the bytes come from, as indexes into those given, each saying its revolution:
    // the clean one, the voters, or the one sighting mended.
    std::vector<std::size_t> sightings;
    std::optional<BitMend> mend;   // Mended: the bit flipped
    std::size_t differingBits = 0; // bits the voters read both ways (Weak: above 0)
    // Sightings whose CRC held on garbage, as other reads agreeing among themselves show
    // (sighting_agreement.h): neither taken nor voted.
    std::vector<std::size_t> refuted{};

    bool Good() const {
        return verdict == SectorVerdict::Clean || verdict == SectorVerdict::Combined ||
               verdict == SectorVerdict::Mended;
    }
};

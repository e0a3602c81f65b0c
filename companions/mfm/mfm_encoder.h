#pragma once

#include "mfm_track_layout.h"
#include "track_flux.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

// A layout that takes more than a revolution.
struct MfmTrackTooLong {
    std::size_t bytesNeeded = 0;
    std::size_t bytesInRevolution = 0;
    std::string reason; // for the user, Russian
};

// One revolution of flux from the index for the records in their physical order: the gap after
// the index, the index mark if the layout has one, then each record with gap 2 inside and gap 3
// after it, the rest of the revolution filled with the gap byte up to the index. Clock bits are
// right everywhere, across the index too (as the disk turns on), so no two transitions are one
// cell apart. Each transition lies at the centre of its cell, rounded to the nearest tick; the
// flux has indexes at 0 and at the end of the revolution.
//
// Refused, saying so, when the records with every gap (gap 3 after the last included) need more
// bytes than a revolution holds at this rate.
std::variant<TrackFlux, MfmTrackTooLong> EncodeMfm(const std::vector<MfmSectorRecord>& records,
                                                   const MfmTrackLayout& layout,
                                                   const MfmRecording& recording);

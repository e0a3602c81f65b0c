#include "track_zero_catalogue.h"

CatalogueReading CatalogueOfTrackZero(const TrackData& trackZero) {
    SectorsRead read;
    for (int index = 0; index < kSectorsPerTrack; ++index) {
        read[std::size_t(index)] = trackZero.status[std::size_t(index)] == SectorStatus::Ok;
    }
    return ReadCatalogue(trackZero.bytes, read);
}

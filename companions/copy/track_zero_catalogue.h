#pragma once

#include "catalogue.h"
#include "drive.h"

// The disk's catalogue as track 0 came from the drive: the sectors that stayed unreadable are
// lost to it (ReadCatalogue).
CatalogueReading CatalogueOfTrackZero(const TrackData& trackZero);

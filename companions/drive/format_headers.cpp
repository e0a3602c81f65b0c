/*
 * Builds FORMAT's headers: one per sector in PhysicalSectorOrder's interleaved order, each with
 * the given cylinder and head bytes.
 */
#include "format_headers.h"

#include "track_layout.h"
#include "trdos_format.h"

std::vector<SectorId> FormatHeaders(int idCylinder, int idHead) {
    std::vector<SectorId> headers;
    for (int sector : PhysicalSectorOrder(kFormatInterleave)) {
        headers.push_back({idCylinder, idHead, sector});
    }
    return headers;
}

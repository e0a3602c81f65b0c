/*
 * Finds the rate a disk was formatted at by looking for a 256-byte TR-DOS sector header.
 */
#include "rate_probe.h"

std::optional<DataRate> FindRecordedRate(Drive& drive, DataRate asked) {
    for (DataRate rate : RateProbeOrder(asked)) {
        const auto header = drive.FindSectorHeader(0, 0, rate);
        if (header && header->sizeCode == kTrDosSizeCode) {
            return rate;
        }
    }
    return std::nullopt;
}

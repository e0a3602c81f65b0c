#include "rate_probe.h"

std::optional<DataRate> FindRecordedRate(Drive& drive, DataRate asked) {
    for (DataRate rate : RateProbeOrder(asked)) {
        if (drive.FindSectorHeader(0, 0, rate)) {
            return rate;
        }
    }
    return std::nullopt;
}

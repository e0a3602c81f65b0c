#include "data_rate.h"

std::optional<DataRate> DataRateFromFrontEndCode(int code) {
    switch (code) {
    case 0:
        return DataRate::Kbps250;
    case 1:
        return DataRate::Kbps300;
    case 2:
        return DataRate::Kbps500;
    default:
        return std::nullopt;
    }
}

int KbitPerSecond(DataRate rate) {
    switch (rate) {
    case DataRate::Kbps250:
        return 250;
    case DataRate::Kbps300:
        return 300;
    case DataRate::Kbps500:
        return 500;
    }
    return 0;
}

int PcControllerRateCode(DataRate rate) {
    switch (rate) {
    case DataRate::Kbps250:
        return 2;
    case DataRate::Kbps300:
        return 1;
    case DataRate::Kbps500:
        return 0;
    }
    return 2;
}

std::array<DataRate, 3> RateProbeOrder(DataRate asked) {
    std::array<DataRate, 3> order{asked, DataRate::Kbps250, DataRate::Kbps300};
    int next = 1;
    for (DataRate rate : {DataRate::Kbps250, DataRate::Kbps300, DataRate::Kbps500}) {
        if (rate != asked) {
            order[next++] = rate;
        }
    }
    return order;
}

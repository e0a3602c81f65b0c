/*
 * Keeps each data rate's kbit/s figure and PC controller code in one table, and builds the order
 * in which rates are probed.
 */
#include "data_rate.h"

#include <algorithm>

namespace {

struct RateFacts {
    DataRate rate;
    int kbitPerSecond;
    int pcControllerCode;
};

// In the order the rates are tried after the asked one: the TR-DOS rate first.
constexpr std::array<RateFacts, 3> kRates{{
    {DataRate::Kbps250, 250, 2},
    {DataRate::Kbps300, 300, 1},
    {DataRate::Kbps500, 500, 0},
}};

const RateFacts& FactsOf(DataRate rate) {
    // Every DataRate enumerator has a row in kRates, so the find never returns end and the
    // dereference holds.
    return *std::ranges::find(kRates, rate, &RateFacts::rate);
}

} // namespace

int KbitPerSecond(DataRate rate) { return FactsOf(rate).kbitPerSecond; }

std::optional<DataRate> DataRateOfKbitPerSecond(int kbitPerSecond) {
    const auto found = std::ranges::find(kRates, kbitPerSecond, &RateFacts::kbitPerSecond);
    return found == kRates.end() ? std::nullopt : std::optional(found->rate);
}

int PcControllerRateCode(DataRate rate) { return FactsOf(rate).pcControllerCode; }

std::array<DataRate, 3> RateProbeOrder(DataRate asked) {
    // Slot 0 keeps asked, and the loop fills slots 1 and 2 with the other two rates in table
    // order: asking for Kbps500 gives 500, 250, 300.
    std::array<DataRate, 3> order{asked, asked, asked};
    int next = 1;
    for (const RateFacts& facts : kRates) {
        if (facts.rate != asked) {
            order[next++] = facts.rate;
        }
    }
    return order;
}

#include "verdict_messages.h"

#include "copy_messages.h"
#include "russian_count.h"

#include <algorithm>

namespace {

// At most this many of what the lost sectors held are named in the verdict; the rest are
// counted.
constexpr std::size_t kOwnersNamed = 2;

std::string AfterRetries(int tries) {
    return tries > 1 ? " после " + Counted(tries - 1, "повтора", "повторов", "повторов") : "";
}

} // namespace

std::string PullVerdict(const PullSummary& summary) {
    if (summary.unreadable.empty())
        return "Образ цел";
    std::vector<std::string> owners;
    for (const BadSector& bad : summary.unreadable)
        if (!bad.owner.empty() && std::find(owners.begin(), owners.end(), bad.owner) == owners.end())
            owners.push_back(bad.owner);
    std::string verdict =
        "Образ создан, " + Counted(long(summary.unreadable.size()), "сектор не прочитан",
                                   "сектора не прочитаны", "секторов не прочитаны");
    for (std::size_t i = 0; i < std::min(owners.size(), kOwnersNamed); ++i)
        verdict += (i == 0 ? ": " : "; ") + owners[i];
    if (owners.size() > kOwnersNamed)
        verdict += " и ещё " + std::to_string(owners.size() - kOwnersNamed);
    return verdict;
}

std::string TrackProblemLine(const TrackOutcome& outcome) {
    const std::string track = TrackName(outcome.position) + ": ";
    if (!outcome.verified)
        return TrackLine(outcome);
    if (!outcome.badSectors.empty()) {
        std::string sectors;
        for (const BadSector& bad : outcome.badSectors)
            sectors += (sectors.empty() ? "" : ", ") + std::to_string(bad.sector);
        return track + (outcome.badSectors.size() == 1 ? "сектор " + sectors + " не прочитан"
                                                       : "сектора " + sectors + " не прочитаны") +
               AfterRetries(outcome.tries);
    }
    if (!outcome.mended.empty()) {
        std::string mended;
        for (const MendedSector& sector : outcome.mended)
            mended += (mended.empty() ? "" : "; ") + ("сектор " + std::to_string(sector.sector) +
                                                      " " + HowMended(sector.how));
        return track + mended;
    }
    return outcome.tries > 1 ? track + "готова" + AfterRetries(outcome.tries) : "";
}

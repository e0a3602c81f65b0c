#include "pull_target.h"

#include "trd_file_messages.h"
#include "trd_to_scl.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

constexpr std::string_view kSclExtension = ".scl";

} // namespace

bool NamesSclImage(const std::string& targetPath) {
    return targetPath.size() >= kSclExtension.size() &&
           std::equal(kSclExtension.rbegin(), kSclExtension.rend(), targetPath.rbegin(),
                      [](char wanted, char found) {
                          return wanted == std::tolower(static_cast<unsigned char>(found));
                      });
}

PullTarget::PullTarget(std::string path, ExistingTarget existing)
    : path_(std::move(path)), scl_(NamesSclImage(path_)), file_(path_, existing),
      earlier_(scl_ ? EarlierPullLookup{NoEarlierPull{}} : FindEarlierPull(path_)) {}

void PullTarget::TakeCatalogue(const CatalogueReading& catalogue) {
    if (scl_) {
        if (const auto problem = SclCatalogueProblem(catalogue)) {
            throw SclNotMade(path_, problem->reason, file_.ReplacesAnImage());
        }
    }
    catalogue_ = catalogue;
}

std::optional<std::size_t> PullTarget::OffsetOf(SectorAddress address) const {
    if (!scl_) {
        return std::size_t(DiskSectorIndex(address.logicalTrack, address.sector - 1)) *
               kSectorSize;
    }
    if (!catalogue_) {
        return std::nullopt;
    }
    return SclOffsetOf(std::get<Catalogue>(*catalogue_), address);
}

std::vector<std::uint8_t> PullTarget::SclOf(const PulledDisk& disk) const {
    if (!catalogue_) {
        throw std::logic_error("an SCL image was committed before the disk's catalogue was read");
    }
    auto made = TrdToScl(*catalogue_, disk.bytes);
    if (const auto* problem = std::get_if<SclProblem>(&made)) {
        throw SclNotMade(path_, problem->reason, file_.ReplacesAnImage());
    }
    return std::move(std::get<std::vector<std::uint8_t>>(made));
}

PullTarget::Committed PullTarget::Commit(const PulledDisk& disk) {
    Committed committed;
    if (scl_) {
        file_.WriteAt(0, SclOf(disk));
        file_.Commit();
        return committed;
    }
    file_.WriteAt(0, disk.bytes);
    file_.Commit([&] {
        try {
            UpdateUnreadSidecar(path_, disk.bytes, disk.unreadable, disk.side1Conventions);
        } catch (const CopyFailure& failure) {
            committed.warnings.push_back(failure.what());
            committed.unreadListMissing = true;
        }
    });
    return committed;
}

/*
 * Decides from a target's name whether a pull makes an SCL image, and gathers the whole disk in
 * memory for one. CatalogueRead must come before OffsetOf and Commit can work: the first checks
 * the catalogue and keeps it, and OffsetOf gives no place for a sector until then. Commit converts
 * the catalogue and the gathered tracks with TrdToScl, writes the result at the start of the new
 * file, and puts it in place.
 */
#include "atomic_scl_writer.h"

#include "trd_file_messages.h"
#include "trd_to_scl.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

constexpr std::string_view kSclExtension = ".scl";

} // namespace

// Compares from the end and lowercases only the target's characters: "disk.SCL" and ".scl" match,
// while "scl" is too short to match.
bool NamesSclImage(const std::string& targetPath) {
    return targetPath.size() >= kSclExtension.size() &&
           std::equal(kSclExtension.rbegin(), kSclExtension.rend(), targetPath.rbegin(),
                      [](char wanted, char found) {
                          return wanted == std::tolower(static_cast<unsigned char>(found));
                      });
}

AtomicSclWriter::AtomicSclWriter(std::string targetPath, ExistingTarget existing)
    : file_(std::move(targetPath), existing) {}

void AtomicSclWriter::CatalogueRead(const CatalogueReading& catalogue) {
    if (const auto problem = SclCatalogueProblem(catalogue)) {
        throw SclNotMade(file_.TargetPath(), problem->reason, file_.ReplacesAnImage());
    }
    catalogue_ = catalogue;
}

std::optional<std::size_t> AtomicSclWriter::OffsetOf(SectorAddress address) const {
    // Before the catalogue is read, no sector has a place in an SCL image.
    if (!catalogue_)
        return std::nullopt;
    // Reached only after CatalogueRead accepted the reading, and so took it to hold a Catalogue.
    return SclOffsetOf(std::get<Catalogue>(*catalogue_), address);
}

void AtomicSclWriter::WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) {
    // Grows disk_ and never shrinks it: writing track 3 first makes it 4 * kTrackSize bytes long,
    // with tracks 0 to 2 zero until they are written.
    const std::size_t offset = std::size_t(logicalTrack) * kTrackSize;
    disk_.resize(std::max(disk_.size(), offset + kTrackSize));
    std::ranges::copy(data, disk_.begin() + std::ptrdiff_t(offset));
}

void AtomicSclWriter::Commit(const std::function<void()>& alongside) {
    if (!catalogue_) {
        throw std::logic_error("an SCL image was committed before the disk's catalogue was read");
    }
    const auto made = TrdToScl(*catalogue_, disk_);
    if (const auto* problem = std::get_if<SclProblem>(&made)) {
        throw SclNotMade(file_.TargetPath(), problem->reason, file_.ReplacesAnImage());
    }
    // The whole SCL is written from offset 0 only now; nothing reaches the file before Commit.
    file_.WriteAt(0, std::get<std::vector<std::uint8_t>>(made));
    file_.Commit(alongside);
}

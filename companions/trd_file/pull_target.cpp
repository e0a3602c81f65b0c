/*
 * Carries a pulled disk into its target: a .trd written whole, or an SCL built from the catalogue,
 * with the unread list beside a .trd and an SCP file when flux was read. TakeCatalogue must come
 * before an SCL's OffsetOf and Commit. Commit writes the image and prepares the flux outside the
 * lock, then places both inside ImageReplacement::Commit's callback. Only image failures throw;
 * the rest become warnings in Committed.
 */
#include "pull_target.h"

#include "read_regular_file.h"
#include "revolutions.h"
#include "scp_reader.h"
#include "scp_writer.h"
#include "trd_file_messages.h"
#include "trd_to_scl.h"
#include "write_whole.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <stdexcept>

namespace {

constexpr std::string_view kSclExtension = ".scl";

// What lies at the flux file's name before the commit: nothing, a flux file this program wrote
// (read, for a second pass to go on after), or another file, which is left alone (the user's
// own capture, say, or one that can't be read).
struct FluxAtName {
    bool taken = false;
    std::optional<ScpImage> ours{};
};

// A read failing with ENOENT leaves the name free, and any other failure counts as taken. Only an
// SCP whose footer names kScpApplication counts as ours.
FluxAtName FluxLyingAt(const std::string& path) {
    const auto bytes = ReadRegularFile(path, kLargestScpFile);
    if (!bytes) {
        return {errno != ENOENT};
    }
    auto read = ReadScp(*bytes);
    auto* image = std::get_if<ScpImage>(&read);
    if (image == nullptr || !image->file.footer ||
        image->file.footer->application != kScpApplication) {
        return {true};
    }
    return {true, std::move(*image)};
}

// The flux of a second pass goes on after what the earlier pull kept of the same disk, track by
// track.
ScpImage OnEarlierFlux(ScpImage earlier, const ScpImage& flux) {
    for (std::size_t track = 0; track < flux.tracks.size(); ++track) {
        if (!flux.tracks[track]) {
            continue;
        }
        auto& kept = earlier.tracks[track];
        if (kept) {
            // New revolutions are brought to the kept track's sample clock before being appended.
            // A track that only the new pass read is copied whole.
            AppendRevolutions(*kept, AtSampleClock(*flux.tracks[track], kept->ticksPerSecond));
        } else {
            kept = flux.tracks[track];
        }
    }
    earlier.flags = flux.flags;
    return earlier;
}

} // namespace

// "dir/disk.trd" gives "dir/disk.scp". ".hidden" has its dot at nameStart and gives ".hidden.scp".
// "a.b/disk" has its last dot before the name and gives "a.b/disk.scp".
std::string FluxFilePath(const std::string& imagePath) {
    const auto slash = imagePath.rfind('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = imagePath.rfind('.');
    // A leading dot is a hidden name's, not an extension.
    const bool extension = dot != std::string::npos && dot > nameStart;
    return (extension ? imagePath.substr(0, dot) : imagePath) + ".scp";
}

// Compares backwards from the end, lowering each byte through unsigned char so tolower stays
// defined. Both "DISK.SCL" and "a.Scl" match.
bool NamesSclImage(const std::string& targetPath) {
    return targetPath.size() >= kSclExtension.size() &&
           std::equal(kSclExtension.rbegin(), kSclExtension.rend(), targetPath.rbegin(),
                      [](char wanted, char found) {
                          return wanted == std::tolower(static_cast<unsigned char>(found));
                      });
}

// file_ is built, and so the target checked, before earlier_ calls FindEarlierPull. An SCL target
// never looks for an earlier pull.
PullTarget::PullTarget(std::string path, ExistingTarget existing)
    : path_(std::move(path)), scl_(NamesSclImage(path_)), existing_(existing),
      file_(path_, existing),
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
        // Sectors count from 1, hence sector - 1. A .trd keeps each sector at its disk index times
        // kSectorSize.
        return std::size_t(DiskSectorIndex(address.logicalTrack, address.sector - 1)) * kSectorSize;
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
    // A TrdToScl problem, such as a file past the disk's end, is thrown before any byte reaches
    // the new file.
    auto made = TrdToScl(*catalogue_, disk.bytes);
    if (const auto* problem = std::get_if<SclProblem>(&made)) {
        throw SclNotMade(path_, problem->reason, file_.ReplacesAnImage());
    }
    return std::move(std::get<std::vector<std::uint8_t>>(made));
}

std::unique_ptr<FileReplacement> PullTarget::PreparedFlux(const PulledDisk& disk,
                                                          Committed& committed) {
    if (!disk.flux) {
        return nullptr;
    }
    const std::string path = FluxFilePath(path_);
    // For an image whose name already ends in .scp, FluxFilePath returns the image's own path, so
    // the flux would overwrite the image.
    if (path == path_) {
        committed.warnings.push_back(FluxFileWouldBeTheImage(path));
        return nullptr;
    }
    FluxAtName there = FluxLyingAt(path);
    if (there.taken && !there.ours) {
        committed.warnings.push_back(FluxFileNotOurs(path));
        return nullptr;
    }
    // Only a second pass that finds our earlier flux appends to it. Otherwise the new flux is
    // written alone.
    const std::vector<std::uint8_t> bytes =
        disk.continuesEarlier && there.ours
            ? WriteScp(OnEarlierFlux(std::move(*there.ours), *disk.flux), std::time(nullptr))
            : WriteScp(*disk.flux, std::time(nullptr));
    auto file = std::make_unique<FileReplacement>();
    int error = file->Create(FolderOf(path), file_.Mode());
    if (error == 0) {
        error = WriteWholeAt(file->Descriptor(), 0, bytes);
    }
    if (error == 0) {
        error = file->Flush();
    }
    if (error != 0) {
        committed.warnings.push_back(FluxFileNotWritten(path, error));
        return nullptr;
    }
    committed.fluxBytes = bytes.size();
    return file;
}

void PullTarget::PlaceFlux(FileReplacement& flux, Committed& committed) {
    const std::string path = FluxFilePath(path_);
    const int error =
        existing_ == ExistingTarget::Keep ? flux.PutAtNewName(path) : flux.PutInPlaceOf(path);
    if (error != 0) {
        committed.warnings.push_back(error == EEXIST ? FluxFileNameTaken(path)
                                                     : FluxFileNotWritten(path, error));
        committed.fluxBytes.reset();
    }
}

// The flux, the slow part, is written and flushed before the image is put in place; both then
// go in place under one lock, with the list.
PullTarget::Committed PullTarget::Commit(const PulledDisk& disk) {
    Committed committed;
    if (scl_) {
        file_.WriteAt(0, SclOf(disk));
    } else {
        file_.WriteAt(0, disk.bytes);
    }
    const std::unique_ptr<FileReplacement> flux = PreparedFlux(disk, committed);
    // Runs under the commit lock after the image is in place. A sidecar failure only warns and
    // sets unreadListMissing, and the flux is still placed.
    file_.Commit([&] {
        if (!scl_) {
            try {
                UpdateUnreadSidecar(path_, disk.bytes, disk.unreadable, disk.side1Conventions);
            } catch (const CopyFailure& failure) {
                committed.warnings.push_back(failure.what());
                committed.unreadListMissing = true;
            }
        }
        if (flux) {
            PlaceFlux(*flux, committed);
        }
    });
    return committed;
}

#pragma once

#include "catalogue.h"
#include "earlier_pull.h"
#include "image_replacement.h"
#include "pulled_disk.h"
#include "sector_owner.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Whether a pull into this target makes an SCL image: a name ending in ".scl", in any case.
bool NamesSclImage(const std::string& targetPath);

// The flux file beside an image: its name with the extension ".scp" in place of the image's
// own (disk.trd gives disk.scp), beside the name given as the list of unreadable sectors is.
std::string FluxFilePath(const std::string& imagePath);

// The image file a pull puts the disk it read into, as the user named it: a .trd, or an SCL
// file of the disk's catalogued files when the name ends in ".scl". Opened before the disk is
// read, so that a target that can't take an image is refused at once (ImageReplacement), and
// holding what an earlier pull left at a .trd target: its image and the list of the sectors it
// could not read, for a second pass. Commit() puts the whole disk in place in one step: the new
// image in the target's place, beside a .trd the list rewritten to what stays unreadable or
// removed, and the flux a board read in a flux file beside it (FluxFilePath; a second pass adds
// its revolutions to the earlier pull's), while no other program commits into the same target
// (commit_lock.h). Until then the target is never touched; a target dropped without Commit()
// leaves everything as it was.
class PullTarget {
public:
    // Throws ImageFailure when the target can't take an image. The earlier image is read only
    // once the target has been checked.
    explicit PullTarget(std::string path, ExistingTarget existing = ExistingTarget::Replace);

    // Whether an image lay at the target before: a failure leaves that one as it was.
    bool ReplacesAnImage() const { return file_.ReplacesAnImage(); }
    // An SCL keeps the catalogued files only, not every sector of the disk, and no list of
    // unreadable sectors beside it, so no second pass continues it.
    bool KeepsOnlyFiles() const { return scl_; }
    const std::string& Path() const { return path_; }
    const EarlierPullLookup& Earlier() const { return earlier_; }

    // The disk's catalogue, as soon as track 0 has been read: an SCL can't keep a disk whose
    // catalogue can't be read, and throws ImageFailure here, before the rest is read.
    void TakeCatalogue(const CatalogueReading& catalogue);
    // Where the sector's bytes will sit in the image; none where an SCL keeps no file of it.
    std::optional<std::size_t> OffsetOf(SectorAddress address) const;

    // What came of a commit beside the image, which stands: a list of unreadable sectors that
    // could not be written is a warning, and the next pull then reads the whole disk; so is a
    // flux file that could not be written.
    struct Committed {
        std::vector<std::string> warnings{};
        bool unreadListMissing = false;
        std::optional<std::size_t> fluxBytes{}; // the flux file's size, when one was written
    };
    // Throws ImageFailure when the image can't be put in place (an SCL also when a file runs
    // past the end of the disk), and then leaves the target as it was.
    Committed Commit(const PulledDisk& disk);

private:
    std::vector<std::uint8_t> SclOf(const PulledDisk& disk) const;
    // The flux file, written beside the image but not yet in its place; none when there is no
    // flux, or it could not be written (a warning says why).
    std::unique_ptr<FileReplacement> PreparedFlux(const PulledDisk& disk, Committed& committed);
    void PlaceFlux(FileReplacement& flux, Committed& committed);

    std::string path_;
    bool scl_;
    ExistingTarget existing_;
    ImageReplacement file_;
    EarlierPullLookup earlier_;
    std::optional<CatalogueReading> catalogue_;
};

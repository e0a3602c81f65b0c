/*
 * Builds what a disk holds from track 0's catalogue reading, in two steps. The constructor, run as
 * soon as track 0 is read, keeps either the catalogue and its consistency warnings or the reason
 * it could not be read. OwnerOf then names each bad or mended sector while the pull goes on.
 * Finish fills the heading, listing, file rows and damage once the whole image is in.
 */
#include "disk_contents.h"

#include "catalogue_checks.h"
#include "catalogue_entry.h"
#include "disk_info_sector.h"
#include "sector_owner.h"

#include <variant>

DiskContents::DiskContents(const CatalogueReading& catalogue, const DiskGeometry& geometry)
    : geometry_(geometry) {
    // The reading holds either a Catalogue or a CatalogueUnreadable with its reason.
    if (const auto* read = std::get_if<Catalogue>(&catalogue)) {
        catalogue_ = *read;
        const auto warnings = CheckConsistency(*catalogue_, geometry_);
        // Whether track 0 is a catalogue at all is decided from the warnings alone; the warnings
        // are kept as text either way.
        notACatalogue_ = FindsNoCatalogue(warnings);
        for (const CatalogueWarning& warning : warnings) {
            warnings_.push_back(warning.text);
        }
    } else {
        problem_ = std::get<CatalogueUnreadable>(catalogue).reason;
    }
}

std::string DiskContents::OwnerOf(TrackPosition track, int sector) const {
    const SectorAddress address{LogicalTrack(track, geometry_), sector};
    // When track 0 is not a catalogue, no sector has an owner.
    if (notACatalogue_) {
        return "";
    }
    // Without the catalogue only its own place is known: track 0, sectors 1..9.
    const bool known = catalogue_ || (address.logicalTrack == 0 && sector <= kInfoSectorNumber);
    return known ? SectorOwnerText(OwnerOfSector(catalogue_.value_or(Catalogue{}), address)) : "";
}

std::string DiskContents::Label() const {
    return catalogue_ && catalogue_->info ? LabelText(catalogue_->info->label) : "";
}

void DiskContents::Finish(std::span<const std::uint8_t> image,
                          std::span<const SectorAddress> unreadable) {
    // Without a usable catalogue, the heading, listing, files and damage all stay empty.
    if (!catalogue_ || notACatalogue_) {
        return;
    }
    heading_ = CatalogueHeading(*catalogue_);
    listing_ = CatalogueLines(*catalogue_, image);
    files_ = CatalogueRows(*catalogue_, image);
    // Damage is assessed only when some sector could not be read, so a whole disk has empty damage
    // text and names.
    if (!unreadable.empty()) {
        const DamageReport report = AssessDamage(*catalogue_, unreadable);
        damage_ = DamageLines(report);
        for (const DamagedFile& damaged : report.damaged) {
            damagedNames_.push_back(ShownName(damaged.file));
        }
    }
}

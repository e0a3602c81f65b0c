#pragma once

#include "catalogue.h"
#include "catalogue_lines.h"
#include "damage_report.h"
#include "track_layout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a disk holds by its catalogue, and what the sectors that could not be read cost: the
// pull's summary and the progress window show it. Made from track 0's catalogue as soon as
// track 0 is read, so every bad sector is named by what it held.
class DiskContents {
public:
    DiskContents() = default;
    DiskContents(const CatalogueReading& catalogue, const DiskGeometry& geometry);

    bool CatalogueRead() const { return catalogue_.has_value(); }
    // Why the catalogue could not be read; empty when it could.
    const std::string& CatalogueProblem() const { return problem_; }
    // Track 0 was read, but what it holds is no TR-DOS catalogue (CheckConsistency's one
    // verdict, the only warning): it names no files, no sector's owner, no damage.
    bool NotACatalogue() const { return notACatalogue_; }

    // What the sector held: "файл GAME.B (сектор 3 из 12)", "каталог", ...; without a
    // catalogue only the catalogue's and the info sector's own places are named, and nothing
    // where track 0 is not a catalogue.
    std::string OwnerOf(TrackPosition track, int sector) const;

    // The files and the damage, once the whole disk is read (image holds it in .trd order, for
    // the autostart lines kept in BASIC files).
    void Finish(std::span<const std::uint8_t> image, std::span<const SectorAddress> unreadable);

    // The disk's label as the user reads it, empty without the info sector; the files, deleted
    // ones not counted, none without a catalogue.
    std::string Label() const;
    int FileCount() const { return catalogue_ && !notACatalogue_ ? catalogue_->Files() : 0; }

    const std::string& Heading() const { return heading_; }
    const std::vector<std::string>& Listing() const { return listing_; }
    const std::vector<CatalogueRow>& Files() const { return files_; }
    const std::vector<std::string>& DamageText() const { return damage_; }
    const std::vector<std::string>& DamagedNames() const { return damagedNames_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    std::optional<Catalogue> catalogue_;
    std::string problem_;
    bool notACatalogue_ = false;
    DiskGeometry geometry_;
    std::string heading_;
    std::vector<std::string> listing_;
    std::vector<CatalogueRow> files_;
    std::vector<std::string> damage_;
    std::vector<std::string> damagedNames_;
    std::vector<std::string> warnings_;
};

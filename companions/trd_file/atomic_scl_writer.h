#pragma once

#include "image_replacement.h"
#include "image_writer.h"

#include <optional>
#include <string>
#include <vector>

// Whether a pull into this target makes an SCL image: a name ending in ".scl", in any case.
bool NamesSclImage(const std::string& targetPath);

// Keeps the tracks of the disk as they are read, and in Commit() writes an SCL file of the
// files of its catalogue (TrdToScl) into its new file (image_replacement.h), which then takes
// the target's place. An SCL keeps nothing but whole catalogued files, so a disk whose
// catalogue can't be read is refused as soon as track 0 is, and one with a file past the end
// of the disk at Commit(); both throw ImageFailure with the hint to save the disk as .trd.
class AtomicSclWriter final : public ImageWriter {
public:
    // Throws ImageFailure when the target can't take an image (ImageReplacement).
    explicit AtomicSclWriter(std::string targetPath,
                             ExistingTarget existing = ExistingTarget::Replace);

    void CatalogueRead(const CatalogueReading& catalogue) override;
    bool KeepsOnlyFiles() const override { return true; }
    bool ReplacesAnImage() const override { return file_.ReplacesAnImage(); }
    std::optional<std::size_t> OffsetOf(SectorAddress address) const override;
    void WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) override;
    void Commit(const std::function<void()>& alongside) override;

private:
    ImageReplacement file_;
    std::optional<CatalogueReading> catalogue_;
    std::vector<std::uint8_t> disk_; // in .trd order
};

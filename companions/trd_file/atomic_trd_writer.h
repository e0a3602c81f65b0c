#pragma once

#include "image_replacement.h"
#include "image_writer.h"

#include <string>

// Writes a .trd image track by track into its new file (image_replacement.h), which takes the
// target's place in Commit().
class AtomicTrdWriter final : public ImageWriter {
public:
    // Throws ImageFailure when the target can't take an image (ImageReplacement).
    explicit AtomicTrdWriter(std::string targetPath,
                             ExistingTarget existing = ExistingTarget::Replace);

    bool ReplacesAnImage() const override { return file_.ReplacesAnImage(); }
    std::optional<std::size_t> OffsetOf(SectorAddress address) const override;
    void WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) override;
    void Commit(const std::function<void()>& alongside) override;

private:
    ImageReplacement file_;
};

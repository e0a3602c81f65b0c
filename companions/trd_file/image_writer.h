#pragma once

#include "catalogue.h"
#include "sector_owner.h"
#include "trdos_geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Where a pull puts the disk it reads: a .trd file (AtomicTrdWriter) or an SCL file
// (AtomicSclWriter). Until Commit() the target the user named is never touched.
class ImageWriter {
public:
    virtual ~ImageWriter() = default;

    // The disk's catalogue, told as soon as track 0 has been read: a writer that can't keep
    // this disk throws ImageFailure here, before the rest of the disk is read.
    virtual void CatalogueRead(const CatalogueReading& /*catalogue*/) {}
    // Whether an image lay at the target before: a failure leaves that one as it was.
    virtual bool ReplacesAnImage() const = 0;
    // An SCL keeps the catalogued files only, not every sector of the disk.
    virtual bool KeepsOnlyFiles() const { return false; }
    // Where the sector's bytes sit in the image made; none when the image doesn't keep it.
    virtual std::optional<std::size_t> OffsetOf(SectorAddress address) const = 0;
    virtual void WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) = 0;
    // Puts the new image in the target's place, then runs `alongside` (the list that goes with
    // it) before any other program may commit into the same target; throws ImageFailure when
    // the image can't be put in place.
    virtual void Commit(const std::function<void()>& alongside) = 0;
};

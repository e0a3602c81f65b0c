/*
 * Writes each track straight into the new file at its .trd offset, and Commit puts that file in
 * the target's place. OffsetOf gives any sector's byte offset within the image.
 */
#include "atomic_trd_writer.h"

AtomicTrdWriter::AtomicTrdWriter(std::string targetPath, ExistingTarget existing)
    : file_(std::move(targetPath), existing) {}

std::optional<std::size_t> AtomicTrdWriter::OffsetOf(SectorAddress address) const {
    // Sectors are numbered from 1, so sector 1 of a track sits at that track's first sector index.
    return std::size_t(DiskSectorIndex(address.logicalTrack, address.sector - 1)) * kSectorSize;
}

void AtomicTrdWriter::WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) {
    file_.WriteAt(std::size_t(logicalTrack) * kTrackSize, data);
}

void AtomicTrdWriter::Commit(const std::function<void()>& alongside) {
    file_.Commit(alongside);
}

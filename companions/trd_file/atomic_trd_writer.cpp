#include "atomic_trd_writer.h"

AtomicTrdWriter::AtomicTrdWriter(std::string targetPath) : file_(std::move(targetPath)) {}

void AtomicTrdWriter::WriteTrack(int logicalTrack, std::span<const std::uint8_t, kTrackSize> data) {
    file_.WriteAt(std::size_t(logicalTrack) * kTrackSize, data);
}

void AtomicTrdWriter::Commit() { file_.Commit(); }

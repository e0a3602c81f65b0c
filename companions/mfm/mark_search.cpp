/*
 * Scans the cells one at a time, keeping the last 48 in a shift register. Wherever three whole
 * sync patterns end there and the next byte is a mark that this sync may lead, it records a mark.
 * ByteAt reads a byte's data cells for this search and for the decoder.
 */
#include "mark_search.h"

#include "sector_record.h"

namespace {

// 48 cells: three sync bytes of 16 cells each.
constexpr std::uint64_t kSyncCellsMask = (1ull << 48) - 1;

constexpr std::uint64_t Tripled(std::uint16_t sync) {
    return std::uint64_t(sync) << 32 | std::uint64_t(sync) << 16 | sync;
}

bool FollowsA1(std::uint8_t mark) {
    return mark == kIdMark || mark == kDataMark || mark == kDeletedDataMark;
}

} // namespace

std::uint8_t ByteAt(const MfmCells& cells, std::size_t cell) {
    std::uint8_t byte = 0;
    for (std::size_t bit = 0; bit < 8; ++bit)
        byte = std::uint8_t(byte << 1 | cells.bits[cell + 2 * bit + 1]);
    return byte;
}

std::vector<FoundMark> FindMarks(const MfmCells& cells) {
    std::vector<FoundMark> marks;
    std::uint64_t recent = 0;
    const std::size_t count = cells.bits.size();
    // Stops 16 cells short of the end, so that ByteAt reading the mark byte from cell + 1 stays
    // inside the cells.
    for (std::size_t cell = 0; cell + kCellsPerByte < count; ++cell) {
        recent = (recent << 1 | cells.bits[cell]) & kSyncCellsMask;
        const bool a1 = recent == Tripled(kA1Sync);
        if (!a1 && recent != Tripled(kC2Sync))
            continue;
        const std::uint8_t mark = ByteAt(cells, cell + 1);
        if (a1 ? FollowsA1(mark) : mark == kIndexMark)
            marks.push_back({cell + 1 - kSyncBytes * kCellsPerByte, mark});
    }
    return marks;
}

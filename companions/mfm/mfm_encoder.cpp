/*
 * Builds one revolution of flux from sector records. It derives the cell count and the
 * revolution's ticks from the duration and rates, and refuses a layout whose bytes exceed the
 * whole bytes a revolution holds. Otherwise it writes gaps, syncs and records as cells through
 * MfmCellWriter, pads to the exact cell count, and turns each 1 cell into an interval ending at
 * that cell's centre tick. It keeps the clock continuous across the index by clearing the first
 * cell when the last one is a transition.
 */
#include "mfm_encoder.h"

#include "crc16_ccitt.h"
#include "mfm_cell_writer.h"
#include "mfm_messages.h"

#include <array>

namespace {

constexpr std::size_t kMarkBytes = kSyncBytes + 1;
constexpr std::size_t kIdBodyBytes = 4;
constexpr std::size_t kCrcBytes = 2;

// Has to count every byte that TrackCells writes before its padding, or the room check would pass
// a track that overruns the revolution.
std::size_t BytesNeeded(const std::vector<MfmSectorRecord>& records, const MfmTrackLayout& layout) {
    const std::size_t zeros = std::size_t(layout.syncZeros);
    std::size_t bytes = std::size_t(layout.gapAfterIndex);
    if (layout.indexMark)
        bytes += zeros + kMarkBytes + std::size_t(layout.gapAfterIndexMark);
    for (const MfmSectorRecord& record : records)
        bytes += zeros + kMarkBytes + kIdBodyBytes + kCrcBytes + std::size_t(layout.gapAfterId) +
                 zeros + kMarkBytes + record.data.size() + kCrcBytes +
                 std::size_t(layout.gapAfterData);
    return bytes;
}

void Record(MfmCellWriter& writer, const MfmTrackLayout& layout, std::uint8_t mark,
            std::span<const std::uint8_t> body) {
    // The zeros and syncs are written as cells only; RecordCrc adds the three A1s and the mark
    // itself.
    writer.Repeat(0x00, layout.syncZeros);
    for (int sync = 0; sync < kSyncBytes; ++sync)
        writer.Sync(kA1Sync);
    const std::uint16_t crc = RecordCrc(mark, body);
    writer.Byte(mark);
    writer.Bytes(body);
    writer.Byte(std::uint8_t(crc >> 8));
    writer.Byte(std::uint8_t(crc));
}

std::vector<std::uint8_t> TrackCells(const std::vector<MfmSectorRecord>& records,
                                     const MfmTrackLayout& layout, std::size_t cellCount) {
    std::vector<std::uint8_t> cells;
    cells.reserve(cellCount);
    MfmCellWriter writer(cells);
    writer.Repeat(layout.gapByte, layout.gapAfterIndex);
    if (layout.indexMark) {
        writer.Repeat(0x00, layout.syncZeros);
        for (int sync = 0; sync < kSyncBytes; ++sync)
            writer.Sync(kC2Sync);
        writer.Byte(kIndexMark);
        writer.Repeat(layout.gapByte, layout.gapAfterIndexMark);
    }
    for (const MfmSectorRecord& record : records) {
        const std::array<std::uint8_t, kIdBodyBytes> id{record.id.cylinder, record.id.head,
                                                        record.id.sector, record.id.sizeCode};
        Record(writer, layout, kIdMark, id);
        writer.Repeat(layout.gapByte, layout.gapAfterId);
        Record(writer, layout, record.mark == DataMark::Deleted ? kDeletedDataMark : kDataMark,
               record.data);
        writer.Repeat(layout.gapByte, layout.gapAfterData);
    }
    // Pads with whole gap bytes, then with the first cells of one more gap byte, so the cells end
    // exactly at cellCount. Example: 100000 cells is 6250 whole bytes, leaving 0 cells for PartOf.
    writer.Repeat(layout.gapByte, int((cellCount - cells.size()) / kCellsPerByte));
    writer.PartOf(layout.gapByte, int(cellCount - cells.size()));
    // The revolution's first clock follows its last cell, as the disk turns on past the index.
    if (!cells.empty() && cells.back() != 0)
        cells.front() = 0;
    return cells;
}

// Cell k's centre: (k + 1/2) cells from the index, rounded to the nearest tick.
std::uint64_t CentreTick(std::size_t cell, const MfmRecording& recording) {
    // The divisor is four times the data rate, because a bit is two cells and the half cell
    // doubles it again. Example: cell 0 at 250000 bit/s and 72 MHz gives (72000000 + 500000) /
    // 1000000 = 72 ticks, the middle of a 144-tick cell.
    const std::uint64_t quarterCells = 4ull * recording.dataBitsPerSecond;
    return ((2 * cell + 1) * std::uint64_t(recording.ticksPerSecond) + quarterCells / 2) /
           quarterCells;
}

TrackFlux FluxOf(const std::vector<std::uint8_t>& cells, const MfmRecording& recording,
                 std::uint64_t revolutionTicks) {
    TrackFlux flux{recording.ticksPerSecond, {}, {0, revolutionTicks}, revolutionTicks};
    std::uint64_t last = 0;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (cells[cell] == 0)
            continue;
        const std::uint64_t tick = CentreTick(cell, recording);
        // Each interval runs from the previous transition; the first one runs from the index at
        // tick 0.
        flux.intervals.push_back(std::uint32_t(tick - last));
        last = tick;
    }
    return flux;
}

} // namespace

std::variant<TrackFlux, MfmTrackTooLong> EncodeMfm(const std::vector<MfmSectorRecord>& records,
                                                   const MfmTrackLayout& layout,
                                                   const MfmRecording& recording) {
    const std::uint64_t nanoseconds = std::uint64_t(recording.revolution.count());
    // Truncated to whole cells: 200 ms at 250000 bit/s gives 100000 cells.
    const std::size_t cellCount =
        std::size_t(nanoseconds * 2 * recording.dataBitsPerSecond / 1'000'000'000);
    // Rounded to the nearest tick: 200 ms at 72 MHz gives 14400000 ticks.
    const std::uint64_t revolutionTicks =
        (nanoseconds * recording.ticksPerSecond + 500'000'000) / 1'000'000'000;
    const std::size_t needed = BytesNeeded(records, layout);
    const std::size_t room = cellCount / kCellsPerByte;
    // Room counts only whole bytes; a partial byte at the end gets filled but is not room.
    if (needed > room)
        return MfmTrackTooLong{needed, room, TrackTooLongText(needed, room)};
    return FluxOf(TrackCells(records, layout, cellCount), recording, revolutionTicks);
}

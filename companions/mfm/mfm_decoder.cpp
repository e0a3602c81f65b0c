/*
 * Decodes a capture by recovering cells once for the whole stream, finding every mark, and then
 * walking the marks in order. Index marks are recorded with their revolution. Each ID mark whose
 * body and CRC fit in the capture becomes a sighting, and the next mark is read into it when it is
 * a data mark close enough, with clock slips undone. A mark's tick is the first transition at or
 * after its first sync cell, and its revolution is where that tick falls among the indexes.
 */
#include "mfm_decoder.h"

#include "clock_recovery.h"
#include "clock_slips.h"
#include "crc16_ccitt.h"
#include "mark_search.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Room from the end of an ID's CRC to the data's first sync: 1000 cells, 62 whole bytes.
constexpr std::size_t kDataWindowCells = 1000;
constexpr std::size_t kBodyAt = (kSyncBytes + 1) * kCellsPerByte; // after the syncs and mark
constexpr std::size_t kIdBytes = 4;
constexpr std::size_t kCrcBytes = 2;
// Cells from an ID's first sync to the end of its CRC: 4 bytes of syncs and mark plus 6 bytes of
// body and CRC, 160 cells.
constexpr std::size_t kIdEnd = kBodyAt + (kIdBytes + kCrcBytes) * kCellsPerByte;

std::vector<std::uint8_t> BytesAt(const MfmCells& cells, std::size_t cell, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t byte = 0; byte < count; ++byte)
        bytes[byte] = ByteAt(cells, cell + byte * kCellsPerByte);
    return bytes;
}

std::uint16_t StoredCrc(std::span<const std::uint8_t> two) {
    return std::uint16_t(two[0] << 8 | two[1]);
}

// The first transition from `cell` on.
std::uint64_t TickOfCell(const MfmCells& cells, std::size_t cell) {
    const auto at = std::lower_bound(cells.transitionCells.begin(), cells.transitionCells.end(),
                                     std::uint32_t(cell));
    const auto index = std::size_t(at - cells.transitionCells.begin());
    // A cell after the last transition takes the last transition's tick.
    return index < cells.transitionTicks.size() ? cells.transitionTicks[index]
                                                : cells.transitionTicks.back();
}

int RevolutionAt(const TrackFlux& flux, std::uint64_t tick) {
    // upper_bound puts a tick that equals an index into the revolution that index begins. Example:
    // with indexes 0 and 100, tick 50 gives 0 and tick 100 gives 1. A tick before the first index
    // gives -1.
    return int(std::upper_bound(flux.indexes.begin(), flux.indexes.end(), tick) -
               flux.indexes.begin()) -
           1;
}

// How far the decision of the data bit in `cell` was from going the other way: its own
// transition off centre, or a neighbour's leaning towards it. Cells without a transition have
// phase 0, so no bit needs looking at.
std::uint8_t Margin(const MfmCells& cells, std::size_t cell) {
    // Data cells are odd, so cell - 1 always exists.
    const int here = std::abs(int(cells.phases[cell]));
    // The cell before leans towards this one when it is late (positive phase), and the cell after
    // when it is early (negative).
    const int before = std::max(0, int(cells.phases[cell - 1]));
    const int after =
        cell + 1 < cells.phases.size() ? std::max(0, -int(cells.phases[cell + 1])) : 0;
    // The margin runs 0..128. Example: own phase 20, the one before at 60, the one after at -10
    // give max 60 and margin 68.
    return std::uint8_t(128 - std::min(std::max({here, before, after}), 128));
}

SectorSighting ReadId(const TrackFlux& flux, const MfmCells& cells, std::size_t syncCell) {
    const auto body = BytesAt(cells, syncCell + kBodyAt, kIdBytes + kCrcBytes);
    // The ID's CRC is checked over its syncs, mark and four bytes through RecordCrc; the data
    // fields stay as the struct sets them until ReadData fills them.
    SectorSighting sighting{.id = {body[0], body[1], body[2], body[3]},
                            .idCrcGood = RecordCrc(kIdMark, std::span(body).first(kIdBytes)) ==
                                         StoredCrc(std::span(body).subspan(kIdBytes)),
                            .idTicks = TickOfCell(cells, syncCell)};
    sighting.revolution = RevolutionAt(flux, sighting.idTicks);
    return sighting;
}

void ReadData(const MfmCells& cells, const FoundMark& mark, SectorSighting& sighting) {
    sighting.dataMark = mark.mark == kDataMark ? DataMark::Normal : DataMark::Deleted;
    sighting.dataTicks = TickOfCell(cells, mark.syncCell);
    const std::size_t body = mark.syncCell + kBodyAt;
    const std::size_t size = std::size_t(SectorBytes(sighting.id.sizeCode));
    const std::size_t fieldCells = (size + kCrcBytes) * kCellsPerByte;
    // Slips are sought only in this field's cells, from its first data byte through its CRC.
    const std::vector<ClockSlip> slips = FindClockSlips(cells, body, body + fieldCells);
    // Each bit from the cell the disk holds it in, the clock's slips undone; its byte is there
    // when its last cell is.
    sighting.data.reserve(size + kCrcBytes);
    sighting.bitMargins.reserve(fieldCells / 2);
    for (std::size_t bit = 0; 2 * bit < fieldCells; ++bit) {
        // body + 2 * bit + 1 is where the bit's data cell lies on the disk; CellAsCounted gives
        // the cell the clock made of it.
        const CountedCell at = CellAsCounted(slips, body + 2 * bit + 1);
        // The field ends where a bit falls past the capture.
        if (at.cell >= cells.bits.size())
            break;
        if (bit % 8 == 0)
            sighting.data.push_back(0);
        sighting.data.back() = std::uint8_t(sighting.data.back() << 1 | cells.bits[at.cell]);
        // A bit taken from inside a slip's stretch gets margin 0, since its cell is uncertain.
        sighting.bitMargins.push_back(at.inSlip ? 0 : Margin(cells, at.cell));
    }
    const std::size_t present = sighting.bitMargins.size() / 8;
    // Only whole bytes are kept; a trailing partial byte is dropped along with its margins.
    // Example: 2060 bits read keep 257 bytes and 2056 margins.
    sighting.data.resize(present);
    sighting.bitMargins.resize(present * 8);
    // The CRC is judged only when every data and CRC byte is present; otherwise recordedCrc and
    // dataCrcGood are not set here.
    if (present == size + kCrcBytes) {
        sighting.recordedCrc = StoredCrc(std::span(sighting.data).subspan(size));
        sighting.dataCrcGood =
            RecordCrc(mark.mark, std::span(sighting.data).first(size)) == sighting.recordedCrc;
    }
    // data keeps only the sector's bytes. The stored CRC lives in recordedCrc, while bitMargins
    // still covers it when whole, which is how HeldBits tells a whole field.
    sighting.data.resize(std::min(present, size));
}

bool OwnsData(const FoundMark& id, const FoundMark& next) {
    const std::size_t idEnd = id.syncCell + kIdEnd;
    // The order of the checks matters: the sync must start at or after the ID's end before the
    // unsigned difference is taken, or it would wrap.
    return (next.mark == kDataMark || next.mark == kDeletedDataMark) && next.syncCell >= idEnd &&
           next.syncCell - idEnd <= kDataWindowCells;
}

} // namespace

MfmTrackReading DecodeMfm(const TrackFlux& flux, std::uint32_t dataBitsPerSecond) {
    const MfmCells cells = RecoverCells(flux, dataBitsPerSecond);
    const std::vector<FoundMark> marks = FindMarks(cells);
    MfmTrackReading reading;
    for (std::size_t index = 0; index < marks.size(); ++index) {
        const FoundMark& mark = marks[index];
        if (mark.mark == kIndexMark) {
            const std::uint64_t ticks = TickOfCell(cells, mark.syncCell);
            reading.indexMarks.push_back({RevolutionAt(flux, ticks), ticks});
            continue;
        }
        // An ID whose 160 cells run past the end of the capture is dropped.
        if (mark.mark != kIdMark || mark.syncCell + kIdEnd > cells.bits.size())
            continue;
        SectorSighting sighting = ReadId(flux, cells, mark.syncCell);
        // Only the mark right after the ID can be its data; when that mark is another ID or lies
        // too far away, the sighting has no data.
        if (index + 1 < marks.size() && OwnsData(mark, marks[index + 1]))
            ReadData(cells, marks[index + 1], sighting);
        reading.sectors.push_back(std::move(sighting));
    }
    return reading;
}

/*
 * Packs a track-reading choice into the floppy_struct that FDSETPRM takes, and maps what a disk's
 * sector headers show onto such choices. LayoutFor, DoubleStepFor and DriverInterleave return
 * nullopt when no geometry can reach what was found. TrackOffset and FormatHead give the device
 * offset and head byte under the same head layout that BuildGeometry set.
 */
#include "block_geometry.h"

namespace {

// With kTrackSize at 4096 this is 8 driver blocks per track.
constexpr unsigned kBlocksPerTrack = kTrackSize / 512;
constexpr unsigned char kSizeCode256 = 0x38; // FD_SIZECODE: ((0x38 >> 3) + 2) % 8 = 1
constexpr unsigned char kSizeCode512 = 0x00; // ((0 >> 3) + 2) % 8 = 2
constexpr unsigned char kPcReadWriteGap = 0x1B;
constexpr unsigned char kReadWriteGap = 0x20;
constexpr unsigned char kTwoToOneFormatGap = 0x21; // the driver interleaves 2:1 below 0x22
constexpr unsigned char kOneToOneFormatGap = 0x22;

unsigned Heads(HeadLayout heads) { return heads == HeadLayout::TwoHeads ? 2 : 1; }

} // namespace

int AddressableCylinders(const GeometryChoice& choice) {
    // An 80-track drive double stepping addresses 40 cylinders, each on every second physical
    // track.
    return choice.doubleStep ? choice.driveTracks >> 1 : choice.driveTracks;
}

floppy_struct BuildGeometry(const GeometryChoice& choice) {
    floppy_struct geometry{};
    geometry.track = unsigned(AddressableCylinders(choice));
    geometry.head = Heads(choice.heads);
    geometry.sect = kBlocksPerTrack;
    // Size counts 512-byte blocks: 80 cylinders, 2 heads and 8 blocks give 1280.
    geometry.size = geometry.track * geometry.head * geometry.sect;
    geometry.stretch = (choice.doubleStep ? FD_STRETCH : 0) |
                       (choice.heads == HeadLayout::OneHeadSwapped ? FD_SWAPSIDES : 0);
    geometry.gap = kReadWriteGap;
    // The 256-byte size code shares the rate byte with the controller's rate code from
    // PcControllerRateCode.
    geometry.rate = static_cast<unsigned char>(kSizeCode256 | PcControllerRateCode(choice.rate));
    geometry.fmt_gap = choice.interleave == Interleave::TwoToOne ? kTwoToOneFormatGap
                                                                 : kOneToOneFormatGap;
    return geometry;
}

floppy_struct PcSectorGeometry(DataRate rate, int sectors, int driveTracks) {
    floppy_struct geometry{};
    geometry.track = unsigned(driveTracks);
    geometry.head = 1;
    geometry.sect = unsigned(sectors); // 512-byte sectors are the driver's own blocks
    geometry.size = geometry.track * geometry.head * geometry.sect;
    geometry.gap = kPcReadWriteGap;
    geometry.rate = static_cast<unsigned char>(kSizeCode512 | PcControllerRateCode(rate));
    geometry.fmt_gap = kTwoToOneFormatGap;
    return geometry;
}

off_t TrackOffset(HeadLayout heads, int idCylinder, int side) {
    // A two-head geometry puts both sides of a cylinder one after the other, so cylinder 3 side 1
    // is track 7 at offset 28672; a one-head layout holds one side per cylinder, so cylinder 3
    // starts at 12288.
    const int track = heads == HeadLayout::TwoHeads ? idCylinder * 2 + side : idCylinder;
    return off_t(track) * kTrackSize;
}

unsigned FormatHead(HeadLayout heads, int side) {
    return heads == HeadLayout::TwoHeads ? unsigned(side) : 0;
}

std::optional<HeadLayout> LayoutFor(int side, int idHead, std::optional<HeadLayout> current) {
    if (side == 0 && idHead == 0) {
        return current == HeadLayout::TwoHeads ? HeadLayout::TwoHeads : HeadLayout::OneHead;
    }
    if (side == 1 && idHead == 0) {
        return HeadLayout::OneHeadSwapped;
    }
    if (side == 1 && idHead == 1) {
        return HeadLayout::TwoHeads;
    }
    return std::nullopt;
}

std::optional<bool> DoubleStepFor(const TrackAddress& address) {
    // Tested before doubling, so cylinder 0, where both tests hold, reads as single stepping.
    if (address.physicalCylinder == address.idCylinder) {
        return false;
    }
    if (address.physicalCylinder == 2 * address.idCylinder) {
        return true;
    }
    return std::nullopt;
}

std::optional<Interleave> DriverInterleave(std::span<const SectorId> headers) {
    // Only a full track of headers can match an order the driver formats.
    if (headers.size() != std::size_t(kSectorsPerTrack)) {
        return std::nullopt;
    }
    for (Interleave interleave : {Interleave::TwoToOne, Interleave::OneToOne}) {
        const auto order = PhysicalSectorOrder(interleave);
        bool same = true;
        for (std::size_t slot = 0; slot < headers.size(); ++slot) {
            // Every slot must carry the first header's cylinder and head with the sector number
            // that this interleave's order puts there.
            same = same && headers[slot] == SectorId{headers[0].cylinder, headers[0].head,
                                                     order[slot]};
        }
        if (same) {
            return interleave;
        }
    }
    return std::nullopt;
}

bool SameGeometry(const floppy_struct& a, const floppy_struct& b) {
    return a.size == b.size && a.sect == b.sect && a.head == b.head && a.track == b.track &&
           a.stretch == b.stretch && a.gap == b.gap && a.rate == b.rate && a.spec1 == b.spec1 &&
           a.fmt_gap == b.fmt_gap;
}

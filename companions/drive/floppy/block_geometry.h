#pragma once

#include "data_rate.h"
#include "drive.h"
#include "track_layout.h"

#include <linux/fd.h>

#include <optional>
#include <span>
#include <sys/types.h>

// How the floppy driver's block interface can reach a track. The command's head byte is the
// geometry's logical head, and FD_SWAPSIDES swaps only the physical head, so:
enum class HeadLayout {
    OneHead,        // one-head geometry: physical side 0, head byte 0
    OneHeadSwapped, // one-head geometry with FD_SWAPSIDES: physical side 1, head byte 0 (TR-DOS)
    TwoHeads,       // the ordinary two-head geometry: head byte = side (PC)
};

// Everything FDSETPRM is told. Two tracks with equal choices share one geometry.
struct GeometryChoice {
    DataRate rate = DataRate::Kbps250;
    HeadLayout heads = HeadLayout::OneHead;
    bool doubleStep = false; // a 40-track disk in an 80-track drive
    Interleave interleave = Interleave::TwoToOne;
    int driveTracks = 80; // what FDGETDRVPRM says the drive can step to
    bool operator==(const GeometryChoice&) const = default;
};

// 16 sectors of 256 bytes as the driver counts them: 8 blocks of 512 bytes per track, the
// size code in the rate byte, the controller's data-rate code, and a format gap that makes
// FDFMTTRK lay the sectors out 2:1 (below 0x22) or 1:1.
floppy_struct BuildGeometry(const GeometryChoice& choice);

// A one-head geometry for reading the 512-byte sectors of a PC disk's track (numbered from
// 1, at most `sectors` of them), to tell what a disk without TR-DOS headers is.
floppy_struct PcSectorGeometry(DataRate rate, int sectors, int driveTracks);

// Every field FDSETPRM takes and FDGETPRM gives back, the name pointer aside.
bool SameGeometry(const floppy_struct& a, const floppy_struct& b);

// The cylinders a geometry can address: FDSETPRM takes no more than the drive's tracks,
// halved when double stepping.
int AddressableCylinders(const GeometryChoice& choice);

// Where the 4096 bytes of a track start on the device under a geometry.
off_t TrackOffset(HeadLayout heads, int idCylinder, int side);

// The head FDFMTTRK is told: the geometry's logical head, which is 0 for a one-head geometry.
unsigned FormatHead(HeadLayout heads, int side);

// The layout that reads this side with this head byte, or none when no geometry can: side 0
// with head byte 1 is not a disk TR-DOS or a PC makes. Side 0 goes through the two-head
// geometry when that one is already set, so a PC-convention disk keeps a single geometry.
std::optional<HeadLayout> LayoutFor(int side, int idHead, std::optional<HeadLayout> current);

// Double stepping when the physical cylinder is twice the ID's; none when it equals the ID's;
// no geometry for anything else.
std::optional<bool> DoubleStepFor(const TrackAddress& address);

// FDFMTTRK lays the sectors out itself and takes only the interleave (through the format
// gap): the headers it can make are one cylinder and head byte, numbered 1..16 in the 2:1 or
// the 1:1 order. None for anything else.
std::optional<Interleave> DriverInterleave(std::span<const SectorId> headers);

/*
 * Checks that the floppy geometry handed to the driver fits each disk layout. Table rows go
 * through HeadByte, LayoutFor and BuildGeometry, and each field of the resulting floppy_struct is
 * compared, including through the driver's own size macros. Separate tests fix three rules: how
 * LayoutFor picks a head layout from side, head byte and the current layout; how DoubleStepFor
 * decides from cylinder bytes; and that DriverInterleave accepts only a full, single-head sector
 * order produced by PhysicalSectorOrder.
 */
#include "block_geometry.h"

#include "head_convention.h"
#include "named_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The common case is side 0 of an 80-track TR-DOS disk at 250 kbit/s in a 3.5" drive; a row
// names what differs.
struct GeometryRow {
    const char* name;
    HeadConvention convention = HeadConvention::TrDos;
    int side = 0;
    bool doubleStep = false;
    DataRate rate = DataRate::Kbps250;
    int driveTracks = 83;
    // what FDSETPRM is given, and where cylinder 5 of that side starts
    unsigned size = 664, head = 1, track = 83, stretch = 0, rate_byte = 0x3A;
    // Counted in whole tracks. With two heads, cylinder 5 of side 1 comes after 5 × 2 + 1 tracks,
    // hence 11 * kTrackSize in the PC side-1 rows.
    off_t offsetOfCylinder5 = 5 * kTrackSize;
};

class Geometry : public testing::TestWithParam<Named<GeometryRow>> {};

TEST_P(Geometry, IsWhatTheDriverNeedsForThatTrack) {
    const GeometryRow& row = GetParam();
    // LayoutFor gives no layout for some side and head-byte pairs (side 0 with head byte 1 in the
    // Layout table), so the assert stops the test before dereferencing.
    const auto heads = LayoutFor(row.side, HeadByte(row.convention, row.side), std::nullopt);
    ASSERT_TRUE(heads);
    const GeometryChoice choice{row.rate, *heads, row.doubleStep, Interleave::TwoToOne,
                                row.driveTracks};
    const floppy_struct geometry = BuildGeometry(choice);
    EXPECT_EQ(geometry.size, row.size);
    EXPECT_EQ(geometry.sect, 8u);
    EXPECT_EQ(geometry.head, row.head);
    EXPECT_EQ(geometry.track, row.track);
    EXPECT_EQ(geometry.stretch, row.stretch);
    EXPECT_EQ(geometry.gap, 0x20);
    EXPECT_EQ(geometry.rate, row.rate_byte);
    EXPECT_EQ(geometry.fmt_gap, 0x21);
    // The driver's own arithmetic: 256-byte sectors, 16 of them per track (EOT).
    EXPECT_EQ(FD_SECTSIZE(&geometry), kSectorSize);
    // With 256-byte sectors the size code is 1, so 8 << 2 >> 1 gives the 16 sectors per track the
    // driver uses as EOT.
    EXPECT_EQ(geometry.sect << 2 >> FD_SIZECODE(&geometry), 16u);
    EXPECT_EQ(TrackOffset(*heads, 5, row.side), row.offsetOfCylinder5);
}

using enum HeadConvention;
// Expected size is track × head × 8. For example, 83 × 1 × 8 = 664, a PC side 1 gives 83 × 2 × 8 =
// 1328, and forty tracks double-stepped give 41 × 1 × 8 = 328. TR-DOS side 1 reaches its head
// through FD_SWAPSIDES rather than a second head.
INSTANTIATE_TEST_SUITE_P(
    Tracks, Geometry,
    testing::Values(
        GeometryRow{.name = "TrDosSide0"},
        GeometryRow{.name = "TrDosSide1SwapsThePhysicalHead", .side = 1, .stretch = FD_SWAPSIDES},
        GeometryRow{.name = "PcSide0", .convention = Pc},
        GeometryRow{.name = "PcSide1TwoHeads", .convention = Pc, .side = 1, .size = 1328,
                    .head = 2, .offsetOfCylinder5 = 11 * kTrackSize},
        GeometryRow{.name = "TrDosSide0At300", .rate = DataRate::Kbps300, .rate_byte = 0x39},
        GeometryRow{.name = "TrDosSide1At500", .side = 1, .rate = DataRate::Kbps500,
                    .stretch = FD_SWAPSIDES, .rate_byte = 0x38},
        GeometryRow{.name = "FortyTracksInEightySide0", .doubleStep = true, .size = 328,
                    .track = 41, .stretch = FD_STRETCH},
        GeometryRow{.name = "FortyTracksInEightySide1", .side = 1, .doubleStep = true,
                    .rate = DataRate::Kbps300, .size = 328, .track = 41,
                    .stretch = FD_STRETCH | FD_SWAPSIDES, .rate_byte = 0x39},
        GeometryRow{.name = "FortyTracksInEightyPcSide1", .convention = Pc, .side = 1,
                    .doubleStep = true, .size = 656, .head = 2, .track = 41,
                    .stretch = FD_STRETCH, .offsetOfCylinder5 = 11 * kTrackSize},
        GeometryRow{.name = "FortyTrackDrive", .side = 1, .driveTracks = 40, .size = 320,
                    .track = 40, .stretch = FD_SWAPSIDES}),
    RowName());

// Every other field keeps GeometryChoice's defaults, so only the 1:1 interleave moves fmt_gap from
// 0x21 to 0x22.
TEST(Geometry, OneToOneFormatGapIsWhereTheDriverStopsInterleaving) {
    GeometryChoice choice;
    choice.interleave = Interleave::OneToOne;
    EXPECT_EQ(BuildGeometry(choice).fmt_gap, 0x22);
}

struct LayoutRow {
    int side;
    int idHead;
    std::optional<HeadLayout> current;
    std::optional<HeadLayout> expected;
};

void PrintTo(const LayoutRow& row, std::ostream* out) {
    *out << "side " << row.side << ", head byte " << row.idHead;
}

class Layout : public testing::TestWithParam<LayoutRow> {};

TEST_P(Layout, FollowsSideAndHeadByte) {
    const LayoutRow& row = GetParam();
    EXPECT_EQ(LayoutFor(row.side, row.idHead, row.current), row.expected);
}

using enum HeadLayout;
// A layout already in use is kept for side 0, but side 1 with head byte 0 turns TwoHeads into
// OneHeadSwapped. Side 0 with head byte 1 has no layout at all.
INSTANTIATE_TEST_SUITE_P(
    SideAndHeadByte, Layout,
    testing::Values(LayoutRow{0, 0, std::nullopt, OneHead},
                    LayoutRow{0, 0, OneHeadSwapped, OneHead},
                    LayoutRow{0, 0, TwoHeads, TwoHeads}, // a PC disk keeps its one geometry
                    LayoutRow{1, 0, TwoHeads, OneHeadSwapped},
                    LayoutRow{1, 1, std::nullopt, TwoHeads},
                    LayoutRow{0, 1, std::nullopt, std::nullopt}));

// As the rows show, a cylinder byte equal to the third value means single step and twice it means
// double step. A value like 7 against 5 fits neither, so no answer is given.
TEST(DoubleStep, FollowsTheCylinderBytes) {
    EXPECT_EQ(DoubleStepFor({5, 0, 5, 0}), false);
    EXPECT_EQ(DoubleStepFor({0, 1, 0, 0}), false);
    EXPECT_EQ(DoubleStepFor({10, 0, 5, 0}), true);
    EXPECT_EQ(DoubleStepFor({7, 0, 5, 0}), std::nullopt);
}

// Produces one header per sector in the physical order, all on the same cylinder and head, so a
// test can spoil just one field.
std::vector<SectorId> Headers(Interleave interleave, int cylinder, int head) {
    std::vector<SectorId> headers;
    for (int sector : PhysicalSectorOrder(interleave)) {
        headers.push_back({cylinder, head, sector});
    }
    return headers;
}

// Changing one header's head, or dropping the last header, makes the layout one the driver cannot
// format, so both cases give nullopt.
TEST(DriverInterleave, TakesOnlyLayoutsTheDriverCanFormat) {
    EXPECT_EQ(DriverInterleave(Headers(Interleave::TwoToOne, 7, 0)), Interleave::TwoToOne);
    EXPECT_EQ(DriverInterleave(Headers(Interleave::OneToOne, 7, 1)), Interleave::OneToOne);
    auto mixedHeads = Headers(Interleave::TwoToOne, 7, 0);
    mixedHeads[3].head = 1;
    EXPECT_EQ(DriverInterleave(mixedHeads), std::nullopt);
    auto fifteen = Headers(Interleave::TwoToOne, 7, 0);
    fifteen.pop_back();
    EXPECT_EQ(DriverInterleave(fifteen), std::nullopt);
}

} // namespace

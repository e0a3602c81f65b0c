/*
 * Checks TR-DOS disk-layout arithmetic in five groups. The first is the geometry the info sector's
 * type byte gives, but only when its id byte is right. The second is whole-image sizes, and which
 * geometry a size alone can identify. The third maps between logical tracks, cylinder and side,
 * and the byte offset in an image. The last two cover the 2:1 sector interleave and the three data
 * rates, with their PC controller codes and probe order. Most groups are tables of cases run
 * through one parameterized check, so a new geometry or rate is added as a row.
 */
#include "data_rate.h"
#include "disk_info_sector.h"
#include "named_rows.h"
#include "track_layout.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// --- Geometry from the disk-info sector ---------------------------------------------------

struct InfoCase {
    const char* name;
    std::uint8_t id;
    std::uint8_t type;
    std::optional<DiskGeometry> geometry; // none: refused
    const char* reasonPart;
};

class InfoSectorGeometry_ : public testing::TestWithParam<Named<InfoCase>> {};

TEST_P(InfoSectorGeometry_, ComesFromTheTypeByteOnlyWithTheTrDosId) {
    const InfoCase& c = GetParam();
    // Only bytes 0xE7 (the id) and 0xE3 (the type) are set; the rest of the sector stays zero.
    std::array<std::uint8_t, kSectorSize> sector{};
    sector[0xE7] = c.id;
    sector[0xE3] = c.type;
    const auto result = ReadInfoSector(sector);
    if (c.geometry) {
        ASSERT_TRUE(std::holds_alternative<InfoSectorGeometry>(result));
        EXPECT_EQ(std::get<InfoSectorGeometry>(result).geometry, *c.geometry);
        EXPECT_EQ(std::get<InfoSectorGeometry>(result).type, c.type);
    } else {
        ASSERT_TRUE(std::holds_alternative<InfoSectorProblem>(result));
        EXPECT_NE(std::get<InfoSectorProblem>(result).reason.find(c.reasonPart),
                  std::string::npos)
            << std::get<InfoSectorProblem>(result).reason;
        // With the id byte there, only the type is unknown: a whole image's size may tell it.
        EXPECT_EQ(std::get<InfoSectorProblem>(result).marked, c.id == kTrDosId);
    }
}

// Types 0x16 to 0x19 are 80×2, 40×2, 80×1 and 40×1. Any other type, or an id other than 0x10, is
// refused, and the reason quotes the offending byte.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoSectorGeometry_,
    testing::Values(InfoCase{"Type16_80DS", 0x10, 0x16, DiskGeometry{80, 2}, nullptr},
                    InfoCase{"Type17_40DS", 0x10, 0x17, DiskGeometry{40, 2}, nullptr},
                    InfoCase{"Type18_80SS", 0x10, 0x18, DiskGeometry{80, 1}, nullptr},
                    InfoCase{"Type19_40SS", 0x10, 0x19, DiskGeometry{40, 1}, nullptr},
                    InfoCase{"Type15", 0x10, 0x15, std::nullopt, "0x15"},
                    InfoCase{"Type1A", 0x10, 0x1A, std::nullopt, "0x1A"},
                    InfoCase{"TypeZero", 0x10, 0x00, std::nullopt, "0x00"},
                    InfoCase{"WrongId", 0x11, 0x16, std::nullopt, "0xE7 = 0x11"},
                    InfoCase{"NoId", 0x00, 0x16, std::nullopt, "0xE7 = 0x00"}),
    RowName());

TEST(DiskGeometry, FullImageSizes) {
    // Cylinders × sides × 16 sectors × 256 bytes: 80 × 2 × 4096 = 655360.
    EXPECT_EQ((DiskGeometry{80, 2}.ImageSize()), 655360u);
    EXPECT_EQ((DiskGeometry{40, 2}.ImageSize()), 327680u);
    EXPECT_EQ((DiskGeometry{80, 1}.ImageSize()), 327680u);
    EXPECT_EQ((DiskGeometry{40, 1}.ImageSize()), 163840u);
    for (const auto& geometry : {DiskGeometry{80, 2}, DiskGeometry{40, 2}, DiskGeometry{80, 1},
                                 DiskGeometry{40, 1}}) {
        // The type byte and the geometry convert back and forth for all four disks.
        EXPECT_EQ(GeometryFromDiskType(DiskTypeOf(geometry).value()), geometry);
    }
    // A disk with 60 cylinders has no type byte.
    EXPECT_EQ(DiskTypeOf({60, 2}), std::nullopt);
}

// Only a whole disk's size tells a geometry, and only where no other disk has that size.
TEST(DiskGeometry, OfAnImageSizeOnlyWhereOneDiskHasIt) {
    EXPECT_EQ(GeometryOfImageSize(655360), (DiskGeometry{80, 2}));
    EXPECT_EQ(GeometryOfImageSize(163840), (DiskGeometry{40, 1}));
    EXPECT_EQ(GeometryOfImageSize(327680), std::nullopt) << "40 x 2 and 80 x 1 alike";
    // An empty image, one track, one sector short, one track extra and 84 cylinders × 2 sides
    // match no whole disk.
    for (const std::size_t size : {std::size_t(0), std::size_t(4096), std::size_t(655360 - 256),
                                   std::size_t(655360 + 4096), std::size_t(84 * 2 * 4096)})
        EXPECT_EQ(GeometryOfImageSize(size), std::nullopt) << size;
}

// --- Logical track <-> cylinder/side <-> image offset -------------------------------------

struct MappingCase {
    DiskGeometry geometry;
    TrackPosition position;
    int sector;
    int logicalTrack;
    std::size_t offset;

    // Names each row in the test output by geometry and place, since MappingCase has no name
    // field.
    friend void PrintTo(const MappingCase& c, std::ostream* os) {
        *os << c.geometry.cylinders << "x" << c.geometry.sides << " cylinder " << c.position.cylinder
            << " side " << c.position.side << " sector " << c.sector;
    }
};

class TrackMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(TrackMapping, AgreesBothWaysAndGivesTheByteOffset) {
    const MappingCase& c = GetParam();
    EXPECT_EQ(LogicalTrack(c.position, c.geometry), c.logicalTrack);
    EXPECT_EQ(PositionOfLogicalTrack(c.logicalTrack, c.geometry), c.position);
    // Logical track = cylinder × sides + side, and offset = (logical track × 16 + sector − 1) ×
    // 256. On 80×2, cylinder 1 side 0 sector 16 gives (2 × 16 + 15) × 256 = 0x2F00. On 80×1,
    // cylinder 1 is logical track 1, at 0x1000.
    EXPECT_EQ(ImageOffset(c.position, c.sector, c.geometry), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackMapping,
    testing::Values(MappingCase{{80, 2}, {0, 0}, 1, 0, 0},
                    MappingCase{{80, 2}, {0, 0}, 9, 0, 0x800},
                    MappingCase{{80, 2}, {0, 1}, 1, 1, 0x1000},
                    MappingCase{{80, 2}, {1, 0}, 16, 2, 0x2F00},
                    MappingCase{{80, 2}, {79, 1}, 16, 159, 655360 - 256},
                    MappingCase{{40, 2}, {39, 1}, 16, 79, 327680 - 256},
                    MappingCase{{80, 1}, {1, 0}, 1, 1, 0x1000},
                    MappingCase{{80, 1}, {79, 0}, 16, 79, 327680 - 256},
                    MappingCase{{40, 1}, {39, 0}, 16, 39, 163840 - 256}));

TEST(SectorOrder, TwoToOneIsTheTrDosFormatOrder) {
    // With 2:1 interleave each next sector comes two slots later around the track, so sectors 1–8
    // take the even slots and 9–16 the odd ones.
    EXPECT_EQ(PhysicalSectorOrder(Interleave::TwoToOne),
              (std::array<int, 16>{1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16}));
    EXPECT_EQ(PhysicalSectorOrder(Interleave::OneToOne),
              (std::array<int, 16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

// --- Data rates ------------------------------------------------------------------------------

struct RateCase {
    DataRate rate;
    int kbit;
    int pcControllerCode;
    std::array<DataRate, 3> probeOrder;

    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.kbit << " kbit/s"; }
};

class RateNumbering : public testing::TestWithParam<RateCase> {};

TEST_P(RateNumbering, GivesTheControllerCodeAndTheProbeOrder) {
    const RateCase& c = GetParam();
    EXPECT_EQ(KbitPerSecond(c.rate), c.kbit);
    EXPECT_EQ(DataRateOfKbitPerSecond(c.kbit), c.rate);
    EXPECT_EQ(PcControllerRateCode(c.rate), c.pcControllerCode);
    // The probe order tries the given rate first, then the other two in the order 250, 300, 500.
    EXPECT_EQ(RateProbeOrder(c.rate), c.probeOrder);
}

using enum DataRate;
INSTANTIATE_TEST_SUITE_P(
    Table, RateNumbering,
    testing::Values(RateCase{Kbps250, 250, 2, {Kbps250, Kbps300, Kbps500}},
                    RateCase{Kbps300, 300, 1, {Kbps300, Kbps250, Kbps500}},
                    RateCase{Kbps500, 500, 0, {Kbps500, Kbps250, Kbps300}}));

// Only 250, 300 and 500 kbit/s map to a DataRate; any other number, zero included, gives none.
TEST(RateNumbering, KnowsNoOtherRate) {
    EXPECT_EQ(DataRateOfKbitPerSecond(400), std::nullopt);
    EXPECT_EQ(DataRateOfKbitPerSecond(0), std::nullopt);
}

} // namespace

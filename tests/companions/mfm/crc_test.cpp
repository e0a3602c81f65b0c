// CRC-16-CCITT as MFM records carry it, with vectors the field's files hold.
#include "crc16_ccitt.h"
#include "named_rows.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

// Copies the characters' codes with no terminator, so "123456789" gives 9 bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Appends `zeros` zero bytes to a copy of head. ZeroSector is the three A1 syncs, the mark, then
// 256 zeros.
std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> head, std::size_t zeros) {
    head.resize(head.size() + zeros, 0);
    return head;
}

struct CrcCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint16_t crc;
};

class CrcVectors : public testing::TestWithParam<Named<CrcCase>> {};

TEST_P(CrcVectors, GiveTheirCrcAndZeroWithItAppended) {
    EXPECT_EQ(Crc16Ccitt(GetParam().bytes), GetParam().crc);
    std::vector<std::uint8_t> record = GetParam().bytes;
    // The CRC goes after the bytes high byte first, as records carry it. Running the CRC over
    // bytes plus CRC must then give 0.
    record.push_back(std::uint8_t(GetParam().crc >> 8));
    record.push_back(std::uint8_t(GetParam().crc));
    EXPECT_EQ(Crc16Ccitt(record), 0);
}

// The ID and data vectors start with the three A1 syncs, so the CRC they check covers syncs, mark
// and body.
INSTANTIATE_TEST_SUITE_P(
    Table, CrcVectors,
    testing::Values(CrcCase{"CheckString", Bytes("123456789"), 0x29B1},
                    CrcCase{"SyncBytes", {0xA1, 0xA1, 0xA1}, 0xCDB4},
                    CrcCase{"IdOfCylinder0Sector1", {0xA1, 0xA1, 0xA1, 0xFE, 0, 0, 1, 1}, 0xFA0C},
                    CrcCase{"IdOfHead1Sector1", {0xA1, 0xA1, 0xA1, 0xFE, 0, 1, 1, 1}, 0xCD3C},
                    CrcCase{"ZeroSector", Joined({0xA1, 0xA1, 0xA1, 0xFB}, 256), 0xE122},
                    CrcCase{"DeletedZeroSector", Joined({0xA1, 0xA1, 0xA1, 0xF8}, 256), 0xA09A}),
    RowName());

TEST(Crc16Ccitt, GoesOnFromTheCrcOfWhatCameBefore) {
    const auto whole = Bytes("123456789");
    // The second argument is the CRC so far. Feeding the first 4 bytes' CRC in as the start of the
    // last 5 must give the whole string's 0x29B1.
    EXPECT_EQ(Crc16Ccitt(std::span(whole).subspan(4), Crc16Ccitt(std::span(whole).first(4))),
              0x29B1);
}

} // namespace

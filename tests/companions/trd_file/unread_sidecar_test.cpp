// The text of NAME.trd.unread: what is written reads back the same, and a text that is not
// such a list is refused with the reason.
#include "named_rows.h"
#include "unread_sidecar.h"

#include <gtest/gtest.h>

namespace {

using enum HeadConvention;

// A sidecar value paired with the exact text it must format to.
struct RoundTripCase {
    const char* name;
    UnreadSidecar sidecar;
    std::string text;
};

class SidecarRoundTrip : public testing::TestWithParam<Named<RoundTripCase>> {};

TEST_P(SidecarRoundTrip, WritesTheTextAndReadsItBack) {
    const RoundTripCase& c = GetParam();
    // Formatting must give exactly the row's text, byte for byte, and parsing that text must give
    // each field back.
    EXPECT_EQ(FormatUnreadSidecar(c.sidecar), c.text);
    const auto parsed = ParseUnreadSidecar(c.text);
    ASSERT_TRUE(std::holds_alternative<UnreadSidecar>(parsed));
    const auto& back = std::get<UnreadSidecar>(parsed);
    EXPECT_EQ(back.imageSize, c.sidecar.imageSize);
    EXPECT_EQ(back.imageFingerprint, c.sidecar.imageFingerprint);
    EXPECT_EQ(back.side1Conventions, c.sidecar.side1Conventions);
    EXPECT_EQ(back.sectors, c.sidecar.sectors);
}

// The rows show the format. image-fnv1a64 is 16 lowercase hex digits with leading zeros;
// side1-heads lists 0 for TrDos and 1 for Pc in the given order, joined by commas, or "-" when
// empty; then comes one "track sector" line per unread sector.
INSTANTIATE_TEST_SUITE_P(
    Table, SidecarRoundTrip,
    testing::Values(RoundTripCase{"TrDosTwoSided",
                                  {655360, 0x0123456789abcdefu, {TrDos}, {{7, 5}, {159, 16}}},
                                  "trd-unread 1 image-size=655360 image-fnv1a64=0123456789abcdef "
                                  "side1-heads=0\n7 5\n159 16\n"},
                    RoundTripCase{"BothHeadBytesPcFirst",
                                  {327680, 0xffffffffffffffffu, {Pc, TrDos}, {{0, 1}}},
                                  "trd-unread 1 image-size=327680 image-fnv1a64=ffffffffffffffff "
                                  "side1-heads=1,0\n0 1\n"},
                    RoundTripCase{"OneSided",
                                  {163840, 1, {}, {{39, 9}}},
                                  "trd-unread 1 image-size=163840 image-fnv1a64=0000000000000001 "
                                  "side1-heads=-\n39 9\n"}),
    RowName());

TEST(SidecarText, ListsInAnyOrderAndRepeatsReadAsOneAscendingList) {
    // The unknown made-by field is ignored. The sector lines {1,3}, {0,16}, {1,3} come back sorted
    // with the repeat dropped; image-size 8192 is two tracks, so track 1 is allowed.
    const auto parsed = ParseUnreadSidecar(
        "trd-unread 1 image-size=8192 image-fnv1a64=0000000000000000 side1-heads=- "
        "made-by=later-version\n1 3\n0 16\n1 3\n");
    ASSERT_TRUE(std::holds_alternative<UnreadSidecar>(parsed));
    EXPECT_EQ(std::get<UnreadSidecar>(parsed).sectors, (std::vector<ImageSector>{{0, 16}, {1, 3}}));
}

struct RefusedCase {
    const char* name;
    std::string text;
    std::string reason;
};

class SidecarRefused : public testing::TestWithParam<Named<RefusedCase>> {};

// Parsing must fail with exactly the row's reason, compared as a whole string.
TEST_P(SidecarRefused, SaysWhatIsWrong) {
    const RefusedCase& c = GetParam();
    const auto parsed = ParseUnreadSidecar(c.text);
    ASSERT_TRUE(std::holds_alternative<SidecarTextProblem>(parsed));
    EXPECT_EQ(std::get<SidecarTextProblem>(parsed).reason, c.reason);
}

// A valid first line for a 655360-byte image of 160 tracks of 4096 bytes, so tracks 0..159 are
// allowed in the rows below.
const std::string kHeader =
    "trd-unread 1 image-size=655360 image-fnv1a64=0123456789abcdef side1-heads=0\n";

INSTANTIATE_TEST_SUITE_P(
    Table, SidecarRefused,
    testing::Values(
        RefusedCase{"Empty", "", "первая строка не «trd-unread 1 …»"},
        RefusedCase{"AnotherVersion", "trd-unread 2 image-size=655360\n",
                    "первая строка не «trd-unread 1 …»"},
        RefusedCase{"NoSize", "trd-unread 1 image-fnv1a64=0123456789abcdef side1-heads=0\n",
                    "в первой строке нет поля «image-size» или оно не годится"},
        RefusedCase{"SizeNotWholeTracks",
                    "trd-unread 1 image-size=655361 image-fnv1a64=0123456789abcdef "
                    "side1-heads=0\n",
                    "в первой строке нет поля «image-size» или оно не годится"},
        RefusedCase{"ShortHash", "trd-unread 1 image-size=655360 image-fnv1a64=123 side1-heads=0\n",
                    "в первой строке нет поля «image-fnv1a64» или оно не годится"},
        RefusedCase{"HeadByteTwice",
                    "trd-unread 1 image-size=655360 image-fnv1a64=0123456789abcdef "
                    "side1-heads=0,0\n",
                    "в первой строке нет поля «side1-heads» или оно не годится"},
        // A pull that left every sector read removes its list; one without sectors is damaged.
        RefusedCase{"HeaderOnly", kHeader, "в нём нет ни одного сектора"},
        RefusedCase{"SectorZero", kHeader + "3 0\n",
                    "строка 2 («3 0») не годится: в ней должны быть номер дорожки образа и "
                    "номер сектора 1..16"},
        RefusedCase{"TrackPastTheImage", kHeader + "7 5\n160 1\n",
                    "строка 3 («160 1») не годится: в ней должны быть номер дорожки образа и "
                    "номер сектора 1..16"},
        RefusedCase{"SignedNumber", kHeader + "-1 5\n",
                    "строка 2 («-1 5») не годится: в ней должны быть номер дорожки образа и "
                    "номер сектора 1..16"},
        RefusedCase{"BlankLine", kHeader + "\n7 5\n",
                    "строка 2 («») не годится: в ней должны быть номер дорожки образа и номер "
                    "сектора 1..16"}),
    RowName());

} // namespace

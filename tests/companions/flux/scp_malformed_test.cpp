// SCP files as no sound writer makes them: refused in words, or read with what was forgiven
// named, as the field's tools read them.
#include "file_bytes.h"
#include "hand_made_scp.h"
#include "named_rows.h"
#include "scp_reader.h"
#include "scp_writer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The default start of the first track header: 16 header bytes then 168 four-byte offsets, so 16 +
// 672 = 688. That is the size the refusal for a cut file asks for.
constexpr std::size_t kFirstTrack = 0x2B0;
// The first revolution entry follows the four bytes holding TRK and the track number.
constexpr std::size_t kFirstEntry = kFirstTrack + 4;

HandScp Base() {
    // Two tracks of one revolution each, with an index time of 8,000,000 ticks: track 0 has three
    // words and track 1 has two.
    return {.tracks = {{0, {{8'000'000, {160, 240, 320}}}}, {1, {{8'000'000, {160, 160}}}}}};
}

std::vector<std::uint8_t> Made(HandScp scp) {
    return HandMadeScp(scp);
}

// Works on a copy and returns it, so each case is one expression. The checksum is left as it was.
std::vector<std::uint8_t> ByteSet(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

std::vector<std::uint8_t> WordSet(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::uint32_t value) {
    PutLe32(bytes, at, value);
    return bytes;
}

// Forty revolution entries of one track all pointing at the same 1000 words.
std::vector<std::uint8_t> RevolutionsSharingTheirFlux() {
    HandScp scp{.revolutions = 40,
                .tracks = {{0, {{8'000'000, std::vector<std::uint16_t>(1000, 160)}}}}};
    auto bytes = HandMadeScp(scp);
    // Entries 1 to 39 take all three fields of entry 0, so the forty entries refer to 40 × 1000 =
    // 40,000 words, the number the refusal names.
    for (std::size_t entry = 1; entry < 40; ++entry)
        for (std::size_t field = 0; field < 3; ++field)
            PutLe32(bytes, kFirstEntry + 12 * entry + 4 * field,
                    Le32(bytes, kFirstEntry + 4 * field));
    return bytes;
}

std::vector<std::uint8_t> IntervalOver32Bits() {
    // 256 carries and a 1 make 16,777,217 ticks. At 256 × 25 ns each, that is 4,294,967,552 in 25
    // ns units, 256 more than 2^32.
    std::vector<std::uint16_t> words(256, 0); // 256 carries of 65536 ticks of 256 x 25 ns
    words.push_back(1);
    return Made({.resolution = 255, .tracks = {{0, {{8'000'000, words}}}}});
}

struct RefusalCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reasonPart;
};

class ScpRefusals : public testing::TestWithParam<Named<RefusalCase>> {};

TEST_P(ScpRefusals, SayWhatIsWrong) {
    // ReadScp returns either a problem or the image.
    const auto result = ReadScp(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<ScpProblem>(result));
    // Only a part of the reason is looked for, so the rest of its wording can change.
    EXPECT_NE(std::get<ScpProblem>(result).reason.find(GetParam().reasonPart), std::string::npos)
        << std::get<ScpProblem>(result).reason;
}

// Offsets 0, 5 and 9 lie before 16, outside the checksum, so those edits leave the checksum right.
// In FluxOffsetPastTheEnd, 0x10000000 is 268,435,456 from the first track header at 688, giving
// 268,436,144; adding the three two-byte words gives 268,436,150. TableIntoTheHeader points table
// entry 5, at 16 + 4 × 5 = 36, at offset 8.
INSTANTIATE_TEST_SUITE_P(
    Table, ScpRefusals,
    testing::Values(
        RefusalCase{"NoSignature", ByteSet(Made(Base()), 0, 'X'), "нет подписи SCP"},
        RefusalCase{"Empty", {}, "нет подписи SCP"},
        RefusalCase{"CutInTheTrackTable", Cut(Made(Base()), 0x100),
                    "нужно 688 байт, а в файле 256 байт"},
        RefusalCase{"CellsOf8Bits", ByteSet(Made(Base()), 9, 8), "по 8 бит"},
        RefusalCase{"TrackPastTheEnd", WordSet(Made(Base()), 16, 5000),
                    "дорожка 0 файла SCP (цилиндр 0, сторона 0): по смещению 5000 нет её "
                    "заголовка TRK"},
        RefusalCase{"TrackHeaderOverwritten", ByteSet(Made(Base()), kFirstTrack, 'X'),
                    "нет её заголовка TRK"},
        RefusalCase{"TrackHeaderOfAnotherTrack", ByteSet(Made(Base()), kFirstTrack + 3, 7),
                    "записан номер 7"},
        RefusalCase{"AbsurdRevolutionCount", ByteSet(Made(Base()), 5, 255),
                    "таблица её оборотов (255) выходит за конец файла"},
        RefusalCase{"FluxOffsetPastTheEnd", WordSet(Made(Base()), kFirstEntry + 8, 0x10000000),
                    "поток оборота 1 кончается на байте 268436150"},
        RefusalCase{"FluxCountPastTheEnd", WordSet(Made(Base()), kFirstEntry + 4, 1000),
                    "поток оборота 1 кончается на байте"},
        RefusalCase{"TableIntoTheHeader", WordSet(Made(Base()), 16 + 4 * 5, 8),
                    "указывает на заголовок файла (смещение 8)"},
        RefusalCase{"RevolutionsSharingTheirFlux", RevolutionsSharingTheirFlux(),
                    "ссылаются на 40000 слов потока"},
        RefusalCase{"IntervalOver32Bits", IntervalOver32Bits(), "длиннее 2^32"},
        RefusalCase{
            "OldOneSidedPastTheLastTrack",
            Made({.heads = 1, .tracks = {{1, {{8'000'000, {160}}}}, {84, {{8'000'000, {160}}}}}}),
            "есть дорожка 84, а сторона вмещает не больше 84"}),
    RowName());

struct ForgivenCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // nullptr asks for no warning at all. Otherwise the read must give exactly one warning,
    // containing this part.
    const char* warningPart;              // none: nothing to forgive
    std::vector<int> tracks;              // present
    std::vector<std::uint32_t> intervals; // of the first present track
    std::vector<std::uint64_t> indexes;
};

class ScpForgiven : public testing::TestWithParam<Named<ForgivenCase>> {};

TEST_P(ScpForgiven, ReadsAsTheFieldsToolsReadIt) {
    const ForgivenCase& c = GetParam();
    const auto result = ReadScp(c.bytes);
    ASSERT_TRUE(std::holds_alternative<ScpImage>(result)) << std::get<ScpProblem>(result).reason;
    const ScpImage& image = std::get<ScpImage>(result);
    if (c.warningPart == nullptr) {
        // front() is reached only when the check fails, which is when a warning exists.
        EXPECT_TRUE(image.file.warnings.empty()) << image.file.warnings.front();
    } else {
        ASSERT_EQ(image.file.warnings.size(), 1u);
        EXPECT_NE(image.file.warnings[0].find(c.warningPart), std::string::npos)
            << image.file.warnings[0];
    }
    std::vector<int> present;
    // Collects the present track numbers in ascending order, to compare whole with the expected
    // list.
    for (int track = 0; track < kScpTracks; ++track)
        if (image.tracks[std::size_t(track)])
            present.push_back(track);
    ASSERT_EQ(present, c.tracks);
    if (present.empty())
        return;
    const TrackFlux& flux = *image.tracks[std::size_t(present.front())];
    EXPECT_EQ(flux.intervals, c.intervals);
    EXPECT_EQ(flux.indexes, c.indexes);
    // A track's duration must equal its last index.
    EXPECT_EQ(flux.duration, c.indexes.back());
}

// Base's track 0 words, read as intervals at the default resolution of 25 ns ticks.
const std::vector<std::uint32_t> kBaseFlux{160, 240, 320};
const std::vector<std::uint64_t> kOneRevolution{0, 8'000'000};

// Writes one track, then puts an offset far past the end into the word 16 bytes into the file's
// last 48 bytes. It then recomputes the checksum, so only that word is wrong.
std::vector<std::uint8_t> FooterNameOutside() {
    ScpImage image;
    image.tracks[0] = TrackFlux{40'000'000, kBaseFlux, kOneRevolution, 8'000'000};
    auto bytes = WriteScp(image, 0);
    PutLe32(bytes, bytes.size() - 48 + 16, 0x7FFFFFF0);
    return WithChecksum(bytes);
}

// The revolution count of the file header says one; the track headers hold five.
std::vector<std::uint8_t> FiveEntriesForOneRevolution() {
    HandScp scp = Base();
    scp.revolutions = 5;
    // Byte 5 lies before offset 16, outside the checksum, so the checksum still holds after the
    // edit.
    return ByteSet(Made(scp), 5, 1);
}

// Greaseweazle's write-splice block between the table and the first track.
std::vector<std::uint8_t> SpliceBlockBeforeTheTracks() {
    HandScp scp = Base();
    // Leaves 16 + 169 × 4 = 692 bytes after the table (688 + 692 = 1380) for the block written at
    // 0x2B0. WithChecksum runs after the copy because the block lies inside the summed bytes.
    scp.firstTrackAt = 0x2B0 + 16 + 169 * 4;
    auto bytes = Made(scp);
    const std::uint8_t block[] = {'E', 'X', 'T', 'S', 0xac, 2, 0, 0, 'W', 'R', 'S', 'P', 0xa4, 2};
    std::copy(std::begin(block), std::end(block), bytes.begin() + 0x2B0);
    return WithChecksum(bytes);
}

// The words run on from the last flux, as the disk turned: 16 000 080 ticks from the first
// revolution to the third, over one without flux.
std::vector<std::uint16_t> SpanningWords() {
    // 16,000,080 / 65,536 gives 244 carries, worth 15,990,784 ticks, followed by the remaining
    // 9,296. Added to the first revolution's 160, the transition falls at 16,000,240, past the
    // index at 16,000,000, so the middle revolution holds none.
    std::vector<std::uint16_t> words(16'000'080 / 65'536, 0);
    words.push_back(16'000'080 % 65'536);
    return words;
}

std::vector<std::uint8_t> ChecksumZeroed(HandScp scp) {
    // Offset 12 is the checksum word. A zero there with these flags is expected to read without a
    // warning.
    return WordSet(Made(scp), 12, 0);
}

// In CarryAcrossARevolution, revolution 1 ends with a carry of 65,536 that joins revolution 2's
// 100 into one interval of 65,636. FluxPastItsIndexTime has 600 + 700 = 1300 ticks against an
// index time of 1000, and the index reads as 1300. Resolution 1 doubles every tick: 80 and 120
// become 160 and 240, and the index 4,000,000 becomes 8,000,000. TrackWithoutFlux drops track 4,
// whose only revolution has no words. With heads 2, the file's tracks 0 and 1 read as 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ScpForgiven,
    testing::Values(
        ForgivenCase{"Sound", Made(Base()), nullptr, {0, 1}, kBaseFlux, kOneRevolution},
        ForgivenCase{"WrongChecksum",
                     ByteSet(Made(Base()), 12, 0x55),
                     "контрольная сумма файла SCP не сходится",
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"ReadWriteImageWithoutChecksum",
                     ChecksumZeroed({.flags = 0x13, .tracks = Base().tracks}),
                     nullptr,
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"FooterFlagWithoutFooter",
                     Made({.flags = 0x23, .tracks = Base().tracks}),
                     "отмечено расширение в конце файла",
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"FooterNameOutsideTheFile",
                     FooterNameOutside(),
                     "указано за пределами файла",
                     {0},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"ShortTrackTable",
                     Made({.tracks = Base().tracks, .firstTrackAt = 0x18}),
                     nullptr,
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"FiveEntriesForOneRevolution",
                     FiveEntriesForOneRevolution(),
                     nullptr,
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"SpliceBlockBeforeTheTracks",
                     SpliceBlockBeforeTheTracks(),
                     nullptr,
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"TrailingZeroEntries",
                     Made({.revolutions = 3, .tracks = {{4, {{8'000'000, {160, 240, 320}}}}}}),
                     nullptr,
                     {4},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{"TrailingRevolutionWithoutFlux",
                     Made({.revolutions = 2,
                           .tracks = {{4, {{8'000'000, {160, 240, 320}}, {8'000'000, {}}}}}}),
                     nullptr,
                     {4},
                     kBaseFlux,
                     kOneRevolution},
        ForgivenCase{
            "RevolutionWithoutFluxBetweenTwo",
            Made({.revolutions = 3,
                  .tracks =
                      {{4, {{8'000'000, {160}}, {8'000'000, {}}, {8'000'000, SpanningWords()}}}}}),
            nullptr,
            {4},
            {160, 16'000'080},
            {0, 8'000'000, 16'000'000, 24'000'000}},
        ForgivenCase{"TrackWithoutFlux",
                     Made({.tracks = {{4, {{8'000'000, {}}}}, {6, {{8'000'000, {160}}}}}}),
                     nullptr,
                     {6},
                     {160},
                     kOneRevolution},
        ForgivenCase{
            "CarryAcrossARevolution",
            Made({.revolutions = 2, .tracks = {{2, {{8'000'000, {160, 0}}, {8'000'000, {100}}}}}}),
            nullptr,
            {2},
            {160, 65'636},
            {0, 8'000'000, 16'000'000}},
        ForgivenCase{"FluxPastItsIndexTime",
                     Made({.tracks = {{2, {{1000, {600, 700}}}}}}),
                     "длиннее записанного времени оборота",
                     {2},
                     {600, 700},
                     {0, 1300}},
        ForgivenCase{
            "OldOneSidedNumbering",
            Made({.heads = 2, .tracks = {{0, {{8'000'000, {160}}}}, {1, {{8'000'000, {240}}}}}}),
            "пронумерованы подряд",
            {1, 3},
            {160},
            kOneRevolution},
        ForgivenCase{"Resolution50Nanoseconds",
                     Made({.resolution = 1, .tracks = {{0, {{4'000'000, {80, 120}}}}}}),
                     nullptr,
                     {0},
                     {160, 240},
                     kOneRevolution},
        ForgivenCase{"NotIndexCued",
                     Made({.flags = 0x02, .tracks = Base().tracks}),
                     nullptr,
                     {0, 1},
                     kBaseFlux,
                     kOneRevolution}),
    RowName());

} // namespace

/*
 * Builds broken SCL byte streams from a sound one by editing its trailing 4-byte checksum and its
 * end. Each function takes the SCL by value and returns the edited copy. SclSum and AppendSum
 * compute and append a little-endian 32-bit byte sum wherever a variant needs a checksum that
 * matches its bytes or contradicts them.
 */
#include "scl_defects.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace {

constexpr std::size_t kChecksumSize = 4;

void AppendSum(std::vector<std::uint8_t>& bytes, std::uint32_t sum) {
    // Low byte first: a sum of 0x00000102 appends 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(std::uint8_t(sum >> shift));
}

} // namespace

std::uint32_t SclSum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return sum;
}

std::vector<std::uint8_t> SclWithoutChecksum(std::vector<std::uint8_t> scl) {
    // Expects an input that ends in its 4-byte checksum.
    scl.resize(scl.size() - kChecksumSize);
    return scl;
}

std::vector<std::uint8_t> SclWithWrongChecksum(std::vector<std::uint8_t> scl) {
    scl = SclWithoutChecksum(std::move(scl));
    // The +1 wraps to 0 when the true sum is 0xFFFFFFFF, and it still differs from that sum.
    AppendSum(scl, SclSum(scl) + 1);
    return scl;
}

std::vector<std::uint8_t> SclWithChecksumTwice(std::vector<std::uint8_t> scl) {
    // The checksum is copied first, since inserting into scl can invalidate iterators into it.
    const std::vector<std::uint8_t> checksum(scl.end() - kChecksumSize, scl.end());
    scl.insert(scl.end(), checksum.begin(), checksum.end());
    return scl;
}

std::vector<std::uint8_t> SclFollowedByJunk(std::vector<std::uint8_t> scl, std::size_t count,
                                            unsigned seed) {
    // The mt19937 sequence is fixed by the standard, so the same seed gives the same junk on every
    // machine.
    std::mt19937 random(seed);
    std::generate_n(std::back_inserter(scl), count, [&] { return std::uint8_t(random()); });
    return scl;
}

std::vector<std::uint8_t> SclUnpadded(std::vector<std::uint8_t> scl, std::size_t missing,
                                      bool withChecksum) {
    // Drops the checksum and then `missing` more bytes. A checksum added back covers only the
    // bytes that remain.
    scl.resize(scl.size() - kChecksumSize - missing);
    if (withChecksum)
        AppendSum(scl, SclSum(scl));
    return scl;
}

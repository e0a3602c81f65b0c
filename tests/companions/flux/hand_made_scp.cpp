/*
 * Builds SCP files byte by byte for reader tests. HandMadeScp writes the header fields, then for
 * each track a header with one 12-byte entry per file revolution, followed by that track's words.
 * It stores each track header's offset at 16 + 4 × track number. WithChecksum adds every byte from
 * offset 16 onward and writes the sum at offset 12.
 */
#include "hand_made_scp.h"

#include <algorithm>

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    // at() throws when the four bytes don't fit, so nothing is grown.
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = std::uint8_t(value >> (8 * i));
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes.at(at + i)) << (8 * i);
    return value;
}

std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::size_t at = 16; at < bytes.size(); ++at)
        sum += bytes[at];
    PutLe32(bytes, 12, sum);
    return bytes;
}

std::vector<std::uint8_t> HandMadeScp(const HandScp& scp) {
    // A firstTrackAt below 0x2B0 starts the tracks inside the offset table. The vector never has
    // fewer than 16 bytes.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(scp.firstTrackAt, 16), 0);
    std::copy_n("SCP", 3, bytes.begin());
    bytes[4] = 0x80;
    bytes[5] = scp.revolutions;
    bytes[8] = scp.flags;
    bytes[10] = scp.heads;
    bytes[11] = scp.resolution;
    for (const HandTrack& track : scp.tracks) {
        const std::size_t header = bytes.size();
        PutLe32(bytes, 16 + 4 * std::size_t(track.number), std::uint32_t(header));
        bytes.insert(bytes.end(), {'T', 'R', 'K', std::uint8_t(track.number)});
        bytes.resize(bytes.size() + 12 * std::size_t(scp.revolutions), 0);
        for (std::size_t revolution = 0; revolution < track.revolutions.size(); ++revolution) {
            const HandRevolution& hand = track.revolutions[revolution];
            const std::size_t entry = header + 4 + 12 * revolution;
            // Revolutions beyond the file's count get no entry, but their words are still
            // appended.
            if (revolution < scp.revolutions) {
                PutLe32(bytes, entry, hand.indexTicks);
                PutLe32(bytes, entry + 4, std::uint32_t(hand.words.size()));
                // Offsets count from the track header: with one revolution, the first data sits at
                // 4 + 12 = 16.
                PutLe32(bytes, entry + 8, std::uint32_t(bytes.size() - header));
            }
            for (std::uint16_t word : hand.words)
                bytes.insert(bytes.end(), {std::uint8_t(word >> 8), std::uint8_t(word)});
        }
    }
    // Pads to at least 0x2B0 bytes, so even with the first track inside the table the file reaches
    // the full table's length.
    bytes.resize(std::max<std::size_t>(bytes.size(), 0x2B0), 0);
    return WithChecksum(std::move(bytes));
}

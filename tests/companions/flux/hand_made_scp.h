#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// SCP files laid out by hand, field by field, for the cases no writer of the field makes.
struct HandRevolution {
    std::uint32_t indexTicks = 0;
    std::vector<std::uint16_t> words; // as stored: 0 is a carry
};

struct HandTrack {
    int number = 0;
    std::vector<HandRevolution> revolutions;
};

struct HandScp {
    std::uint8_t revolutions = 1; // entries in every track header
    std::uint8_t flags = 0x03;
    std::uint8_t heads = 0;
    std::uint8_t resolution = 0;
    std::vector<HandTrack> tracks;
    // Where the first track header goes: after the table, or inside it for a short table.
    std::size_t firstTrackAt = 0x2B0;
};

// The file, revolutions back to back after their track header, checksum right. Entries past a
// track's revolutions are zeros.
std::vector<std::uint8_t> HandMadeScp(const HandScp& scp);

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at);
// The bytes with their header checksum made right again.
std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> bytes);

#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Bytes as MFM cells, with the clock rule kept everywhere: a data 1 is cells 01; a data 0 is 10
// after a 0 and 00 after a 1. So two transitions are never one cell apart.
class MfmCellWriter {
public:
    explicit MfmCellWriter(std::vector<std::uint8_t>& cells) : cells_(cells) {}

    void Byte(std::uint8_t byte);
    void Bytes(std::span<const std::uint8_t> bytes);
    void Repeat(std::uint8_t byte, int count);
    // A sync byte as its 16 cells (kA1Sync, kC2Sync), its one clock left out on purpose.
    void Sync(std::uint16_t cells);
    // The first `count` cells of a byte: the end of a revolution that is no whole byte long.
    void PartOf(std::uint8_t byte, int count);

private:
    void Bit(bool one);

    std::vector<std::uint8_t>& cells_;
    bool previous_ = false;
};

/*
 * Appends MFM cells to the caller's vector and remembers the last data bit, so that each clock
 * cell keeps the rule. Sync writes a fixed pattern and takes that memory from the pattern's last
 * cell.
 */
#include "mfm_cell_writer.h"

void MfmCellWriter::Bit(bool one) {
    // The clock cell is 1 only between two data zeros.
    cells_.push_back(!one && !previous_ ? 1 : 0);
    cells_.push_back(one ? 1 : 0);
    previous_ = one;
}

void MfmCellWriter::Byte(std::uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit)
        Bit(((byte >> bit) & 1) != 0);
}

void MfmCellWriter::Bytes(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes)
        Byte(byte);
}

void MfmCellWriter::Repeat(std::uint8_t byte, int count) {
    for (int i = 0; i < count; ++i)
        Byte(byte);
}

void MfmCellWriter::Sync(std::uint16_t cells) {
    for (int cell = 15; cell >= 0; --cell)
        cells_.push_back(std::uint8_t((cells >> cell) & 1));
    // A sync pattern's last cell is a data cell, so it stands as the previous bit.
    previous_ = (cells & 1) != 0;
}

void MfmCellWriter::PartOf(std::uint8_t byte, int count) {
    const std::size_t start = cells_.size();
    Byte(byte);
    // Writes the whole byte, then cuts it back to its first `count` cells.
    cells_.resize(start + std::size_t(count));
}

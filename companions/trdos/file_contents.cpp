/*
 * Reads a catalogue entry's sectors out of a .trd byte image and finds the autostart line that
 * TR-DOS keeps after a BASIC program's body.
 */
#include "file_contents.h"

#include <algorithm>

namespace {

constexpr int kLastBasicLine = 9999;

} // namespace

std::vector<std::uint8_t> FileContents(const CatalogueEntry& entry,
                                       std::span<const std::uint8_t> image) {
    std::vector<std::uint8_t> contents(std::size_t(entry.sectors) * kSectorSize, 0);
    const std::size_t begin = std::size_t(entry.FirstDiskSector()) * kSectorSize;
    // A file starting at or past the image end copies nothing and stays all zeros. One of 3
    // sectors starting 256 bytes before the end copies 256 bytes and leaves 512 zeros.
    if (begin < image.size()) {
        const std::size_t available = std::min(contents.size(), image.size() - begin);
        std::copy_n(image.begin() + std::ptrdiff_t(begin), available, contents.begin());
    }
    return contents;
}

bool FileWithin(const CatalogueEntry& entry, std::span<const std::uint8_t> image) {
    return std::size_t(entry.EndDiskSector()) * kSectorSize <= image.size();
}

std::optional<int> BasicAutostartLine(const CatalogueEntry& entry,
                                      std::span<const std::uint8_t> contents) {
    // The marker sits right after the param1 bytes of the body; tail + 4 > size keeps all four
    // reads below within contents.
    const std::size_t tail = entry.param1;
    if (entry.type != 'B' || tail + 4 > contents.size() || contents[tail] != 0x80 ||
        contents[tail + 1] != 0xAA)
        return std::nullopt;
    const int line = contents[tail + 2] | contents[tail + 3] << 8;
    // A value above 9999 gives no line rather than an impossible one.
    if (line > kLastBasicLine)
        return std::nullopt;
    return line;
}

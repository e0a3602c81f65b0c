#include "scl_format.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kFileCountOffset = kSclSignature.size();
constexpr std::size_t kFirstHeader = kFileCountOffset + 1;
constexpr std::size_t kChecksumSize = 4;

std::uint32_t Sum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return sum;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

SclProblem CutShort(std::string what, std::size_t needed, std::size_t size) {
    return {"образ SCL обрезан: " + std::move(what) + " нужно " + std::to_string(needed) +
            " байт, а в файле " + std::to_string(size) + "; возьмите целый файл из источника"};
}

SclProblem TooManyFiles(std::size_t count) {
    return {"в образе SCL файлов " + std::to_string(count) + ", а в каталог TR-DOS помещается " +
            std::to_string(kSclMaxFiles)};
}

} // namespace

std::optional<SclProblem> SclFitProblem(const SclImage& image) {
    if (image.files.size() > std::size_t(kSclMaxFiles))
        return TooManyFiles(image.files.size());
    int sectors = 0;
    for (const SclFile& file : image.files)
        sectors += file.header.sectors;
    if (sectors > kSclMaxSectors)
        return SclProblem{"файлы образа SCL занимают секторов " + std::to_string(sectors) +
                          ", а на диске 80 × 2 для файлов их " + std::to_string(kSclMaxSectors) +
                          ": на одну дискету они не поместятся"};
    return std::nullopt;
}

bool HasSclSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSclSignature.size() &&
           std::equal(kSclSignature.begin(), kSclSignature.end(), bytes.begin());
}

std::variant<SclImage, SclProblem> ParseScl(std::span<const std::uint8_t> bytes) {
    if (!HasSclSignature(bytes))
        return SclProblem{"в начале файла нет подписи SINCLAIR: это не образ SCL"};
    if (bytes.size() <= kFileCountOffset)
        return CutShort("для числа файлов", kFileCountOffset + 1, bytes.size());
    const int count = bytes[kFileCountOffset];
    if (count > kSclMaxFiles)
        return TooManyFiles(std::size_t(count));
    const std::size_t headersEnd = SclFilesOffset(std::size_t(count));
    if (bytes.size() < headersEnd)
        return CutShort("для каталога из " + std::to_string(count) + " файлов", headersEnd,
                        bytes.size());

    SclImage image;
    std::size_t offset = headersEnd;
    for (int index = 0; index < count; ++index) {
        std::array<std::uint8_t, kCatalogueEntrySize> entry{};
        std::copy_n(bytes.begin() +
                        std::ptrdiff_t(kFirstHeader + std::size_t(index) * kSclHeaderSize),
                    kSclHeaderSize, entry.begin());
        SclFile file{DecodeEntry(entry), {}};
        const std::size_t size = std::size_t(file.header.sectors) * kSectorSize;
        if (bytes.size() < offset + size)
            return CutShort("для файла " + ShownName(file.header) + " (" +
                                std::to_string(index + 1) + "-го из " + std::to_string(count) + ")",
                            offset + size, bytes.size());
        file.contents.assign(bytes.begin() + std::ptrdiff_t(offset),
                             bytes.begin() + std::ptrdiff_t(offset + size));
        offset += size;
        image.files.push_back(std::move(file));
    }
    if (bytes.size() < offset + kChecksumSize)
        return CutShort("для контрольной суммы после файлов", offset + kChecksumSize, bytes.size());
    if (bytes.size() > offset + kChecksumSize)
        return SclProblem{"после контрольной суммы образа SCL ещё " +
                          std::to_string(bytes.size() - offset - kChecksumSize) +
                          " байт: файл повреждён или это не SCL"};
    const std::uint32_t stored =
        std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
        std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
    const std::uint32_t computed = Sum(bytes.first(offset));
    if (stored != computed)
        return SclProblem{"контрольная сумма образа SCL не сходится (записана " + Hex(stored) +
                          ", по содержимому " + Hex(computed) +
                          "): файл повреждён; возьмите его заново из источника"};
    if (auto problem = SclFitProblem(image))
        return *problem;
    return image;
}

std::size_t SclFilesOffset(std::size_t fileCount) {
    return kFirstHeader + fileCount * kSclHeaderSize;
}

std::vector<std::uint8_t> EncodeScl(const SclImage& image) {
    std::vector<std::uint8_t> bytes(kSclSignature.begin(), kSclSignature.end());
    bytes.push_back(std::uint8_t(image.files.size()));
    for (const SclFile& file : image.files) {
        const auto entry = EncodeEntry(file.header);
        bytes.insert(bytes.end(), entry.begin(), entry.begin() + kSclHeaderSize);
    }
    for (const SclFile& file : image.files)
        bytes.insert(bytes.end(), file.contents.begin(), file.contents.end());
    const std::uint32_t sum = Sum(bytes);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(std::uint8_t(sum >> shift));
    return bytes;
}

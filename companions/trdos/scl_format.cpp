#include "scl_format.h"

#include "scl_messages.h"

#include <algorithm>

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

std::uint32_t StoredSum(std::span<const std::uint8_t> four) {
    return std::uint32_t(four[0]) | std::uint32_t(four[1]) << 8 | std::uint32_t(four[2]) << 16 |
           std::uint32_t(four[3]) << 24;
}

// The file whose data the end of the SCL cuts into, for the refusal.
SclProblem CutIn(const SclImage& image, std::size_t headersEnd, std::size_t size) {
    std::size_t end = headersEnd;
    for (std::size_t index = 0; index < image.files.size(); ++index) {
        end += std::size_t(image.files[index].header.sectors) * kSectorSize;
        if (size < end)
            return SclCutInFile(image.files[index].header, index + 1, image.files.size(), end,
                                size);
    }
    return SclCutInFiles(end, size);
}

// The header of file `index`, which the bytes hold.
CatalogueEntry HeaderOf(std::span<const std::uint8_t> bytes, std::size_t index) {
    std::array<std::uint8_t, kCatalogueEntrySize> entry{};
    std::copy_n(bytes.begin() + std::ptrdiff_t(kFirstHeader + index * kSclHeaderSize),
                kSclHeaderSize, entry.begin());
    return DecodeEntry(entry);
}

// Where the files' data end by the header; none when the headers themselves are cut short.
std::optional<std::size_t> FilesEnd(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= kFileCountOffset)
        return std::nullopt;
    const std::size_t count = bytes[kFileCountOffset];
    std::size_t end = SclFilesOffset(count);
    if (bytes.size() < end)
        return std::nullopt;
    for (std::size_t index = 0; index < count; ++index)
        end += std::size_t(HeaderOf(bytes, index).sectors) * kSectorSize;
    return end;
}

// A last file not padded to whole sectors, with its checksum after what there is: short of
// the checksum's place, the last 4 bytes sum all before them.
bool UnpaddedWithSum(std::span<const std::uint8_t> bytes, std::size_t headersEnd,
                     std::size_t dataEnd) {
    return bytes.size() < dataEnd + kChecksumSize && bytes.size() >= headersEnd + kChecksumSize &&
           StoredSum(bytes.last(kChecksumSize)) == Sum(bytes.first(bytes.size() - kChecksumSize));
}

// What follows the files: the checksum, as the format has it, or as archives hold it.
// `trailer` is what was read of it, `trailerSize` its length in the file.
void CheckChecksum(std::span<const std::uint8_t> trailer, std::size_t trailerSize,
                   std::uint32_t computed, std::vector<std::string>& defects) {
    if (trailerSize == 0) {
        defects.push_back(SclChecksumMissing());
        return;
    }
    if (trailerSize < kChecksumSize) {
        defects.push_back(SclChecksumCut(trailerSize));
        return;
    }
    const std::uint32_t stored = StoredSum(trailer.first(kChecksumSize));
    const auto rest = trailer.subspan(kChecksumSize);
    const std::size_t restSize = trailerSize - kChecksumSize;
    const bool twice =
        restSize == kChecksumSize && rest.size() == kChecksumSize && StoredSum(rest) == stored;
    if (stored != computed && restSize > 0 && !twice) {
        // More bytes after the files than a checksum, none of them it: no telling a wrong
        // checksum with bytes after it from none with bytes after the files.
        defects.push_back(SclTrailerNotChecksum(trailerSize, stored, computed));
        return;
    }
    if (stored != computed)
        defects.push_back(SclChecksumWrong(stored, computed));
    if (twice)
        defects.push_back(SclChecksumTwice());
    else if (restSize > 0)
        defects.push_back(SclBytesAfterChecksum(restSize));
}

} // namespace

std::optional<SclProblem> SclFitProblem(const SclImage& image) {
    if (image.files.size() > std::size_t(kSclMaxFiles))
        return SclTooManyFiles(image.files.size());
    int sectors = 0;
    for (const SclFile& file : image.files)
        sectors += file.header.sectors;
    if (sectors > kSclMaxSectors)
        return SclTooManySectors(sectors);
    return std::nullopt;
}

bool HasSclSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSclSignature.size() &&
           std::equal(kSclSignature.begin(), kSclSignature.end(), bytes.begin());
}

std::variant<SclImage, SclProblem> ParseScl(std::span<const std::uint8_t> bytes,
                                            std::optional<std::size_t> fileSize) {
    if (!HasSclSignature(bytes))
        return SclSignatureMissing();
    if (bytes.size() <= kFileCountOffset)
        return SclCutBeforeFileCount(kFileCountOffset + 1, bytes.size());
    const int count = bytes[kFileCountOffset];
    if (count > kSclMaxFiles)
        return SclTooManyFiles(std::size_t(count));
    const std::size_t headersEnd = SclFilesOffset(std::size_t(count));
    if (bytes.size() < headersEnd)
        return SclCutInCatalogue(count, headersEnd, bytes.size());

    SclImage image;
    std::size_t dataEnd = headersEnd;
    for (int index = 0; index < count; ++index) {
        image.files.push_back({HeaderOf(bytes, std::size_t(index)), {}});
        dataEnd += std::size_t(image.files.back().header.sectors) * kSectorSize;
    }
    if (auto problem = SclFitProblem(image))
        return *problem;

    const bool unpaddedWithSum = UnpaddedWithSum(bytes, headersEnd, dataEnd);
    const std::size_t present =
        unpaddedWithSum ? bytes.size() - kChecksumSize : std::min(bytes.size(), dataEnd);
    if (present < dataEnd) {
        // Only the last file's last sector may be short.
        const SclFile& last = image.files.back();
        if (last.header.sectors == 0 || dataEnd - present >= std::size_t(kSectorSize))
            return CutIn(image, headersEnd, bytes.size());
        image.defects.push_back(SclLastFileShort(last.header, dataEnd - present));
        if (!unpaddedWithSum)
            image.defects.push_back(SclChecksumMissing());
    } else {
        // What was not read lies past the checksum (written twice, at most): counted, not read.
        const std::size_t size = bytes.size() >= dataEnd + 2 * kChecksumSize
                                     ? std::max(bytes.size(), fileSize.value_or(0))
                                     : bytes.size();
        CheckChecksum(bytes.subspan(dataEnd), size - dataEnd, Sum(bytes.first(dataEnd)),
                      image.defects);
    }

    std::size_t offset = headersEnd;
    for (SclFile& file : image.files) {
        file.contents.assign(std::size_t(file.header.sectors) * kSectorSize, 0);
        const std::size_t kept =
            std::min(file.contents.size(), present - std::min(present, offset));
        std::copy_n(bytes.begin() + std::ptrdiff_t(offset), kept, file.contents.begin());
        offset += file.contents.size();
    }
    return image;
}

std::optional<std::size_t> SclLengthByHeader(std::span<const std::uint8_t> bytes) {
    const auto end = FilesEnd(bytes);
    return end ? std::optional(*end + kChecksumSize) : std::nullopt;
}

bool SclChecksumConfirms(std::span<const std::uint8_t> bytes) {
    const auto end = FilesEnd(bytes);
    if (!end)
        return false;
    if (bytes.size() >= *end + kChecksumSize)
        return StoredSum(bytes.subspan(*end, kChecksumSize)) == Sum(bytes.first(*end));
    return UnpaddedWithSum(bytes, SclFilesOffset(bytes[kFileCountOffset]), *end);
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

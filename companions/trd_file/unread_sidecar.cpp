#include "unread_sidecar.h"

#include "trd_file_messages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace {

constexpr std::string_view kMagic = "trd-unread";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kSizeField = "image-size";
constexpr std::string_view kFingerprintField = "image-fnv1a64";
constexpr std::string_view kHeadsField = "side1-heads";

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The whole text as a number in this base, nothing before or after it.
template <typename Number> std::optional<Number> NumberOf(std::string_view text, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string HeadsText(const std::vector<HeadConvention>& conventions) {
    std::string text;
    for (HeadConvention convention : conventions) {
        text += (text.empty() ? "" : ",") + std::to_string(HeadByte(convention, 1));
    }
    return text.empty() ? "-" : text;
}

std::optional<std::vector<HeadConvention>> HeadsOf(std::string_view text) {
    std::vector<HeadConvention> conventions;
    if (text == "-") {
        return conventions;
    }
    for (std::string_view part : Split(text, ',')) {
        if (part != "0" && part != "1") {
            return std::nullopt;
        }
        const HeadConvention convention = part == "0" ? HeadConvention::TrDos : HeadConvention::Pc;
        if (std::ranges::find(conventions, convention) != conventions.end()) {
            return std::nullopt;
        }
        conventions.push_back(convention);
    }
    return conventions;
}

std::optional<ImageSector> SectorOf(std::string_view line, std::size_t imageSize) {
    const auto fields = Split(line, ' ');
    if (fields.size() != 2) {
        return std::nullopt;
    }
    const auto track = NumberOf<int>(fields[0]);
    const auto sector = NumberOf<int>(fields[1]);
    if (!track || !sector || *track < 0 || std::size_t(*track) >= imageSize / kTrackSize ||
        *sector < 1 || *sector > kSectorsPerTrack) {
        return std::nullopt;
    }
    return ImageSector{*track, *sector};
}

} // namespace

std::string UnreadSidecarPath(const std::string& imagePath) {
    return imagePath + ".unread";
}

std::uint64_t ImageFingerprint(std::span<const std::uint8_t> image) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint8_t byte : image) {
        hash = (hash ^ byte) * 0x100000001b3u;
    }
    return hash;
}

std::string FormatUnreadSidecar(const UnreadSidecar& sidecar) {
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx",
                  static_cast<unsigned long long>(sidecar.imageFingerprint));
    std::string text = std::string(kMagic) + " " + std::string(kVersion) + " " +
                       std::string(kSizeField) + "=" + std::to_string(sidecar.imageSize) + " " +
                       std::string(kFingerprintField) + "=" + fingerprint + " " +
                       std::string(kHeadsField) + "=" + HeadsText(sidecar.side1Conventions) + "\n";
    std::vector<ImageSector> sectors = sidecar.sectors;
    std::ranges::sort(sectors);
    for (const ImageSector& s : sectors) {
        text += std::to_string(s.logicalTrack) + " " + std::to_string(s.sector) + "\n";
    }
    return text;
}

std::variant<UnreadSidecar, SidecarTextProblem> ParseUnreadSidecar(std::string_view text) {
    std::vector<std::string_view> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    const auto header = lines.empty() ? std::vector<std::string_view>{} : Split(lines.front(), ' ');
    if (header.size() < 2 || header[0] != kMagic || header[1] != kVersion) {
        return SidecarTextProblem{SidecarWithoutHeader()};
    }
    // Fields this version does not know are left for later versions to add.
    std::map<std::string_view, std::string_view> fields;
    for (std::size_t i = 2; i < header.size(); ++i) {
        const auto equals = header[i].find('=');
        if (equals != std::string_view::npos) {
            fields[header[i].substr(0, equals)] = header[i].substr(equals + 1);
        }
    }
    UnreadSidecar sidecar;
    const auto size = NumberOf<std::size_t>(fields[kSizeField]);
    if (!size || *size == 0 || *size % kTrackSize != 0 || *size > kLargestListedImage) {
        return SidecarTextProblem{SidecarHeaderFieldWrong(kSizeField)};
    }
    sidecar.imageSize = *size;
    const std::string_view fingerprint = fields[kFingerprintField];
    const auto hash = NumberOf<std::uint64_t>(fingerprint, 16);
    if (!hash || fingerprint.size() != 16) {
        return SidecarTextProblem{SidecarHeaderFieldWrong(kFingerprintField)};
    }
    sidecar.imageFingerprint = *hash;
    const auto heads = HeadsOf(fields[kHeadsField]);
    if (!heads) {
        return SidecarTextProblem{SidecarHeaderFieldWrong(kHeadsField)};
    }
    sidecar.side1Conventions = *heads;
    for (std::size_t number = 1; number < lines.size(); ++number) {
        const auto sector = SectorOf(lines[number], sidecar.imageSize);
        if (!sector) {
            return SidecarTextProblem{SidecarLineWrong(int(number) + 1, lines[number])};
        }
        sidecar.sectors.push_back(*sector);
    }
    // A pull with no unreadable sector removes its list instead of writing an empty one.
    if (sidecar.sectors.empty()) {
        return SidecarTextProblem{SidecarWithoutSectors()};
    }
    std::ranges::sort(sidecar.sectors);
    const auto repeated = std::ranges::unique(sidecar.sectors);
    sidecar.sectors.erase(repeated.begin(), repeated.end());
    return sidecar;
}

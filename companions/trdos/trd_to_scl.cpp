/*
 * Packs a disk's live files into an SCL image and maps a disk sector to its byte offset in that
 * image. Both functions walk the catalogue in order and skip deleted entries, so SclOffsetOf's
 * running offset follows the order in which TrdToScl appends contents. The conversion is refused
 * when the catalogue is unreadable or a file runs past the image.
 */
#include "trd_to_scl.h"

#include "file_contents.h"
#include "scl_messages.h"

#include <algorithm>
#include <ranges>

std::optional<SclProblem> SclCatalogueProblem(const CatalogueReading& catalogue) {
    if (const auto* unreadable = std::get_if<CatalogueUnreadable>(&catalogue))
        return SclOfUnreadCatalogue(unreadable->reason);
    return std::nullopt;
}

std::variant<std::vector<std::uint8_t>, SclProblem> TrdToScl(const CatalogueReading& catalogue,
                                                             std::span<const std::uint8_t> image) {
    if (auto problem = SclCatalogueProblem(catalogue))
        return *problem;
    SclImage scl;
    for (const CatalogueEntry& entry : std::get<Catalogue>(catalogue).entries) {
        if (entry.Deleted())
            continue;
        if (!FileWithin(entry, image))
            return SclOfFilePastDiskEnd(entry);
        CatalogueEntry header = entry;
        // SCL headers keep no disk position, so the start is zeroed; SclToTrd assigns it anew.
        header.firstSector = 0;
        header.firstTrack = 0;
        scl.files.push_back({header, FileContents(entry, image)});
    }
    return EncodeScl(scl);
}

std::optional<std::size_t> SclOffsetOf(const Catalogue& catalogue, SectorAddress address) {
    const int diskSector = DiskSectorIndex(address.logicalTrack, address.sector - 1);
    const auto kept = [](const CatalogueEntry& entry) { return !entry.Deleted(); };
    // Where the first file's data begins depends on how many files are kept, so they are counted
    // before the walk.
    std::size_t offset =
        SclFilesOffset(std::size_t(std::ranges::count_if(catalogue.entries, kept)));
    for (const CatalogueEntry& entry : catalogue.entries | std::views::filter(kept)) {
        if (entry.Holds(diskSector))
            return offset + std::size_t(diskSector - entry.FirstDiskSector()) * kSectorSize;
        // Each earlier kept file takes its full sector count times 256 bytes.
        offset += std::size_t(entry.sectors) * kSectorSize;
    }
    return std::nullopt;
}

#include "trd_to_scl.h"

#include "file_contents.h"

namespace {

const char* const kUseTrd = "; сохраните диск в образ .trd, он хранит все сектора как есть";

} // namespace

std::optional<SclProblem> SclCatalogueProblem(const CatalogueReading& catalogue) {
    if (const auto* unreadable = std::get_if<CatalogueUnreadable>(&catalogue))
        return SclProblem{"образ SCL не сделать: " + unreadable->reason + kUseTrd};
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
            return SclProblem{"образ SCL не сделать: файл " + ShownName(entry) +
                              " выходит за конец диска" + kUseTrd};
        CatalogueEntry header = entry;
        header.firstSector = 0;
        header.firstTrack = 0;
        scl.files.push_back({header, FileContents(entry, image)});
    }
    return EncodeScl(scl);
}

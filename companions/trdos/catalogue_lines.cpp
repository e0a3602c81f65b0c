#include "catalogue_lines.h"

#include "file_contents.h"
#include "shown_text.h"

#include <cstdio>

std::string CatalogueHeading(const Catalogue& catalogue) {
    const std::string counts = "файлов " + std::to_string(catalogue.Files()) + ", удалённых " +
                               std::to_string(catalogue.DeletedFiles());
    if (!catalogue.info)
        return "Служебный сектор не прочитан, метка и свободное место неизвестны; " + counts + ".";
    const std::string label = LabelText(catalogue.info->label);
    return (label.empty() ? "Диск без метки" : "Диск «" + label + "»") + ": " + counts +
           ", свободно секторов " + std::to_string(catalogue.info->freeSectors) + ".";
}

std::string StartText(const CatalogueRow& row) {
    if (row.autostartLine)
        return "строка " + std::to_string(*row.autostartLine);
    if (row.codeAddress)
        return "адрес " + std::to_string(*row.codeAddress);
    return "";
}

namespace {

std::string RowLine(const CatalogueRow& row) {
    char text[64];
    std::snprintf(text, sizeof text, "  %-10s%7d%10d%9d%8d", row.name.c_str(), row.bytes,
                  row.sectors, row.track, row.sector);
    const std::string start = StartText(row);
    return start.empty() ? text : text + ("  " + start);
}

} // namespace

std::vector<CatalogueRow> CatalogueRows(const Catalogue& catalogue,
                                        std::span<const std::uint8_t> image) {
    std::vector<CatalogueRow> rows;
    for (const CatalogueEntry& entry : catalogue.entries) {
        if (entry.Deleted())
            continue;
        CatalogueRow row{.name = ShownName(entry),
                         .type = ShownCharacter(entry.type),
                         .bytes = entry.LengthInBytes(),
                         .sectors = entry.sectors,
                         .track = entry.firstTrack,
                         .sector = entry.firstSector + 1};
        if (entry.type == 'B')
            row.autostartLine = BasicAutostartLine(entry, FileContents(entry, image));
        if (entry.type == 'C')
            row.codeAddress = entry.param1;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> CatalogueLines(const Catalogue& catalogue,
                                        std::span<const std::uint8_t> image) {
    std::vector<std::string> lines{CatalogueHeading(catalogue)};
    const auto rows = CatalogueRows(catalogue, image);
    if (rows.empty())
        return lines;
    // The heading's columns end where the numbers below them end.
    lines.push_back("  Файл         Байт  Секторов  Дорожка  Сектор  Старт");
    for (const CatalogueRow& row : rows)
        lines.push_back(RowLine(row));
    return lines;
}

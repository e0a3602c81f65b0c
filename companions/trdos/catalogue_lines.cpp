/*
 * Turns a Catalogue into printed lines: first a heading, with label and free space only when the
 * info sector was read. Then, if there are live files, a column heading and one row for each of
 * them. CatalogueRows collects each row's fields and reads a BASIC file's data from the image to
 * find its autostart line. RowLine lays the fields out in fixed-width columns. Deleted files are
 * counted in the heading but get no row.
 */
#include "catalogue_lines.h"

#include "file_contents.h"
#include "shown_text.h"
#include "trdos_messages.h"

#include <cstdio>

std::string CatalogueHeading(const Catalogue& catalogue) {
    if (!catalogue.info)
        return HeadingWithoutInfoSector(catalogue.Files(), catalogue.DeletedFiles());
    return HeadingOfDisk(LabelText(catalogue.info->label), catalogue.Files(),
                         catalogue.DeletedFiles(), catalogue.info->freeSectors);
}

std::string StartText(const CatalogueRow& row) {
    // An autostart line is shown ahead of a load address; CatalogueRows sets the first only for
    // 'B' files and the second only for 'C' files.
    if (row.autostartLine)
        return AutostartLineText(*row.autostartLine);
    if (row.codeAddress)
        return LoadAddressText(*row.codeAddress);
    return "";
}

namespace {

std::string RowLine(const CatalogueRow& row) {
    char text[64];
    // Fixed column widths keep the numbers under the column heading; snprintf cuts anything past
    // 63 characters.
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
        // The track is shown as stored and the sector counted from 1, as on the disk.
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
    // With no live files, only the heading is printed, without a column line.
    if (rows.empty())
        return lines;
    // The heading's columns end where RowLine's numbers below them end.
    lines.push_back(CatalogueColumnsLine());
    for (const CatalogueRow& row : rows)
        lines.push_back(RowLine(row));
    return lines;
}

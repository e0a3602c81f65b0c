/*
 * Shows a disk label and builds one from a file path.
 */
#include "disk_label.h"

#include "shown_text.h"

std::string LabelText(const DiskLabel& label) {
    return ShownText(label);
}

DiskLabel LabelFromFileName(std::string_view path) {
    // With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken as
    // the name.
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    // dot > 0 keeps a name that begins with its only dot, such as ".trd", whole rather than empty.
    if (const auto dot = name.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);

    DiskLabel label;
    label.fill(' ');
    std::size_t used = 0;
    for (unsigned char c : name) {
        if (used == label.size())
            break;
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so a multi-byte character takes a
        // single slot, filled from its lead byte.
        const bool continuationByte = (c & 0xC0) == 0x80;
        if (continuationByte)
            continue;
        label[used++] = IsPrintableTrDosByte(c) ? c : std::uint8_t('_');
    }
    return label;
}

/*
 * Builds the Russian texts that the TR-DOS layer shows the user, from counts, sector lists and
 * catalogue entries. Three helpers share the number formatting: Hex for bytes, Listed for
 * comma-joined sector numbers, and FileCounts for the files-and-deleted pair. The remaining
 * functions return fixed phrases or splice these helpers into sentences, choosing singular or
 * plural forms where a list may hold a single sector.
 */
#include "trdos_messages.h"

#include <cstdio>

std::string Hex(std::uint8_t value) {
    // Eight chars hold "0x", two hex digits and the terminator, with room to spare.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

namespace {

std::string Listed(std::span<const int> numbers) {
    std::string list;
    // The separator goes before every number but the first: {3, 7} gives "3, 7", and an empty span
    // gives an empty string.
    for (int number : numbers)
        list += (list.empty() ? "" : ", ") + std::to_string(number);
    return list;
}

std::string FileCounts(int files, int deleted) {
    return "файлов " + std::to_string(files) + ", удалённых " + std::to_string(deleted);
}

} // namespace

std::string CatalogueNotRead(std::span<const int> lostSectors) {
    // one picks the singular forms: {4} reads "сектор 4 ... нечитаем", while {4, 6} reads "сектора
    // 4, 6 ... нечитаемы".
    const bool one = lostSectors.size() == 1;
    return std::string("каталог не прочитан: ") + (one ? "сектор " : "сектора ") +
           Listed(lostSectors) + " дорожки 0 нечитаем" + (one ? "" : "ы") +
           ", а каталог до этого места не кончился, так что список файлов неизвестен";
}

std::string HeadingWithoutInfoSector(int files, int deleted) {
    return "Служебный сектор не прочитан, метка и свободное место неизвестны; " +
           FileCounts(files, deleted) + ".";
}

std::string HeadingOfDisk(const std::string& label, int files, int deleted, int freeSectors) {
    // An empty label gives the heading for a disk without a label instead of empty quotes.
    return (label.empty() ? "Диск без метки" : "Диск «" + label + "»") + ": " +
           FileCounts(files, deleted) + ", свободно секторов " + std::to_string(freeSectors) + ".";
}

std::string AutostartLineText(int line) {
    return "строка " + std::to_string(line);
}

std::string LoadAddressText(int address) {
    return "адрес " + std::to_string(address);
}

std::string CatalogueColumnsLine() {
    // Each column's name ends where the numbers below it end (catalogue_lines.cpp).
    return "  Файл         Байт  Секторов  Дорожка  Сектор  Старт";
}

std::string SectorOfFileText(const CatalogueEntry& file, int sectorInFile) {
    // sectorInFile counts from 1, as OwnerOfSector sets it, and is shown against the file's sector
    // count.
    return "файл " + ShownName(file) + " (сектор " + std::to_string(sectorInFile) + " из " +
           std::to_string(file.sectors) + ")";
}

std::string SectorOfDeletedFileText() {
    return "удалённый файл";
}

std::string SectorOfCatalogueText() {
    return "каталог";
}

std::string SectorOfInfoText() {
    return "служебный сектор";
}

std::string UnusedSystemSectorText() {
    return "неиспользуемый сектор дорожки 0 (данные не потеряны)";
}

std::string FreeSectorText() {
    return "свободное место (данные не потеряны)";
}

std::string NoFilesOnDisk() {
    return "Файлов на диске нет.";
}

std::string AllFilesWhole(int files) {
    return "Файлы целы: все " + std::to_string(files) + ".";
}

std::string SomeFilesWhole(int whole, int files) {
    return "Файлы целы: " + std::to_string(whole) + " из " + std::to_string(files) +
           "; повреждены:";
}

std::string DamagedFileLine(const CatalogueEntry& file, std::span<const int> lostSectors) {
    // The same singular or plural choice as in CatalogueNotRead; the numbers are positions within
    // the file.
    return "  " + ShownName(file) + (lostSectors.size() == 1 ? ": сектор " : ": сектора ") +
           Listed(lostSectors) + " из " + std::to_string(file.sectors);
}

std::string InfoSectorUnmarked(std::uint8_t id) {
    // The id byte is shown in hex next to the expected 0x10.
    return "в служебном секторе (дорожка 0, сектор 9) нет метки TR-DOS: байт 0xE7 = " + Hex(id) +
           ", должен быть 0x10";
}

std::string DiskTypeUnknown(std::uint8_t type) {
    // The type byte is shown in hex, with the range TR-DOS accepts.
    return "тип диска в служебном секторе (байт 0xE3) = " + Hex(type) +
           ", а TR-DOS знает только 0x16..0x19";
}

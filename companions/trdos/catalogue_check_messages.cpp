/*
 * Builds the Russian warning texts for the catalogue consistency findings, each saying what was
 * found and what it means for TR-DOS. Each function gets the values already compared and only
 * picks the wording; where two values differ, the direction of the difference picks the
 * consequence named. Whole-disk sector indices are shown as logical track plus a sector counted
 * from 1. No state is kept, so the functions may be called in any order.
 */
#include "catalogue_check_messages.h"

#include "trdos_messages.h"


namespace {

// The index splits into track and sector by 16: disk sector 37 gives track 2 (37 / 16), sector 6
// (37 % 16 + 1).
std::string Position(int diskSector) {
    return "дорожка " + std::to_string(diskSector / kSectorsPerTrack) + ", сектор " +
           std::to_string(diskSector % kSectorsPerTrack + 1);
}

// Any sides value other than 2 is worded as one side.
std::string GeometryText(const DiskGeometry& geometry) {
    return std::to_string(geometry.cylinders) + " цилиндров, " +
           (geometry.sides == 2 ? "2 стороны" : "1 сторона");
}

// Deleted files are named as such, so a finding about a slot marked deleted is not read as one
// about a live file.
std::string FileText(const CatalogueEntry& entry) {
    return (entry.Deleted() ? "удалённый файл " : "файл ") + ShownName(entry);
}

} // namespace

// Takes no input: it stands for every info-sector check being skipped, while the file list still
// comes from the catalogue.
std::string InfoSectorNotChecked() {
    return "служебный сектор (дорожка 0, сектор 9) не прочитан: тип диска, метку и свободное "
           "место проверить нельзя; список файлов взят из каталога";
}

// The byte found is shown in hex next to the 0x10 expected.
std::string TrDosIdWrong(std::uint8_t id) {
    return "метка TR-DOS в служебном секторе (байт 0xE7) = " + Hex(id) +
           " вместо 0x10: служебный сектор испорчен или диск размечен не TR-DOS; TR-DOS и "
           "эмуляторы могут не принять такой диск";
}

// The consequence is appended to DiskTypeUnknown's wording of the byte.
std::string DiskTypeUnknownToTrDos(std::uint8_t type) {
    return DiskTypeUnknown(type) + ": TR-DOS не узнает размер диска и может отказаться писать на "
                                   "него";
}

// If the type gives more tracks than the disk has, the text warns of writes to missing tracks;
// otherwise it warns of unseen tracks.
std::string DiskTypeOfOtherGeometry(std::uint8_t type, const DiskGeometry& typed,
                                    const DiskGeometry& disk) {
    return "тип диска " + Hex(type) + " (" + GeometryText(typed) + "), а у диска " +
           GeometryText(disk) + ": TR-DOS считает размер по типу и " +
           (typed.Tracks() > disk.Tracks() ? "станет писать на дорожки, которых у диска нет"
                                           : "не увидит часть дорожек диска");
}

// recorded below entries picks overwriting an existing entry (5 recorded against 7 entries); any
// other value picks writing past the catalogue's end.
std::string FileCountWrong(int recorded, int entries) {
    return "в служебном секторе записано файлов " + std::to_string(recorded) +
           " (байт 0xE4), а в каталоге " + std::to_string(entries) +
           " вместе с удалёнными: TR-DOS запишет следующий файл " +
           (recorded < entries ? "поверх записи каталога уже существующего файла"
                               : "за концом каталога, и этого файла не будет видно");
}

// Only the count that is shown differs here, so the text says the files are unaffected.
std::string DeletedCountWrong(int recorded, int deleted) {
    return "в служебном секторе удалённых файлов " + std::to_string(recorded) +
           " (байт 0xF4), а в каталоге " + std::to_string(deleted) +
           ": TR-DOS покажет неверное число удалённых; на сами файлы это не влияет";
}

// recorded above free (100 against 80) warns of writing past the disk end; otherwise it warns of
// the disk seeming full too early.
std::string FreeSectorsWrong(int recorded, int free) {
    return "в служебном секторе свободно секторов " + std::to_string(recorded) +
           ", а по каталогу " + std::to_string(free) + ": TR-DOS " +
           (recorded > free ? "сочтёт, что места больше, чем есть, и может начать писать файл за "
                              "концом диска"
                            : "сочтёт диск заполненным раньше времени; файлы от этого не страдают");
}

// The info sector's track and 0-based sector become one index. With track 5, sector 2 (index 82)
// and filesEnd 80, the text reports 2 unused sectors. An index below filesEnd warns of overwriting
// files instead. The sector is shown from 1, as elsewhere.
std::string FirstFreeWrong(const DiskInfo& info, int filesEnd) {
    const int firstFree = DiskSectorIndex(info.firstFreeTrack, info.firstFreeSector);
    return "первый свободный сектор в служебном секторе (байты 0xE1, 0xE2) — дорожка " +
           std::to_string(info.firstFreeTrack) + ", сектор " +
           std::to_string(info.firstFreeSector + 1) + ", а по каталогу — " + Position(filesEnd) +
           ": " +
           (firstFree < filesEnd
                ? "TR-DOS запишет следующий файл поверх уже записанных"
                : "TR-DOS не использует сектора между ними (" +
                      std::to_string(firstFree - filesEnd) + "), пока диск не сжат");
}

// firstSector counts from 0, so values below 9 are sectors 1..9 of track 0: the catalogue and the
// info sector. Later sectors of track 0 touch neither.
std::string FileOnSystemTrack(const CatalogueEntry& entry) {
    const std::string start = FileText(entry) + " начинается на служебной дорожке 0 (сектор " +
                              std::to_string(entry.firstSector + 1) + "): ";
    if (entry.firstSector < kInfoSectorNumber)
        return start + "его данные и каталог со служебным сектором занимают одни и те же "
                       "сектора, испорчено одно из двух";
    return start + "TR-DOS сама так файлы не кладёт; каталог не задет, файл цел";
}

// `missing` is computed by the caller. Only the file's start, its size and the track count are
// worded here.
std::string FilePastDiskEnd(const CatalogueEntry& entry, int tracks, int missing) {
    return FileText(entry) + " (начало — " + Position(entry.FirstDiskSector()) + ", секторов " +
           std::to_string(entry.sectors) + ") выходит за конец диска (дорожек " +
           std::to_string(tracks) + "): последних " + std::to_string(missing) +
           " его секторов на диске нет, файл неполный";
}

// The first shared sector is where `later` starts, since `later` begins inside `earlier`.
std::string FilesOverlap(const CatalogueEntry& earlier, const CatalogueEntry& later, int shared) {
    return FileText(earlier) + " и " + FileText(later) + " занимают одни и те же сектора (общих " +
           std::to_string(shared) + ", первый — " + Position(later.FirstDiskSector()) +
           "): хотя бы один из них испорчен";
}

// Capacity is sectors * 256: 3 sectors hold 768, so a length of 1000 lands here.
std::string FileLongerThanSectors(const CatalogueEntry& entry) {
    return FileText(entry) + ": длина " + std::to_string(entry.LengthInBytes()) +
           " байт, а в его " + std::to_string(entry.sectors) + " секторах помещается " +
           std::to_string(entry.sectors * kSectorSize) +
           "; конец файла потерян или запись каталога испорчена";
}

// The bracket lists every condition that makes an entry count as impossible.
std::string NotATrDosCatalogue(int impossible, int entries) {
    return "на дорожке 0 не каталог TR-DOS: невозможных записей " + std::to_string(impossible) +
           " из " + std::to_string(entries) +
           " (начало за 16-м сектором, на дорожке 0 или за концом диска, длина больше своих "
           "секторов); это диск со своим загрузчиком или вовсе не TR-DOS, его сектора "
           "копируются как есть, а файлы по такому каталогу искать бессмысленно";
}

// The bytes are joined in hex, separated by commas, in label order.
std::string LabelUnprintable(std::span<const std::uint8_t> unprintable) {
    std::string bytes;
    for (std::uint8_t byte : unprintable)
        bytes += (bytes.empty() ? "" : ", ") + Hex(byte);
    return "в метке диска непечатаемые байты (" + bytes +
           "): метка показана с «?» на их месте; на файлы это не влияет";
}

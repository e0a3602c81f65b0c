/*
 * Builds the user-facing failures for a disk-image file that stands in for a drive. Each one is a
 * DriveFailure whose text starts with the drive's name and a colon, names the path through Quoted,
 * then says what is wrong and what the user can do. A malformed image gets its middle clause from
 * FaultText, which reads a DskLayoutFault's kind, value and limit and names the track or sector
 * through TrackOf and SectorOf. These functions only build the failure and leave throwing it to
 * the caller.
 */
#include "standin_messages.h"

#include "drive_messages.h"
#include "quoted.h"
#include "system_error_text.h"

#include <cerrno>

namespace {

std::string Prefix(DriveLetter letter) { return DriveName(letter) + ": "; }

std::string TrackOf(const DskLayoutFault& fault) {
    return "дорожки (цилиндр " + std::to_string(fault.cylinder) + ", сторона " +
           std::to_string(fault.side) + ")";
}

std::string SectorOf(const DskLayoutFault& fault) {
    // fault.sector counts from zero while the text counts from one, so sector 0 of cylinder 3,
    // side 1 reads as the first sector of that track.
    return std::to_string(fault.sector + 1) + "-го сектора " + TrackOf(fault);
}

// What value and limit mean depends on the fault. For TrackPastEnd, value is the byte where the
// block ends and limit is the file's size. For SectorSizeCode, value is the code found and limit
// is the largest allowed. For DiskHeaderCut, value is the bytes present out of limit needed.
std::string FaultText(const DskLayoutFault& fault) {
    const std::string value = std::to_string(fault.value);
    const std::string limit = std::to_string(fault.limit);
    switch (fault.fault) {
    case DskFault::DiskHeaderCut:
        return "файл кончается внутри заголовка диска (" + value + " байт из " + limit + ")";
    case DskFault::TooManySides:
        return "в заголовке диска сторон " + value + ", а у дискеты их одна или две";
    case DskFault::TrackTableOverflow:
        return "в заголовке диска дорожек " + value + " (цилиндры × стороны), а таблица их "
               "размеров вмещает " + limit;
    case DskFault::TrackBlockEmpty:
        return "блок " + TrackOf(fault) + " размером " + value + " байт, меньше её заголовка (" +
               limit + ")";
    case DskFault::TrackPastEnd:
        return "блок " + TrackOf(fault) + " кончается на байте " + value + ", а в файле " + limit +
               " байт: файл обрезан";
    case DskFault::NoTrackInfo:
        return "блок " + TrackOf(fault) + " не начинается с «Track-Info»: размеры дорожек в "
               "заголовке не сходятся с файлом";
    case DskFault::SectorListPastBlock:
        return "у " + TrackOf(fault) + " секторов " + value + ", их список не помещается в её "
               "блок (" + limit + " байт)";
    case DskFault::SectorSizeCode:
        return "у " + SectorOf(fault) + " код размера " + value + ", а у дискет он не больше " +
               limit;
    case DskFault::SectorDataPastBlock:
        return "данные " + SectorOf(fault) + " кончаются на байте " + value + " её блока, а в "
               "блоке " + limit + " байт";
    }
    // Reached only when fault.fault holds a value that no case names. It gives a general clause,
    // so the sentence still reads whole.
    return "заголовки не сходятся";
}

} // namespace

DriveFailure StandInNotAnImage(DriveLetter letter, const std::string& path,
                               const std::string& libdskError) {
    // An empty libdskError drops the whole bracket rather than showing an empty "(libdsk: )".
    const std::string why = libdskError.empty() ? "" : " (libdsk: " + libdskError + ")";
    return DriveFailure(Prefix(letter) + "файл-заменитель " + Quoted(path) +
                        " не открывается как образ диска" + why +
                        ". Укажите образ в формате EDSK или другом, который знает libdsk.");
}

DriveFailure StandInMalformed(DriveLetter letter, const std::string& path,
                              const DskLayoutFault& fault) {
    return DriveFailure(Prefix(letter) + "файл-заменитель " + Quoted(path) +
                        " повреждён: " + FaultText(fault) +
                        ". Такой образ не читается: возьмите целый файл из источника; чистый "
                        "диск делает «dskform -type edsk -format trdos640 НОВЫЙ.dsk».");
}

// Takes neither libdsk's words nor a fault, only the path. Its advice is to convert the file to
// EDSK, since this case is an image that has no sector headers at all.
DriveFailure StandInWithoutHeaders(DriveLetter letter, const std::string& path) {
    return DriveFailure(Prefix(letter) + Quoted(path) +
                        " — не образ диска с заголовками секторов (например, .trd или "
                        "не образ вовсе). Нужен образ EDSK; из .trd его делает "
                        "«dsktrans -itype raw -format trdos640 -otype edsk ОБРАЗ.trd "
                        "ДИСК.dsk».");
}

// No advice follows here. The sentence ends with libdsk's own words in brackets, added as given.
DriveFailure StandInNotWritten(DriveLetter letter, const std::string& path,
                               const std::string& libdskError) {
    return DriveFailure(Prefix(letter) + "ошибка записи на файл-заменитель " + Quoted(path) +
                        " (libdsk: " + libdskError + ").");
}

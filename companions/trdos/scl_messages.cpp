/*
 * Builds the Russian messages for SCL refusals, which come back as SclProblem, and for forgiven
 * defects, which are plain strings. All cut-short refusals share one sentence through CutShort,
 * byte counts take their Russian form through Counted, and both refusals to make an SCL of a disk
 * end with the same advice to save a .trd instead.
 */
#include "scl_messages.h"

#include "russian_count.h"

#include <cstdio>

namespace {

std::string Hex(std::uint32_t value) {
    char text[16];
    // "0x" and eight uppercase hex digits take 10 characters plus the terminator, so any 32-bit
    // value fits in 16: 255 gives 0x000000FF.
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// what names the part that needed the bytes; the sentence gives needed and size and tells the user
// to fetch the whole file again.
SclProblem CutShort(const std::string& what, std::size_t needed, std::size_t size) {
    return {"образ SCL обрезан: " + what + " нужно " + std::to_string(needed) +
            " байт, а в файле " + std::to_string(size) + "; возьмите целый файл из источника"};
}

std::string Bytes(std::size_t count) {
    // Counted is given the word's three Russian forms and picks one by the count.
    return Counted(long(count), "байт", "байта", "байт");
}

// Appended where the source is a disk, not an SCL file: a .trd keeps every sector, so it can still
// be made when an SCL can't.
const char* const kUseTrd = "; сохраните диск в образ .trd, он хранит все сектора как есть";

} // namespace

SclProblem SclCutBeforeFileCount(std::size_t needed, std::size_t size) {
    return CutShort("для числа файлов", needed, size);
}

SclProblem SclCutInCatalogue(int files, std::size_t needed, std::size_t size) {
    return CutShort("для каталога из " + std::to_string(files) + " файлов", needed, size);
}

SclProblem SclCutInFile(const CatalogueEntry& file, std::size_t number, std::size_t files,
                        std::size_t needed, std::size_t size) {
    // number counts from 1 and reads as an ordinal: 3 of 5 gives "3-го из 5".
    return CutShort("для файла " + ShownName(file) + " (" + std::to_string(number) + "-го из " +
                        std::to_string(files) + ")",
                    needed, size);
}

SclProblem SclCutInFiles(std::size_t needed, std::size_t size) {
    return CutShort("для файлов", needed, size);
}

SclProblem SclSignatureMissing() {
    return {"в начале файла нет подписи SINCLAIR: это не образ SCL"};
}

SclProblem SclTooManyFiles(std::size_t files) {
    // The limit shown is kSclMaxFiles, the catalogue's entry count.
    return {"в образе SCL файлов " + std::to_string(files) + ", а в каталог TR-DOS помещается " +
            std::to_string(kSclMaxFiles)};
}

SclProblem SclTooManySectors(int sectors) {
    // kSclMaxSectors leaves out track 0: 159 tracks of 16 sectors give 2544.
    return {"файлы образа SCL занимают секторов " + std::to_string(sectors) +
            ", а на диске 80 × 2 для файлов их " + std::to_string(kSclMaxSectors) +
            ": на одну дискету они не поместятся"};
}

std::string SclChecksumMissing() {
    return "в образе SCL контрольной суммы нет (файл кончается сразу после данных): проверить "
           "файлы нечем, они записаны как есть";
}

std::string SclLastFileShort(const CatalogueEntry& last, std::size_t missing) {
    return "последний файл образа SCL " + ShownName(last) + " короче своих секторов на " +
           Bytes(missing) + " (не дополнен до целого сектора): недостающие байты записаны нулями";
}

std::string SclChecksumCut(std::size_t trailerSize) {
    return "контрольная сумма образа SCL обрезана (" + std::to_string(trailerSize) +
           " из 4 байт): проверить файлы нечем, они записаны как есть";
}

std::string SclTrailerNotChecksum(std::size_t trailerSize, std::uint32_t stored,
                                  std::uint32_t computed) {
    // trailerSize counts every byte after the files, the checksum's place included; both sums are
    // shown in hex so they can be compared.
    return "после файлов образа SCL ещё " + Bytes(trailerSize) +
           ", и первые 4 из них — не контрольная сумма (записано " + Hex(stored) +
           ", по содержимому " + Hex(computed) +
           "): проверить файлы нечем, они записаны как есть, а лишние байты пропущены";
}

std::string SclChecksumWrong(std::uint32_t stored, std::uint32_t computed) {
    return "контрольная сумма образа SCL не сходится (записана " + Hex(stored) +
           ", по содержимому " + Hex(computed) +
           "): файлы могут быть повреждены, они записаны как есть";
}

std::string SclChecksumTwice() {
    return "контрольная сумма образа SCL записана дважды (на 4 байта больше, чем в формате)";
}

std::string SclBytesAfterChecksum(std::size_t extra) {
    // extra counts only what follows the 4 checksum bytes.
    return "после контрольной суммы образа SCL ещё " + Bytes(extra) + ": они не нужны и пропущены";
}

SclProblem SclOfUnreadCatalogue(const std::string& reason) {
    // The catalogue's own reason goes between the fixed opening and the .trd advice.
    return {"образ SCL не сделать: " + reason + kUseTrd};
}

SclProblem SclOfFilePastDiskEnd(const CatalogueEntry& file) {
    return {"образ SCL не сделать: файл " + ShownName(file) + " выходит за конец диска" + kUseTrd};
}

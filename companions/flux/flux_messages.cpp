/*
 * Builds the Russian texts of the SCP reader, each from one fixed sentence and the numbers passed
 * in. Refusals come back as ScpProblem values and warnings as plain strings. Shared helpers format
 * 32-bit values in hex, track numbers with their cylinder and side, and byte counts through
 * Counted. Every refusal caused by inconsistent contents ends with the common suffix telling the
 * user to fetch the file again.
 */
#include "flux_messages.h"

#include "russian_count.h"

#include <cstdio>

namespace {

// Appended only to refusals where the file's own data contradicts itself, not to NotScp,
// ScpCutShort or ScpCellWidthUnsupported.
constexpr const char* kDamaged = ": файл повреждён; возьмите его заново из источника";

// Prints eight zero-padded hex digits after 0x, so 0x1F becomes "0x0000001F". The 16-byte buffer
// holds those 10 characters and the terminator.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// SCP tracks are numbered cylinder * 2 + head, so track 5 is shown as cylinder 2, side 1.
std::string Track(int track) {
    return "дорожка " + std::to_string(track) + " файла SCP (цилиндр " + std::to_string(track / 2) +
           ", сторона " + std::to_string(track % 2) + ")";
}

// Passes three word forms to Counted, which chooses among them by the number.
std::string Bytes(std::uint64_t count) {
    return Counted(long(count), "байт", "байта", "байт");
}

} // namespace

ScpProblem NotScp() {
    return {"в начале файла нет подписи SCP: это не файл потока SuperCard Pro"};
}

ScpProblem ScpCutShort(std::size_t needed, std::size_t size) {
    return {"файл SCP обрезан: заголовку и таблице дорожек нужно " + Bytes(needed) +
            ", а в файле " + Bytes(size) + "; возьмите целый файл из источника"};
}

ScpProblem ScpCellWidthUnsupported(int bits) {
    return {"интервалы в файле SCP записаны по " + std::to_string(bits) +
            " бит, а читаются только 16-битные: такой файл не прочитать"};
}

ScpProblem ScpTableIntoHeader(std::uint32_t offset) {
    return {"таблица дорожек файла SCP указывает на заголовок файла (смещение " +
            std::to_string(offset) + ")" + kDamaged};
}

ScpProblem ScpTrackHeaderMissing(int track, std::size_t offset) {
    return {Track(track) + ": по смещению " + std::to_string(offset) + " нет её заголовка TRK" +
            kDamaged};
}

ScpProblem ScpTrackNumberWrong(int track, int recorded) {
    return {Track(track) + ": в её заголовке записан номер " + std::to_string(recorded) + kDamaged};
}

ScpProblem ScpRevolutionTablePastEnd(int track, int revolutions, std::size_t size) {
    return {Track(track) + ": таблица её оборотов (" + std::to_string(revolutions) +
            ") выходит за конец файла длиной " + Bytes(size) + kDamaged};
}

ScpProblem ScpRevolutionDataPastEnd(int track, int revolution, std::uint64_t end,
                                    std::size_t size) {
    // The reader counts revolutions from 0, but the text shows them from 1.
    return {Track(track) + ": поток оборота " + std::to_string(revolution + 1) +
            " кончается на байте " + std::to_string(end) + ", а в файле " + Bytes(size) + kDamaged};
}

ScpProblem ScpMoreWordsThanFile(std::uint64_t words, std::uint64_t room) {
    return {"обороты дорожек файла SCP ссылаются на " +
            Counted(long(words), "слово", "слова", "слов") +
            " потока, а в файле их помещается не больше " + std::to_string(room) + kDamaged};
}

ScpProblem ScpIntervalTooLong(int track) {
    // 2^32 ticks of 25 ns come to about 107 seconds, the figure quoted in the message.
    return {Track(track) + ": интервал между переходами длиннее 2^32 тактов (107 с)" + kDamaged};
}

ScpProblem ScpOldOneSidedTooLong(int track) {
    return {"в одностороннем файле SCP со сплошной нумерацией дорожек есть дорожка " +
            std::to_string(track) + ", а сторона вмещает не больше 84" + kDamaged};
}

// A plain string rather than an ScpProblem, because a checksum mismatch only warns and the flux is
// still read.
std::string ScpChecksumWrong(std::uint32_t stored, std::uint32_t computed) {
    return "контрольная сумма файла SCP не сходится (записана " + Hex(stored) +
           ", по содержимому " + Hex(computed) +
           "): файл мог быть повреждён; поток прочитан как есть, испорченные секторы покажут "
           "свои CRC";
}

// `tracks` is how many tracks are affected, not a track number; it picks the word form.
std::string ScpFluxPastIndex(int tracks) {
    return "на " + Counted(tracks, "дорожке", "дорожках", "дорожках") +
           " файла SCP поток оборота длиннее записанного времени оборота: отметка индекса "
           "поставлена после последнего перехода";
}

std::string ScpFooterMissing() {
    return "в заголовке файла SCP отмечено расширение в конце файла, но его там нет: сведения "
           "о программе, записавшей файл, пропущены";
}

std::string ScpFooterNameUnreadable() {
    return "имя программы, записавшей файл SCP, указано за пределами файла: оно пропущено";
}

std::string ScpOldOneSided() {
    return "файл SCP односторонний, а дорожки в нём пронумерованы подряд, как писали старые "
           "программы: они прочитаны как дорожки одной стороны";
}

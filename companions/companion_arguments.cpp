/*
 * Turns the arguments after the program name into a ParsedArguments: Copy with a checked drive,
 * head convention, rate and image path; Help for a lone --help or -h; or UsageError with one
 * message naming the first bad argument. Arguments are checked in order, so only the first fault
 * is reported. UsageText builds the help text, which differs between the pull and push programs
 * only in its description line and in the meaning of exit code 4.
 */
#include "companion_arguments.h"

namespace {

// Guillemets around the user's text keep an empty or space-padded argument visible in the message.
std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

ParsedArguments UsageError(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> arguments) {
    // Help is recognised only as the sole argument; "--help" among four arguments is parsed as a
    // drive and rejected there.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Help;
        return parsed;
    }
    // Any other count, zero included, is a usage error; for example, three arguments give a
    // message that ends in 3.
    if (arguments.size() != 4) {
        return UsageError("нужно ровно 4 аргумента (ДИСКОВОД ГОЛОВКА СКОРОСТЬ ОБРАЗ), а дано " +
                          std::to_string(arguments.size()));
    }
    ParsedArguments parsed;
    const auto drive = DriveLetterFromText(arguments[0]);
    if (!drive) {
        return UsageError("дисковод " + Quoted(arguments[0]) + " не годится: нужен A или B");
    }
    // Only the exact texts "0" and "1" pass, so "00" or "1 " are refused; this guarantees that
    // arguments[1][0] - '0' further down is exactly 0 or 1.
    if (arguments[1] != "0" && arguments[1] != "1") {
        return UsageError("головка " + Quoted(arguments[1]) +
                          " не годится: нужна 0 (TR-DOS) или 1 (MS-DOS)");
    }
    // A rate must be a single character, and its digit value goes to DataRateFromFrontEndCode; for
    // example, "2" passes code 2. A longer text, or a code for which it gives no rate, is refused.
    const auto rate = arguments[2].size() == 1
                          ? DataRateFromFrontEndCode(arguments[2][0] - '0')
                          : std::nullopt;
    if (!rate) {
        return UsageError("скорость " + Quoted(arguments[2]) +
                          " не годится: нужна 0 (250 кбит/с), 1 (300 кбит/с) или 2 (500 кбит/с)");
    }
    // Only an empty path is refused here; nothing else about the path is checked.
    if (arguments[3].empty()) {
        return UsageError("путь к файлу образа пуст");
    }
    parsed.action = ParsedArguments::Action::Copy;
    parsed.copy = {*drive, ConventionFromHeadByte(arguments[1][0] - '0'), *rate,
                   std::string(arguments[3])};
    return parsed;
}

// Any program other than Pull is named as the push program.
const char* ProgramName(CompanionProgram program) {
    return program == CompanionProgram::Pull ? "pullimg.exe" : "pushimg.exe";
}

std::string UsageText(CompanionProgram program) {
    const std::string name = ProgramName(program);
    const std::string what = program == CompanionProgram::Pull
                                 ? "Читает диск TR-DOS из дисковода в файл образа .trd.\n"
                                 : "Записывает файл образа .trd на диск TR-DOS в дисководе.\n";
    // Exit code 4 is the one line that differs by program: lost sectors for a pull, a failed
    // verification for a push.
    return "Использование: " + name + " ДИСКОВОД ГОЛОВКА СКОРОСТЬ ОБРАЗ\n" + what +
           "\n"
           "  ДИСКОВОД  A или B (/dev/fd0 или /dev/fd1). Если задана переменная окружения\n"
           "            TRDOS_DRIVE_A (TRDOS_DRIVE_B), вместо дисковода работает файл образа\n"
           "            диска, который она называет (EDSK или другой формат libdsk).\n"
           "  ГОЛОВКА   номер головки в заголовках секторов второй стороны:\n"
           "            0 - как пишет TR-DOS, 1 - как пишут программы MS-DOS.\n"
           "            Копируются всегда обе стороны; при чтении, если сектора не находятся,\n"
           "            пробуется другой номер.\n"
           "  СКОРОСТЬ  0 = 250 кбит/с, 1 = 300 кбит/с, 2 = 500 кбит/с. Сначала пробуется\n"
           "            заданная, потом остальные; решает диск.\n"
           "  ОБРАЗ     путь к файлу .trd.\n"
           "\n"
           "Коды завершения:\n"
           "  0  готово\n"
           "  1  неверные аргументы\n"
           "  2  неполадка дисковода или диска (нет устройства, нет прав, нет диска, защита от\n"
           "     записи, дисковод занят, диск не читается ни на одной скорости)\n"
           "  3  неполадка файла образа\n" +
           (program == CompanionProgram::Pull
                ? "  4  готово, но часть секторов не прочиталась (в образе заполнены нулями)\n"
                : "  4  дорожка не прошла проверку после записи, запись остановлена\n") +
           "  5  прервано (SIGINT, SIGTERM)\n";
}

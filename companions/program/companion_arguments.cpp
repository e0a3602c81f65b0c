#include "companion_arguments.h"

#include "quoted.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

ParsedArguments UsageError(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

bool SameLetter(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

std::optional<DriveLetter> DriveOf(std::string_view text) {
    if (SameLetter(text, tool_command::kDriveLetters[0])) {
        return DriveLetter::A;
    }
    if (SameLetter(text, tool_command::kDriveLetters[1])) {
        return DriveLetter::B;
    }
    return std::nullopt;
}

std::optional<HeadConvention> HeadOf(std::string_view text) {
    if (text == tool_command::kHeadCodes[0]) {
        return HeadConvention::TrDos;
    }
    if (text == tool_command::kHeadCodes[1]) {
        return HeadConvention::Pc;
    }
    return std::nullopt;
}

std::optional<DataRate> RateOf(std::string_view text) {
    const auto& rates = tool_command::kRateKbitPerSecond;
    if (text.size() != 1 || text[0] < '0' || std::size_t(text[0] - '0') >= rates.size()) {
        return std::nullopt;
    }
    return DataRateOfKbitPerSecond(rates[std::size_t(text[0] - '0')]);
}

} // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> arguments) {
    using namespace tool_command;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Help;
        return parsed;
    }
    if (arguments.size() != kArgumentCount) {
        return UsageError("нужно ровно 4 аргумента (ДИСКОВОД ГОЛОВКА СКОРОСТЬ ОБРАЗ), а дано " +
                          std::to_string(arguments.size()));
    }
    const auto drive = DriveOf(arguments[kDrive]);
    if (!drive) {
        return UsageError("дисковод " + Quoted(arguments[kDrive]) + " не годится: нужен A или B");
    }
    const auto head = HeadOf(arguments[kHead]);
    if (!head) {
        return UsageError("головка " + Quoted(arguments[kHead]) +
                          " не годится: нужна 0 (TR-DOS) или 1 (MS-DOS)");
    }
    const auto rate = RateOf(arguments[kRate]);
    if (!rate) {
        return UsageError("скорость " + Quoted(arguments[kRate]) +
                          " не годится: нужна 0 (250 кбит/с), 1 (300 кбит/с) или 2 (500 кбит/с)");
    }
    if (arguments[kImage].empty()) {
        return UsageError("путь к файлу образа пуст");
    }
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::Copy;
    parsed.request = {*drive, *head, *rate, std::string(arguments[kImage])};
    return parsed;
}

std::string UsageText(ToolKind tool) {
    const std::string name(ToolProgramName(tool));
    const bool pull = tool == ToolKind::Read;
    const std::string what =
        pull ? "Читает диск TR-DOS из дисковода в файл образа .trd или SCL.\n"
             : "Записывает файл образа .trd или SCL на диск TR-DOS в дисководе.\n";
    const std::string image =
        pull ? "  ОБРАЗ     путь к файлу .trd; имя на .scl (в любом регистре) даёт образ SCL:\n"
               "            только файлы каталога, без удалённых.\n"
             : "  ОБРАЗ     путь к файлу .trd или SCL (SCL узнаётся по подписи SINCLAIR и\n"
               "            контрольной сумме там, где её ставит его заголовок, и ложится так,\n"
               "            как его разложила бы TR-DOS на чистом диске 80 x 2). Образ .trd\n"
               "            с неизвестным типом диска в 640 КБ пишется как 80 x 2.\n";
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
           "            заданная, потом остальные; решает диск.\n" +
           image +
           "\n"
           "Коды завершения:\n"
           "  0  готово\n"
           "  1  неверные аргументы\n"
           "  2  неполадка дисковода или диска (нет устройства, нет прав, нет диска, защита от\n"
           "     записи, дисковод занят, файл-заменитель повреждён или не записывается, диск\n"
           "     не читается ни на одной скорости, диск вынули или сменили во время работы)\n" +
           (pull ? "  3  неполадка файла образа (в том числе файл защищён от записи или не\n"
                   "     помещается в ограничение размера файлов ulimit -f)\n"
                 : "  3  неполадка файла образа (в том числе файл защищён от записи)\n") +
           (pull ? "  4  готово, но часть секторов не прочиталась (в образе заполнены нулями,\n"
                  "     у .trd список — в ОБРАЗ.unread); повторное чтение в тот же .trd\n"
                  "     перечитает только их и сохранит всё прочитанное раньше\n"
                : "  4  дорожка не прошла проверку после записи, запись остановлена\n") +
           "  5  прервано (SIGINT, SIGTERM, SIGHUP, SIGQUIT)\n"
           "  6  программа не смогла продолжать: не хватило памяти или внутренняя ошибка\n" +
           (pull ? "\nВ терминале (ввод и вывод программы в нём, программа не в фоне) после\n"
                   "чтения она ждёт следующий диск коробки и читает его в следующее имя\n"
                   "(disk-002.trd, ...). Enter читает ещё раз диск, не давший образа, или тот\n"
                   "же диск, вставленный снова; Ctrl-D или Ctrl-C заканчивает. Сценарию с\n"
                   "выводом в файл коробка не предлагается.\n"
                 : "");
}

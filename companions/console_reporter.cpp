/*
 * Prints a copy's progress and results as Russian text lines. Progress and plain text go to one
 * stream, and failures go to the other with an error prefix. Every write is flushed at once, so a
 * reader on a pipe sees each line as it happens. Each event method formats one report struct into
 * one or more lines. The helpers in the anonymous namespace word rates, head conventions, track
 * positions, times, hex offsets and sector problems the same way in every message.
 */
#include "console_reporter.h"

#include <cstdio>

namespace {

std::string Rate(DataRate rate) { return std::to_string(KbitPerSecond(rate)) + " кбит/с"; }

std::string Convention(HeadConvention convention) {
    return convention == HeadConvention::TrDos ? "0 (TR-DOS)" : "1 (MS-DOS)";
}

std::string Track(TrackPosition position) {
    return "цилиндр " + std::to_string(position.cylinder) + ", сторона " +
           std::to_string(position.side);
}

// One decimal place, with a comma as the decimal separator; for example, 12.34 s prints as 12,3 с.
// The comma is swapped in after snprintf instead of coming from the C locale.
std::string Seconds(std::chrono::steady_clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    std::string result = text;
    for (char& c : result) {
        if (c == '.') {
            c = ',';
        }
    }
    return result + " с";
}

// Zero-padded to `digits` uppercase hex digits after 0x; for example, 4096 with 5 digits gives
// 0x01000. A wider value is printed in full, not cut.
std::string Hex(std::size_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%0*zX", digits, value);
    return text;
}

// Ok and Failed fall through to the generic read-error wording.
std::string Problem(SectorStatus status) {
    switch (status) {
    case SectorStatus::CrcError:
        return "ошибка CRC данных";
    case SectorStatus::NotFound:
        return "не найден";
    case SectorStatus::Failed:
    case SectorStatus::Ok:
        break;
    }
    return "ошибка чтения";
}

// Any sides value other than 2 is worded as one side.
std::string Geometry(const DiskGeometry& geometry) {
    return std::to_string(geometry.cylinders) + " цилиндров, " +
           (geometry.sides == 2 ? "2 стороны" : "1 сторона");
}

} // namespace

ConsoleReporter::ConsoleReporter(std::FILE* progress, std::FILE* errors)
    : progress_(progress), errors_(errors) {}

void ConsoleReporter::Line(const std::string& line) {
    std::fputs((line + "\n").c_str(), progress_);
    std::fflush(progress_);
}

void ConsoleReporter::Text(const std::string& text) {
    std::fputs(text.c_str(), progress_);
    std::fflush(progress_);
}

void ConsoleReporter::Failure(const std::string& message) {
    std::fputs(("Ошибка: " + message + "\n").c_str(), errors_);
    std::fflush(errors_);
}

void ConsoleReporter::RateFound(DataRate asked, DataRate found) {
    if (asked == found) {
        Line("Скорость " + Rate(found) + ".");
    } else {
        Line("На " + Rate(asked) + " заголовков секторов нет; диск записан на " + Rate(found) +
             ", работаю на ней.");
    }
    // The warning follows the rate actually in use, whether it was the one asked for or one found
    // on fallback.
    if (found == DataRate::Kbps500) {
        Line("Внимание: 500 кбит/с — не скорость TR-DOS; компьютер с TR-DOS такой диск не "
             "прочитает.");
    }
}

void ConsoleReporter::BlankDisk(DataRate rate) {
    Line("Диск чистый (заголовков секторов нет): размечаю на " + Rate(rate) + ".");
    if (rate == DataRate::Kbps500) {
        Line("Внимание: 500 кбит/с — не скорость TR-DOS; компьютер с TR-DOS такой диск не "
             "прочитает.");
    }
}

// Without an info sector, the line carries the report's own problem text and the geometry being
// assumed; the double-step note may follow either form.
void ConsoleReporter::GeometryFound(const GeometryReport& report) {
    if (report.fromInfoSector) {
        Line("Тип диска " + Hex(report.diskType, 2) + ": " + Geometry(report.geometry) + ".");
    } else {
        Line("Геометрия неизвестна (" + report.problem + "): читаю как " +
             Geometry(report.geometry) + ".");
    }
    if (report.doubleStep) {
        Line("Диск на 40 дорожек в дисководе на 80: читаю через цилиндр (двойной шаг).");
    }
}

void ConsoleReporter::HeadConventionFound(HeadConvention asked, HeadConvention found) {
    if (asked == found) {
        Line("Вторая сторона: в заголовках головка " + Convention(found) + ".");
    } else {
        Line("Вторая сторона: в заголовках не головка " + Convention(asked) + ", а " +
             Convention(found) + "; читаю так.");
    }
}

// A track that failed verification shows only its try count. Otherwise the line shows good sectors
// out of a fixed 16, the try count when above one, and one clause per bad sector, e.g. "15/16,
// попыток 3; сектор 9 не найден".
void ConsoleReporter::TrackDone(const TrackOutcome& outcome) {
    std::string line = "Дорожка " + std::to_string(outcome.logicalTrack) + " (" +
                       Track(outcome.position) + "): ";
    if (!outcome.verified) {
        line += "не прошла проверку после " + std::to_string(outcome.tries) + " попыток";
    } else {
        line += std::to_string(outcome.goodSectors) + "/16";
        if (outcome.tries > 1) {
            line += ", попыток " + std::to_string(outcome.tries);
        }
        for (const BadSector& bad : outcome.badSectors) {
            line += "; сектор " + std::to_string(bad.sector) + " " + Problem(bad.status);
        }
    }
    Line(line);
}

// The side-two conventions found are joined with "и". A one-sided disk replaces whatever was
// found, and an empty list on two sides says none was found.
void ConsoleReporter::PullFinished(const PullSummary& summary) {
    std::string conventions;
    for (HeadConvention convention : summary.side1Conventions) {
        conventions += (conventions.empty() ? "" : " и ") + Convention(convention);
    }
    if (summary.geometry.sides == 1) {
        conventions = "не нужна (одна сторона)";
    } else if (conventions.empty()) {
        conventions = "не найдена";
    }
    // The heading takes its lossy form whenever any sector is unreadable; each such sector then
    // gets its own line, with its image offset as five hex digits.
    Line(std::string(summary.unreadable.empty() ? "Готово" : "Готово с потерями") + ": " +
         std::to_string(summary.sectorsCopied) + " секторов из " +
         std::to_string(summary.sectorsTotal) + " прочитано, нечитаемых " +
         std::to_string(summary.unreadable.size()) + "; скорость " + Rate(summary.rate) +
         ", головка второй стороны " + conventions + "; время " + Seconds(summary.elapsed) + ".");
    if (!summary.unreadable.empty()) {
        Line("Нечитаемые сектора заполнены в образе нулями:");
        for (const BadSector& bad : summary.unreadable) {
            Line("  " + Track(bad.track) + ", сектор " + std::to_string(bad.sector) +
                 ", смещение в образе " + Hex(bad.imageOffset, 5) + ": " + Problem(bad.status));
        }
    }
}

// The same figures close both outcomes: a failed track adds advice to change the disk or clean the
// heads, and success notes the check by the same drive.
void ConsoleReporter::PushFinished(const PushSummary& summary) {
    const std::string figures = "записано дорожек " + std::to_string(summary.tracksWritten) +
                                " из " + std::to_string(summary.tracksTotal) + "; скорость " +
                                Rate(summary.rate) + ", головка второй стороны " +
                                Convention(summary.convention) + "; время " +
                                Seconds(summary.elapsed) + ".";
    if (summary.failedTrack) {
        Line("Запись остановлена: дорожка (" + Track(*summary.failedTrack) +
             ") не прошла проверку после записи; " + figures +
             " Диск записан не полностью: попробуйте другой диск или почистите головки.");
    } else {
        Line("Готово: " + figures + " Проверено тем же дисководом.");
    }
}

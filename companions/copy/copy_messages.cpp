/*
 * Turns the reports a disk copy produces into the Russian lines the user reads, for pulls (a disk
 * read into an image) and pushes (an image written to a disk). Each exported function takes one
 * report struct from copy_events.h, or a few plain values, and returns a line or a list of lines;
 * nothing is kept between calls, so they can be called in any order. The helpers in the anonymous
 * namespace format seconds, hex offsets, megabytes, cylinder and side counts and joined names, so
 * every message spells them the same way. The functions at the end wrap their text in DriveFailure
 * or CopyFailure, and the CopyFailure ones also set the ExitCode the copy ends with.
 */
#include "copy_messages.h"

#include "catalogue_lines.h"
#include "quoted.h"
#include "russian_count.h"
#include "shown_outside_text.h"

#include <cstdio>
#include <filesystem>

namespace {

// Only TrDos gets the "0" text; every other HeadConvention value prints as "1 (MS-DOS)".
std::string Convention(HeadConvention convention) {
    return convention == HeadConvention::TrDos ? "0 (TR-DOS)" : "1 (MS-DOS)";
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(elapsed).count());
    std::string result = text;
    for (char& c : result)
        if (c == '.')
            c = ',';
    return result + " с";
}

std::string Hex(std::size_t value, int digits) {
    char text[32];
    // Pads with zeros to `digits` uppercase hex digits and never cuts a longer value: Hex(0x1A00,
    // 5) gives "0x01A00", and Hex(0x1A, 2) gives "0x1A".
    std::snprintf(text, sizeof text, "0x%0*zX", digits, value);
    return text;
}

std::string Cylinders(const DiskGeometry& geometry) {
    // The three forms given to Counted are the Russian word forms for one, a few and many, in that
    // order; the same pattern recurs below.
    return Counted(geometry.cylinders, "цилиндр", "цилиндра", "цилиндров");
}

std::string Geometry(const DiskGeometry& geometry) {
    return Cylinders(geometry) + ", " + Counted(geometry.sides, "сторона", "стороны", "сторон");
}

// "24,5 МБ".
std::string Megabytes(std::size_t bytes) {
    // Rounds to the nearest tenth of a mebibyte by adding half a mebibyte before the division:
    // 25,690,112 bytes gives (256,901,120 + 524,288) / 1,048,576 = 245 tenths, printed as "24,5
    // МБ".
    const std::size_t tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " МБ";
}

std::string FluxFileLine(const KeptFluxFile& file) {
    // Only the flux file's own name goes into the line; its folder is dropped.
    return "Поток с диска — все прочитанные обороты каждой дорожки — сохранён в " +
           Quoted(std::filesystem::path(file.path).filename().string()) + " (" +
           Megabytes(file.bytes) +
           "): это исходник, который лучший расшифровщик сможет прочитать снова.";
}

std::string JoinedNames(const std::vector<std::string>& names) {
    // No separator goes before the first name, so {"A", "B"} gives "A, B" and an empty list gives
    // an empty string.
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// A pull that failed before its commit: what the user's file then is.
std::string NoImageWritten(bool earlierImage) {
    // NotATrDosDisk, NothingRead and PullCancelled end with this, so the user learns whether a
    // file that was there before the pull is still intact.
    return earlierImage ? "Образ не записан, прежний файл образа не тронут."
                        : "Образ не записан.";
}

// RateFoundLines adds this whenever the rate found is 500 kbit/s, whether or not that rate was
// asked for.
const char* kNotTrDosRate =
    "Внимание: 500 кбит/с — не скорость TR-DOS; компьютер с TR-DOS такой диск не прочитает.";

} // namespace

std::string RateText(DataRate rate) { return std::to_string(KbitPerSecond(rate)) + " кбит/с"; }

std::string TrackName(TrackPosition position) {
    return "цилиндр " + std::to_string(position.cylinder) + ", сторона " +
           std::to_string(position.side);
}

// Failed and Ok both fall through to the general "read error" text; only CRC errors and missing
// sectors get their own wording.
std::string SectorProblem(SectorStatus status) {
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

// The SCL note comes first and stays even when the early return below drops the file listing.
std::vector<std::string> PushPreviewLines(const PushPreview& preview) {
    std::vector<std::string> lines;
    if (preview.laidOutFromScl)
        lines.push_back("Образ SCL: его файлы лягут так, как их разложила бы TR-DOS на чистом "
                        "диске 80 × 2, метка — из имени файла.");
    // Entries that are no catalogue are no files: the verdict among the warnings says why.
    if (FindsNoCatalogue(preview.warnings)) {
        lines.push_back("Записываемый образ: на дорожке 0 не каталог TR-DOS, файлы не "
                        "перечисляются; сектора запишутся как есть.");
        return lines;
    }
    lines.push_back("Записываемый образ:");
    // CatalogueLines gets the image's first tracks as well as the catalogue, because the BASIC
    // files' autostart lines are stored in the files themselves.
    const auto catalogue = CatalogueLines(preview.catalogue, preview.image);
    lines.insert(lines.end(), catalogue.begin(), catalogue.end());
    return lines;
}

// The order is fixed: the image file's own warnings, then the catalogue checks' findings, then one
// line naming every file cut at the image's end. The verb and the closing words are singular for
// exactly one file and plural otherwise.
std::vector<std::string> PushPreviewWarnings(const PushPreview& preview) {
    std::vector<std::string> lines;
    for (const std::string& warning : preview.imageWarnings)
        lines.push_back("Внимание: " + warning + ".");
    for (const CatalogueWarning& warning : preview.warnings)
        lines.push_back("Внимание: " + warning.text + ".");
    if (!preview.filesCut.empty())
        lines.push_back("Внимание: " + JoinedNames(preview.filesCut) +
                        (preview.filesCut.size() == 1 ? " выходит" : " выходят") +
                        " за конец образа: образ обрезан (чаще всего по 80 цилиндрам диска, на "
                        "котором их было больше), и на диск " +
                        (preview.filesCut.size() == 1 ? "этот файл ляжет неполным."
                                                      : "эти файлы лягут неполными."));
    return lines;
}

// The 500 kbit/s warning is added after the rate line in both branches, so a disk found at that
// rate is always flagged.
std::vector<std::string> RateFoundLines(DataRate asked, DataRate found) {
    std::vector<std::string> lines;
    if (asked == found)
        lines.push_back("Скорость " + RateText(found) + ".");
    else
        lines.push_back("На " + RateText(asked) + " заголовков секторов нет; диск записан на " +
                        RateText(found) + ", работаю на ней.");
    if (found == DataRate::Kbps500)
        lines.push_back(kNotTrDosRate);
    return lines;
}

std::string OtherFormatText(const OtherTrackFormat& format) {
    return Counted(format.sectorsPerTrack, "сектор", "сектора", "секторов") + " по " +
           std::to_string(format.sectorSize) + " байт на " + RateText(format.rate);
}

// The first line tells a disk that carried another format (its old layout is named) from one with
// no sector headers at all. The second line is added only when the rate asked for was replaced by
// the rate actually used.
std::vector<std::string> BlankDiskLines(const BlankDiskReport& report) {
    std::vector<std::string> lines{
        report.former ? "На диске разметка не TR-DOS (" + OtherFormatText(*report.former) +
                            "): размечаю заново на " + RateText(report.used) + "."
                      : "Диск чистый (заголовков секторов нет): размечаю на " +
                            RateText(report.used) + "."};
    if (report.asked != report.used)
        lines.push_back("Задано " + RateText(report.asked) +
                        ", но компьютер с TR-DOS такой диск не прочитает: размечаю на " +
                        RateText(report.used) + ", скорости TR-DOS.");
    return lines;
}

std::vector<std::string> GeometryProblems(const GeometryReport& report) {
    std::vector<std::string> lines;
    // A geometry taken from the image size wins over the plain "unknown geometry" line; both put
    // `problem` in brackets, so it must say why the type byte was not used.
    if (report.fromImageSize)
        lines.push_back("Тип диска не годится (" + report.problem + "): по размеру образа (" +
                        std::to_string(report.geometry.ImageSize()) + " байт) это " +
                        Geometry(report.geometry) + ", так и записываю.");
    else if (!report.fromInfoSector)
        lines.push_back("Геометрия неизвестна (" + report.problem + "): читаю как " +
                        Geometry(report.geometry) + ".");
    if (report.tracksInImage) {
        // For example, with Tracks() of 160 and 150 tracks in the image, 10 are reported missing
        // and written empty.
        const int missing = report.geometry.Tracks() - *report.tracksInImage;
        lines.push_back("Образ короче своего типа диска: в нём " +
                        Counted(*report.tracksInImage, "дорожка", "дорожки", "дорожек") +
                        " из " + std::to_string(report.geometry.Tracks()) +
                        "; недостающих: " + std::to_string(missing) +
                        ", они будут записаны пустыми.");
    }
    // `reach` counts the cylinders the drive reaches, so the last reachable one is reach - 1: with
    // a reach of 83 the line says the files lie past cylinder 82.
    if (!report.filesPastReach.empty())
        lines.push_back(JoinedNames(report.filesPastReach) + ": " +
                        (report.filesPastReach.size() == 1 ? "файл лежит" : "файлы лежат") +
                        " дальше цилиндра " + std::to_string(report.reach - 1) +
                        ", а дисковод достаёт только до него: в образе " +
                        (report.filesPastReach.size() == 1 ? "он будет неполным." :
                                                             "они будут неполными."));
    return lines;
}

std::vector<std::string> GeometryLines(const GeometryReport& report) {
    std::vector<std::string> lines;
    // The branches go from most to least specific: a written image longer than its type (push), a
    // disk formatted past its type (pull), a plain type byte, and a disk formatted past 80
    // cylinders without an info sector. When none applies there is no heading line and only the
    // problems remain.
    if (report.fromInfoSector && report.typeCylinders && report.written)
        lines.push_back("Тип диска " + Hex(report.diskType, 2) + ": " +
                        Geometry({*report.typeCylinders, report.geometry.sides}) +
                        ", но образ длиннее: " + Cylinders(report.geometry) +
                        ", записываю все.");
    else if (report.fromInfoSector && report.typeCylinders)
        lines.push_back("Тип диска " + Hex(report.diskType, 2) + ": " +
                        Geometry({*report.typeCylinders, report.geometry.sides}) +
                        ", но диск размечен дальше: " + "на диске " + Cylinders(report.geometry) +
                        ", читаю все.");
    else if (report.fromInfoSector)
        lines.push_back("Тип диска " + Hex(report.diskType, 2) + ": " +
                        Geometry(report.geometry) + ".");
    else if (report.typeCylinders)
        lines.push_back(std::string("Диск размечен дальше 80 цилиндров: ") +
                        "на диске " + Cylinders(report.geometry) + ", читаю все.");
    if (report.doubleStep)
        lines.push_back("Диск на 40 дорожек в дисководе на 80: читаю через цилиндр (двойной шаг).");
    const std::vector<std::string> problems = GeometryProblems(report);
    // When the geometry comes from the info sector the problems follow the heading; otherwise they
    // go first, ahead of any other line including the double-step note, so the user reads why the
    // default or size-based geometry was used before anything else.
    lines.insert(report.fromInfoSector ? lines.end() : lines.begin(), problems.begin(),
                 problems.end());
    return lines;
}

std::string HeadConventionLine(HeadConvention asked, HeadConvention found) {
    if (asked == found)
        return "Вторая сторона: в заголовках головка " + Convention(found) + ".";
    return "Вторая сторона: в заголовках не головка " + Convention(asked) + ", а " +
           Convention(found) + "; читаю так.";
}

std::string TrackLine(const TrackOutcome& outcome) {
    std::string line = "Дорожка " + std::to_string(outcome.logicalTrack) + " (" +
                       TrackName(outcome.position) + "): ";
    // A push track that failed verification reports only its attempts; the sector counts and bad
    // sectors belong to pulls.
    if (!outcome.verified)
        return line + "не прошла проверку после " + std::to_string(outcome.tries) + " попыток";
    // The denominator is always 16, the fixed number of sectors on a TR-DOS track, whatever
    // goodSectors is.
    line += std::to_string(outcome.goodSectors) + "/16";
    // A first-try success shows no attempt count.
    if (outcome.tries > 1)
        line += ", попыток " + std::to_string(outcome.tries);
    for (const BadSector& bad : outcome.badSectors)
        line += "; сектор " + std::to_string(bad.sector) + " " + SectorProblem(bad.status);
    return line;
}

std::string RetryLine(TrackPosition position, int attempt, bool afterReseek) {
    return TrackName(position) + ": повтор " + std::to_string(attempt) +
           (afterReseek ? " после перепозиционирования головки" : "");
}

// The offset, five hex digits such as "0x01A00", appears only when the sector has a place in the
// image, which an SCL image lacks when no file held it. The owning file follows a dash when the
// catalogue named one.
std::string BadSectorLine(const BadSector& bad) {
    return TrackName(bad.track) + ", сектор " + std::to_string(bad.sector) +
           (bad.imageOffset ? ", смещение в образе " + Hex(*bad.imageOffset, 5) : "") + ": " +
           SectorProblem(bad.status) + (bad.owner.empty() ? "" : " — " + bad.owner);
}

// There are three outcomes: an unreadable catalogue gives one line and nothing else; a track 0
// that is no catalogue gives only the warnings, whose verdict says why; otherwise the full listing
// or just its heading (by `listing`), then the damage to files, then the warnings.
std::vector<std::string> DiskContentsLines(const DiskContents& contents, FileListing listing) {
    if (!contents.CatalogueRead()) {
        return {"Каталог не читается (" + contents.CatalogueProblem() +
                "): сектора перечислены без имён файлов."};
    }
    std::vector<std::string> warnings;
    for (const std::string& warning : contents.Warnings())
        warnings.push_back("Внимание: " + warning);
    // The verdict alone: what is not a catalogue lists no files and no damage to them.
    if (contents.NotACatalogue()) {
        return warnings;
    }
    std::vector<std::string> lines = listing == FileListing::Included
                                         ? contents.Listing()
                                         : std::vector<std::string>{contents.Heading()};

    lines.insert(lines.end(), contents.DamageText().begin(), contents.DamageText().end());
    lines.insert(lines.end(), warnings.begin(), warnings.end());
    return lines;
}

std::vector<std::string> SecondPassPlanLines(const SecondPassPlan& plan) {
    const std::string disk =
        "Второй проход: диск тот же (дорожка 0 совпала с прежним образом, сверено секторов " +
        std::to_string(plan.sectorsCompared) + ").";
    // The total is the tracks read plus the tracks kept: 3 to read and 157 kept give "3 из 160".
    const std::size_t tracks = plan.tracksToRead.size() + plan.tracksKept.size();
    return {disk, "В прежнем образе нечитаемых секторов " + std::to_string(plan.sectorsListed) +
                      ": читаю заново дорожек " + std::to_string(plan.tracksToRead.size()) +
                      " из " + std::to_string(tracks) + " (дорожку 0 и те, где они), остальные " +
                      std::to_string(plan.tracksKept.size()) + " беру из прежнего образа."};
}

// A refusal found mid-pass (startsOver) is checked first, then a different disk, then any other
// reason; every wording says the earlier image will be replaced.
std::string SecondPassRefusedLine(const SecondPassRefusal& refusal) {
    if (refusal.startsOver)
        return "В дисководе другой диск: " + refusal.reason +
               ". Читаю весь диск заново, образ будет заменён.";
    if (refusal.differentDisk)
        return "В дисководе другой диск: образ будет заменён (" + refusal.reason + ").";
    return "Второго прохода не будет: " + refusal.reason + "; образ будет заменён.";
}

// The reasons below are fragments for SecondPassRefusal::reason, lowercase and without a final
// period, because SecondPassRefusedLine puts them inside its own sentence.
std::string TrackZeroDiffersReason(int sector) {
    return "сектор " + std::to_string(sector) + " дорожки 0 не такой, как в прежнем образе";
}

std::string SectorDiffersReason(TrackPosition position, int logicalTrack, int sector) {
    return "дорожка 0 та же, что в прежнем образе, но сектор " + std::to_string(sector) +
           " дорожки " + std::to_string(logicalTrack) + " (" + TrackName(position) +
           ") прочитан в обоих проходах и не такой, как в прежнем образе: это диск с тем же "
           "каталогом, но другими данными (например, копия, изменённая позже)";
}

// `needed` is the least number of non-empty track 0 sectors that must match, since empty sectors
// look alike on every disk.
std::string TrackZeroTellsNothingReason(int sectorsWithData, int needed) {
    return "не узнать, тот ли это диск: на дорожке 0 в обоих проходах прочитано секторов с "
           "данными " +
           std::to_string(sectorsWithData) + ", а нужно хотя бы " + std::to_string(needed) +
           " (пустые сектора одинаковы на любом диске)";
}

std::string ImageSizeDiffersReason(std::size_t sizeNow, std::size_t sizeBefore) {
    return "образ этого диска — " + std::to_string(sizeNow) + " байт, а прежний — " +
           std::to_string(sizeBefore) + " байт";
}

std::vector<std::string> PullSummaryLines(const PullSummary& summary, FileListing listing) {
    std::string conventions;
    // Conventions found on side 1 are joined with "и"; a one-sided disk overrides them, and a
    // two-sided disk with none found says so.
    for (HeadConvention convention : summary.side1Conventions)
        conventions += (conventions.empty() ? "" : " и ") + Convention(convention);
    if (summary.geometry.sides == 1)
        conventions = "не нужна (одна сторона)";
    else if (conventions.empty())
        conventions = "не найдена";
    // The first line's opening is "Готово с потерями" exactly when some sector stayed unreadable.
    std::vector<std::string> lines{
        std::string(summary.unreadable.empty() ? "Готово" : "Готово с потерями") + ": " +
        Counted(summary.sectorsCopied, "сектор", "сектора", "секторов") + " из " +
        std::to_string(summary.sectorsTotal) + " прочитано, нечитаемых " +
        std::to_string(summary.unreadable.size()) + "; скорость " + RateText(summary.rate) +
        ", головка второй стороны " + conventions + "; время " + Seconds(summary.elapsed) + "."};
    // Only geometries past kStandardCylinders get this line; an SCL image says its files were
    // taken from all cylinders, any other image says it covers them all.
    if (summary.geometry.cylinders > kStandardCylinders)
        lines.push_back("На диске " + Cylinders(summary.geometry) +
                        ", больше 80, что называет его тип; " +
                        (summary.onlyFilesKept ? "файлы взяты со всех." : "образ — на все."));
    const auto contents = DiskContentsLines(summary.contents, listing);
    lines.insert(lines.end(), contents.begin(), contents.end());
    for (const std::string& warning : summary.warnings)
        lines.push_back("Внимание: " + warning);
    if (!summary.drive.empty())
        lines.push_back("Дисковод: " + summary.drive + ".");
    if (summary.fluxFile)
        lines.push_back(FluxFileLine(*summary.fluxFile));
    if (summary.formattedBeyond)
        lines.push_back("Служебный сектор говорит «" + Geometry(summary.geometry) +
                        "», но на диске размечены дорожки и дальше (до «" +
                        Geometry(*summary.formattedBeyond) +
                        "»): в образ они не вошли, TR-DOS их не видит. Обычно это остаток "
                        "прежней разметки диска.");
    // The second-pass line reuses the pull's total elapsed time, since the summary keeps no
    // separate time for the pass.
    if (const auto& pass = summary.secondPass) {
        lines.push_back(
            "Второй проход: прочитано заново дорожек " + std::to_string(pass->tracksRead) + " из " +
            std::to_string(pass->tracksRead + pass->tracksKept) + ", восстановлено секторов " +
            std::to_string(pass->recovered) + " из " + std::to_string(pass->sectorsListed) +
            ", осталось нечитаемых " + std::to_string(pass->remaining) + "; время " +
            Seconds(summary.elapsed) + ".");
    }
    // The unreadable sectors are listed between a heading and a closing line. The closing line's
    // choice goes SCL first, since it keeps no list, then a list that could not be written, and
    // only otherwise promises that a repeat pull rereads just these sectors.
    if (!summary.unreadable.empty()) {
        lines.push_back(summary.onlyFilesKept
                            ? "Нечитаемые сектора (в файлах образа SCL на их месте нули):"
                            : "Нечитаемые сектора заполнены в образе нулями:");
        for (const BadSector& bad : summary.unreadable)
            lines.push_back("  " + BadSectorLine(bad));
        lines.push_back(summary.onlyFilesKept
                            ? "Образ SCL хранит только файлы, списка нечитаемых секторов при нём "
                              "нет: чтобы перечитывать только их, снимайте диск в образ .trd."
                        : summary.unreadListMissing
                            ? "Списка нечитаемых секторов при образе нет (см. выше): повторное "
                              "чтение диска в тот же образ прочитает весь диск заново."
                            : "Повторное чтение диска в тот же образ перечитает только их.");
    }
    return lines;
}

std::string PushSummaryLine(const PushSummary& summary) {
    // `figures` ends with a period, so every sentence added after it starts with a space.
    const std::string figures = "записано дорожек " + std::to_string(summary.tracksWritten) +
                                " из " + std::to_string(summary.tracksTotal) + "; скорость " +
                                RateText(summary.rate) + ", головка второй стороны " +
                                Convention(summary.convention) + "; время " +
                                Seconds(summary.elapsed) + ".";
    // A stopped push returns here without the empty-track count or the drive line.
    if (summary.failedTrack)
        return "Запись остановлена: дорожка (" + TrackName(*summary.failedTrack) +
               ") не прошла проверку после записи; " + figures +
               " Диск записан не полностью: попробуйте другой диск или почистите головки.";
    const std::string empty =
        summary.emptyTracks == 0
            ? ""
            : " Пустыми записано дорожек: " + std::to_string(summary.emptyTracks) +
                  " (в образе их нет).";
    const std::string drive = summary.drive.empty() ? "" : " Дисковод: " + summary.drive + ".";
    return "Готово: " + figures + empty + " Проверено тем же дисководом." + drive;
}

// Only ToolKind::Read gets the pull wording; any other tool gets the push wording. Usage, and any
// code the switch does not list, ends in the "wrong arguments" text after it.
std::string ResultInWords(ToolKind tool, ExitCode code) {
    const bool pull = tool == ToolKind::Read;
    switch (code) {
    case ExitCode::Done:
        return pull ? "Образ диска создан." : "Образ записан на диск.";
    case ExitCode::Incomplete:
        return pull ? "Образ создан, но не все сектора прочитались: они заполнены нулями."
                    : "Запись не удалась: дорожка не прошла проверку, диск записан не полностью.";
    case ExitCode::Cancelled:
        return pull ? "Отменено: образ не создан."
                    : "Отменено: диск записан не полностью.";
    case ExitCode::DriveProblem:
        return "Не удалось: ошибка дисковода или диска.";
    case ExitCode::ImageProblem:
        return "Не удалось: ошибка файла образа.";
    case ExitCode::ProgramProblem:
        return "Не удалось: сбой программы (не хватило памяти или внутренняя ошибка).";
    case ExitCode::Usage:
        break;
    }
    return "Не удалось: неверные аргументы.";
}

DriveFailure NothingReadableAtAnyRate() {
    return DriveFailure("На дорожке 0 не найдено ни одного заголовка сектора ни на 250, ни на "
                        "300, ни на 500 кбит/с: диска нет, он не отформатирован или не "
                        "читается. Проверьте диск и дисковод.");
}

DriveFailure NotATrDosDisk(const OtherTrackFormat& format, bool earlierImage) {
    return DriveFailure("Это не диск TR-DOS: на дорожке 0 " + OtherFormatText(format) +
                        " (так размечают диски PC), а секторов TR-DOS по 256 байт нет. " +
                        NoImageWritten(earlierImage));
}

// Sectors are tallied by status; `other` is whatever is neither a CRC error nor a missing sector,
// so 5 unreadable with 2 CRC errors and 2 not found report 1 other.
DriveFailure NothingRead(const PullSummary& summary, bool earlierImage) {
    int crc = 0;
    int notFound = 0;
    for (const BadSector& bad : summary.unreadable) {
        crc += bad.status == SectorStatus::CrcError ? 1 : 0;
        notFound += bad.status == SectorStatus::NotFound ? 1 : 0;
    }
    const int other = int(summary.unreadable.size()) - crc - notFound;
    return DriveFailure("Не прочитался ни один сектор диска (ошибок CRC: " + std::to_string(crc) +
                        ", не найдено: " + std::to_string(notFound) +
                        ", других ошибок: " + std::to_string(other) +
                        "): диск изношен, повреждён или размечен не для TR-DOS. " +
                        NoImageWritten(earlierImage));
}

// After "до" the reach needs the genitive, so the forms passed are "цилиндра", "цилиндров",
// "цилиндров": a reach of 83 reads "до 83 цилиндров".
DriveFailure CylindersOutOfReach(int imageCylinders, int reach) {
    return DriveFailure("Образ на " + Counted(imageCylinders, "цилиндр", "цилиндра", "цилиндров") +
                        ", а дисковод достаёт только до " +
                        Counted(reach, "цилиндра", "цилиндров", "цилиндров") +
                        ": ничего не записано. Дисковод на контроллере ПК драйвер floppy пускает "
                        "не дальше дорожек его типа (83 у 3,5\" и 1,2 МБ); больше позволит только "
                        "root (FDSETDRVPRM, см. floppycontrol(1) из fdutils). Или запишите "
                        "образ через плату потока.");
}

DriveFailure WriteProtectedBeforeWriting() {
    return DriveFailure("Диск защищён от записи: ничего не записано. Снимите защиту и повторите.");
}

// A cancelled pull ends with ExitCode::Cancelled and says whether the earlier image file is
// untouched.
CopyFailure PullCancelled(bool earlierImage) {
    return CopyFailure(ExitCode::Cancelled, "Чтение прервано. " + NoImageWritten(earlierImage));
}

// The counts say how far the push got before the cancel, so the user knows how much of the disk
// was written.
CopyFailure PushCancelled(int tracksWritten, int tracksTotal) {
    return CopyFailure(ExitCode::Cancelled, "Запись прервана: записано дорожек " +
                                                std::to_string(tracksWritten) + " из " +
                                                std::to_string(tracksTotal) +
                                                ", диск записан не полностью.");
}

CopyFailure OutOfMemory() {
    return CopyFailure(ExitCode::ProgramProblem,
                       "программе не хватило памяти, копирование остановлено. Закройте другие "
                       "программы и повторите.");
}

// The given text goes through ShownOutsideText before it is embedded; the failure ends the copy
// with ExitCode::ProgramProblem.
CopyFailure UnexpectedFailure(const char* what) {
    return CopyFailure(ExitCode::ProgramProblem,
                       "внутренняя ошибка программы (" + ShownOutsideText(what) +
                           "); копирование остановлено. Сообщите об этом разработчикам.");
}

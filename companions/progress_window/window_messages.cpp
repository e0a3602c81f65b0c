/*
 * Returns the window's fixed Russian texts, with one function for each heading, button, tooltip
 * and message. The widgets build their labels from these and hold no literals of their own.
 */
#include "window_messages.h"

QString TracksHeading() { return " Дорожки "; }

QString LegendText(TrackMap::State state) {
    switch (state) {
    case TrackMap::State::Pending:
        return "ждёт";
    case TrackMap::State::Good:
        return "готова";
    case TrackMap::State::Retried:
        return "повтор";
    case TrackMap::State::Bad:
        return "ошибка";
    case TrackMap::State::Working:
        return "сейчас";
    case TrackMap::State::Kept:
        return "была готова";
    }
    // Reached only for a value outside the enum.
    return {};
}

// %v and %m are QProgressBar's placeholders for its value and maximum, so the bar reads like "40
// из 160 дорожек".
QString ProgressFormat() { return "%v из %m дорожек"; }

QString PreparingStep() { return "Подготовка…"; }

QString TimesText(const QString& elapsed, const QString& remaining) {
    QString text = "Прошло " + elapsed;
    // An empty remaining drops this clause; TrackPanel passes it empty before the first track is
    // done and once the clock stops.
    if (!remaining.isEmpty())
        text += ", осталось около " + remaining;
    return text;
}

QString TrackStep(int logicalTrack, const QString& trackName) {
    // The logical track number fills %1 and the name fills %2, in that order.
    return QString("Дорожка %1 (%2)…").arg(logicalTrack).arg(trackName);
}

QString StoppingStep() { return "Останавливаю после текущей дорожки…"; }

QString EndingBoxStep() { return "Заканчиваю…"; }

QString FilesHeading() { return " Файлы на диске "; }

// Six headings, matching the six cells that ReportPanel fills in each row.
QStringList FileColumns() { return {"Файл", "Байт", "Секторов", "Дорожка", "Сектор", "Старт"}; }

QString DamagedFileTip() { return "Файл повреждён: часть его секторов не прочиталась."; }

QString ProblemsHeading() { return " Проблемы "; }

QString BoxHeading() { return " Диски коробки "; }

QString CancelButtonText() { return "Отмена"; }

QString CloseButtonText() { return "Закрыть"; }

QString EndBoxButtonText() { return "Закончить"; }

QString ReadBoxButtonText() { return "Читать следующие диски"; }

QString ReadSameDiskButtonText() { return "Прочитать ещё раз"; }

QString DetailButtonText() { return "Подробно"; }

QString NextBoxDiskTip(const QString& nextImage) {
    return "Следующий диск будет прочитан в " + nextImage + ", как только его вставят.";
}

QString StopWriteQuestion() {
    // Only the question text; the caller decides when to ask it.
    return "Остановить запись? Диск останется записанным не полностью, и TR-DOS может его не "
           "прочитать.";
}

QString FailureLine(const QString& failure) { return "Ошибка: " + failure; }

QString WindowOfOtherBuild() {
    // Printed to stderr when a WindowRun's version differs from the module's.
    return "Окно хода работы от другой сборки программы; вывод идёт в консоль.";
}

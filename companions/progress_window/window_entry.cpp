#include "window_entry.h"

#include "classic_look.h"
#include "qt_russian_texts.h"
#include "window_messages.h"
#include "window_session.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QStringList PlatformNames(const QString& platforms) {
    QStringList names;
    for (const QString& entry : platforms.split(';', Qt::SkipEmptyParts))
        names << entry.section(':', 0, 0);
    return names;
}

// Qt ends the program when no platform it is given can reach its display, so offscreen is the
// last resort; landing there when it was not asked for means no window can be seen.
QString WithLastResort(const QString& platforms) {
    const QStringList names = PlatformNames(platforms);
    return names.contains("offscreen") || names.contains("minimal") ? platforms
                                                                    : platforms + ";offscreen";
}

bool CloseWhenDone() {
    const char* value = std::getenv("TRDOS_CLOSE_WHEN_DONE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace

extern "C" int ks_show_progress_window(const WindowRun* run) {
    if (run->version != kWindowModuleVersion) {
        std::fprintf(stderr, "%s\n", WindowOfOtherBuild().toLocal8Bit().constData());
        return kNoWindow;
    }
    // Qt sees the program name alone: the copy's arguments are not Qt's.
    static int qtArgc = 1;
    static char* qtArgv[] = {const_cast<char*>(ToolProgramName(run->tool).data()), nullptr};
    const QString platforms = QString::fromLocal8Bit(run->platforms);
    qputenv("QT_QPA_PLATFORM", WithLastResort(platforms).toLocal8Bit());
    QApplication app(qtArgc, qtArgv);
    if (!PlatformNames(platforms).contains(QGuiApplication::platformName()))
        return kNoWindow;
    ApplyClassicLook(app);
    LoadQtRussianTexts(app);

    WindowSession session(*run->copy, run->tool, QString::fromLocal8Bit(run->title),
                          CloseWhenDone());
    if (run->usageError != nullptr)
        session.ShowUsageError(QString::fromLocal8Bit(run->usageError));
    else
        session.Start();
    QApplication::exec();
    return session.Wait();
}

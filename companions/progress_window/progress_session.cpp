#include "progress_session.h"

#include "cancellation.h"
#include "classic_look.h"
#include "copy_messages.h"
#include "progress_window.h"
#include "progress_window_loader.h"
#include "run_copy.h"
#include "window_observer.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

QString Title(CompanionProgram program, const CopyArguments& arguments) {
    const QString drive = QString(DriveLetterName(arguments.drive)) + ":";
    const QString image = QFileInfo(QString::fromLocal8Bit(arguments.image)).fileName();
    const QString name = ProgramName(program);
    return program == CompanionProgram::Pull ? name + ": " + drive + " -> " + image
                                             : name + ": " + image + " -> " + drive;
}

// Qt aborts the program when its platform can't reach the display, so where no platform was
// named, offscreen is the last resort; landing there means no window can be seen.
void FallBackToOffscreen() {
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;offscreen" : "xcb;offscreen");
}

bool WindowCanBeSeen(bool platformNamed) {
    return platformNamed || QGuiApplication::platformName() != "offscreen";
}

bool CloseWhenDone() {
    const char* value = std::getenv("TRDOS_CLOSE_WHEN_DONE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void ShowResult(ProgressWindow& window, CompanionProgram program, const CopyResult& result,
                const std::string& summary) {
    std::string text = summary;
    if (!result.failure.empty())
        text += (text.empty() ? "" : "\n") + ("Ошибка: " + result.failure);
    window.Finish(result.code == ExitCode::Done, QString::fromStdString(text),
                  QString::fromStdString(ResultInWords(program, result.code)));
}

} // namespace

int RunInProgressWindow(CompanionProgram program, const ParsedArguments& arguments) {
    // Qt sees the program name alone: the copy's arguments are not Qt's.
    static int qtArgc = 1;
    static char* qtArgv[] = {const_cast<char*>(ProgramName(program)), nullptr};
    const bool platformNamed = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!platformNamed)
        FallBackToOffscreen();
    QApplication app(qtArgc, qtArgv);
    if (!WindowCanBeSeen(platformNamed))
        return kNoWindow;
    ApplyClassicLook(app);

    ProgressWindow window({Title(program, arguments.copy), program == CompanionProgram::Push,
                           CloseWhenDone()});
    window.show();
    if (arguments.action == ParsedArguments::Action::UsageError) {
        ShowResult(window, program, {ExitCode::Usage, arguments.error}, {});
        QApplication::exec();
        return int(ExitCode::Usage);
    }

    InstallCancelHandlers();
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        if (CancelRequested()) {
            signalWatch.stop();
            window.CancelAndClose();
        }
    });
    signalWatch.start(100);

    WindowObserver observer(window);
    CopyResult result;
    std::thread copy([&] {
        result = RunCopy(program, arguments.copy, observer,
                         [&] { return CancelRequested() || window.CancelWanted(); });
        QMetaObject::invokeMethod(
            &window, [&] { ShowResult(window, program, result, observer.Summary()); },
            Qt::QueuedConnection);
    });
    QApplication::exec();
    copy.join();
    return int(result.code);
}

extern "C" int ks_run_in_progress_window(CompanionProgram program, const ParsedArguments& arguments) {
    return RunInProgressWindow(program, arguments);
}

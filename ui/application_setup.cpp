#include "application_setup.h"

#include "classic_look.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

constexpr auto kTitle = "Korvid Sablemint";

void LoadQtRussianTexts(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

void SetUpApplication(QApplication& app) {
    Q_INIT_RESOURCE(resources); // the icon, compiled into a static library
    QApplication::setApplicationName(kTitle);
    QApplication::setApplicationDisplayName(kTitle);
    QApplication::setDesktopFileName("korvid-sablemint");
    QApplication::setWindowIcon(QIcon(":/icons/korvid-sablemint.xpm"));
    LoadQtRussianTexts(app);
    ApplyClassicLook(app);
}

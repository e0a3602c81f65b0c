/*
 * Sets the application's names, title and icon, then loads Russian texts for Qt's own dialogs and
 * applies the classic look.
 */
#include "application_setup.h"

#include "classic_look.h"
#include "qt_russian_texts.h"

#include <QApplication>
#include <QIcon>

namespace {

constexpr auto kTitle = "Korvid Sablemint";

} // namespace

void SetUpApplication(QApplication& app) {
    Q_INIT_RESOURCE(resources); // the icon, compiled into a static library
    QApplication::setApplicationName(kTitle);
    QApplication::setApplicationDisplayName(kTitle);
    QApplication::setDesktopFileName("korvid-sablemint");
    // This resource path resolves only because Q_INIT_RESOURCE above has registered the
    // compiled-in resources.
    QApplication::setWindowIcon(QIcon(":/icons/korvid-sablemint.xpm"));
    LoadQtRussianTexts(app);
    ApplyClassicLook(app);
}

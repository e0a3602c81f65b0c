/*
 * Loads Qt's Russian qtbase catalogue from Qt's translations path; app owns the translator, which
 * is installed only if it loads.
 */
#include "qt_russian_texts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void LoadQtRussianTexts(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

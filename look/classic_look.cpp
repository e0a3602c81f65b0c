/*
 * ApplyClassicLook first registers the MS Sans Serif file if it exists, so that FormFont can find
 * that family; without it, FormFont falls back to the 11 px Arial font that PanelFont also gives.
 * The Windows style is set only when QT_STYLE_OVERRIDE is empty.
 */
#include "classic_look.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace {

constexpr auto kClassicFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
constexpr auto kClassicFamily = "MS Sans Serif";
constexpr int kFontPixelSize = 11;

} // namespace

void LoadClassicFont() {
    if (QFile::exists(kClassicFontFile))
        QFontDatabase::addApplicationFont(kClassicFontFile);
}

QFont FormFont() {
    if (!QFontDatabase::hasFamily(kClassicFamily))
        return FallbackFormFont();
    QFont font(kClassicFamily);
    font.setPixelSize(kFontPixelSize);
    return font;
}

QFont FallbackFormFont() {
    return PanelFont();
}

QFont PanelFont() {
    QFont font("Arial");
    font.setPixelSize(kFontPixelSize);
    return font;
}

void ApplyClassicLook(QApplication& app) {
    LoadClassicFont();
    app.setFont(FormFont());
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        app.setStyle("Windows");
}

void ApplyClassicFonts(QWidget& form, QWidget& panel) {
    form.setFont(FormFont());
    panel.setFont(PanelFont());
    // Only WindowText changes; the panel keeps the rest of its palette.
    QPalette black = panel.palette();
    black.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(black);
}

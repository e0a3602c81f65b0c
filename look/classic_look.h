#pragma once

class QApplication;
class QFont;
class QWidget;

// The window's look: the classic "Windows" style and the small MS Sans Serif font, so its
// compact fixed layout fits.

// Makes the MS Sans Serif that Debian's fonts-wine ships known to Qt, if it is installed.
void LoadClassicFont();

// MS Sans Serif at 11 px, or the fallback where it is missing.
QFont FormFont();

// The system's Arial-metric sans (Liberation Sans on Debian) at 11 px. Its widths are close to
// MS Sans Serif's; wider sans fonts such as DejaVu Sans overflow the fixed layout's buttons.
QFont FallbackFormFont();

// Arial at 11 px; fontconfig supplies its metric-compatible substitute where Arial is absent.
QFont PanelFont();

// Style and font for the whole application, so its dialogs match the window.
// A style named in QT_STYLE_OVERRIDE still wins.
void ApplyClassicLook(QApplication& app);

// The fonts of the main window: the form font everywhere, the panel font on `panel`.
void ApplyClassicFonts(QWidget& form, QWidget& panel);

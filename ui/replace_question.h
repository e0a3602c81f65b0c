#pragma once

class QFileInfo;
class QString;
class QWidget;

// The question Qt's save dialog asks before an existing file is replaced, in Qt's own words
// (so its Russian translation applies): the image dialog asks it, and so does the window
// before a pull replaces an image the user chose only to open. True when the user agreed;
// closing the question is a no.
bool AgreesToReplace(QWidget* parent, const QString& title, const QFileInfo& file);

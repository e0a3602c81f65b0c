#pragma once

#include "track_map.h"

#include <QString>
#include <QStringList>

// The progress window's own texts. What it shows of the copy itself comes from the copy's
// texts (copy_messages.h, box_messages.h, verdict_messages.h), so that the console and the
// window say the same.

QString TracksHeading();
QString LegendText(TrackMap::State state);
QString ProgressFormat(); // QProgressBar's format: done "из" all
QString PreparingStep();
QString TimesText(const QString& elapsed, const QString& remaining); // remaining may be empty
QString TrackStep(int logicalTrack, const QString& trackName);
QString StoppingStep();
QString EndingBoxStep();

QString FilesHeading();
QStringList FileColumns();
QString DamagedFileTip();
QString ProblemsHeading();
QString BoxHeading();

QString CancelButtonText();
QString CloseButtonText();
QString EndBoxButtonText();
QString ReadBoxButtonText();
QString ReadSameDiskButtonText();
QString DetailButtonText();
QString NextBoxDiskTip(const QString& nextImage);

QString StopWriteQuestion();
// The end's summary, with the failure after it.
QString FailureLine(const QString& failure);
QString WindowOfOtherBuild();

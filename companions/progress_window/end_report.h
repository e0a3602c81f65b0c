#pragma once

#include "catalogue_lines.h"
#include "exit_code.h"
#include "tool_command_line.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the window shows at the end of a copy, of one disk of a box, or of the box, reading from
// the top as a user reads it: the verdict, what the lost sectors cost the files, the disk's
// files, and the full summary.
struct EndReport {
    bool succeeded = false;
    QString verdict{};
    QStringList damage{};
    std::vector<CatalogueRow> files{};
    QStringList damaged{}; // the names of the files a bad sector hurt
    QString summary{};
};

// The report as the copy's events left it (`events`), completed by how the copy ended: a copy
// whose events gave no verdict (anything but a pull that made an image, or a box) leads with
// what its exit code means, and a failure closes the summary.
EndReport CompletedEndReport(EndReport events, ToolKind tool, ExitCode code,
                             const QString& failure);

#pragma once

#include "end_report.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QTableWidget;

// The head of an end: the verdict in one line that stands out, in green or red, what the lost
// sectors cost the files, and the disk's files in a table no taller than its rows, the
// damaged ones in red. Hidden while the copy runs.
class ReportPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReportPanel(QWidget* parent = nullptr);

    void Show(const EndReport& report);
    void Clear();
    // How wide the verdict is on one line.
    int VerdictWidth() const;

private:
    void ShowFiles(const std::vector<CatalogueRow>& files, const QStringList& damaged);

    QLabel* verdict_;
    QLabel* damage_;
    QGroupBox* filesBox_;
    QTableWidget* files_;
};

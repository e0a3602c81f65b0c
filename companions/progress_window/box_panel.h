#pragma once

#include <QGroupBox>

class QListWidget;

// The record of a box of disks: one line per disk read, the damaged ones in red and bold.
// Hidden until a box begins.
class BoxPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit BoxPanel(QWidget* parent = nullptr);

    void AddDisk(const QString& line, bool whole);

private:
    QListWidget* record_;
};

#pragma once

#include <QPlainTextEdit>

class QPushButton;

// The full summary at the end of a copy, its first lines until "Подробно" opens it to all of
// them (the button is the panel's, placed with the window's buttons). Hidden while the copy
// runs.
class SummaryPanel : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SummaryPanel(QWidget* parent = nullptr);

    void Show(const QString& summary);
    void Clear();
    QPushButton* DetailButton() const { return detail_; }

signals:
    // Opened or folded: the window makes room for it.
    void HeightChanged();

private:
    void ShowLines(bool all);

    QPushButton* detail_;
};

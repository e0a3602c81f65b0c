#pragma once

#include <QFileDialog>

// The dialog that names a new image file. The image is the typed name with ".trd" added
// unless it already ends so (in any letter case); the folder must exist, and replacing an
// existing image is asked about for exactly that file. Reused, so it comes back with the last
// confirmed name.
class TrdSaveDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit TrdSaveDialog(QWidget* owner);

    // The absolute path of the image the user confirmed; valid after exec() gave Accepted.
    QString chosenImage() const { return chosenImage_; }

    static QString WithTrdExtension(const QString& name);

protected:
    void accept() override;

private:
    QString chosenImage_;
};

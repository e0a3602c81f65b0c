#pragma once

class QFileDialog;
class QWidget;

// The dialog that chooses an existing image file. Owned by `owner` and reused, so it comes
// back with the last confirmed file.
QFileDialog* CreateOpenImageDialog(QWidget* owner);

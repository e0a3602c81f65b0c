#pragma once

class QApplication;

// Name and title, window icon, Russian texts in Qt's own dialogs, and the classic look.
void SetUpApplication(QApplication& app);

#pragma once

class QApplication;

// Qt's own texts in Russian, as the rest of the program speaks: the buttons of its message
// boxes ("Да", "Нет") and its file dialogs. Where Qt's translations are not installed, Qt's
// English stays.
void LoadQtRussianTexts(QApplication& app);

#pragma once

#include "classic_look.h"
#include "qt_russian_texts.h"

#include <QApplication>
#include <QTest>

// A Qt Test main that sets the application up as the companions' window module does.
#define KS_WINDOW_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv) {                                                            \
        QApplication app(argc, argv);                                                            \
        ApplyClassicLook(app);                                                                   \
        LoadQtRussianTexts(app);                                                                 \
        TestClass test;                                                                          \
        return QTest::qExec(&test, argc, argv);                                                  \
    }

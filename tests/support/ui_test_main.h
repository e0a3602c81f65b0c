#pragma once

#include "application_setup.h"
#include "guarded_application.h"

#include <QTest>

// A Qt Test main that sets the application up as the program does.
#define KS_UI_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char** argv) {                                                            \
        GuardedApplication app(argc, argv);                                                      \
        SetUpApplication(app);                                                                   \
        TestClass test;                                                                          \
        return QTest::qExec(&test, argc, argv);                                                  \
    }

#pragma once

#include "web/browserenvironment.h"

#include <QApplication>
#include <QtTest>

// A test main for windows that hold an embedded browser: its settings precede the application.
#define HB_BROWSER_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        hb::web::prepareWebBrowser();                                                              \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

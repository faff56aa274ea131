#ifndef QZYVTESTMAIN_H
#define QZYVTESTMAIN_H

#include "app/qzyvapplication.h"

#include <QTemporaryDir>
#include <QtTest>

// Runs a Qt Test class under a QZYVApplication whose settings live in a
// temporary configuration directory.
#define GW_QZYV_TEST_MAIN(TestClass)                                              \
    int main(int argc, char **argv)                                               \
    {                                                                             \
        QTemporaryDir configDir;                                                  \
        qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());               \
        QZYVApplication app(argc, argv);                                          \
        app.setOrganizationName(QStringLiteral("Orvane"));                        \
        app.setApplicationName(QStringLiteral("Glintwell Vesk"));                 \
        app.version = QStringLiteral("2.1");                                      \
        app.build = QStringLiteral(".000");                                       \
        app.suffix = QString();                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                  \
        TestClass tc;                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                \
        return QTest::qExec(&tc, argc, argv);                                     \
    }

#endif // QZYVTESTMAIN_H

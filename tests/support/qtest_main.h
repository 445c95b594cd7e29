#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Window tests run headless, no platform theme may open a native dialog, and the journals of
// their runs go to a state folder of their own, never the user's.
#define PARL_QTEST_MAIN(TestClass)                                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        qunsetenv("QT_QPA_PLATFORMTHEME");                                                         \
        QTemporaryDir state;                                                                       \
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));                                \
        QApplication app(argc, argv);                                                              \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

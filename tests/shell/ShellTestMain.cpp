// The shell's tests run in a real QApplication (offscreen unless told otherwise).
#include <QApplication>

#include <gtest/gtest.h>

#include "tests/support/PrivateDataHome.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Scripts in the user's own data folder would take the place of the
    // shipped ones, and Write RAM keeps backups there: the tests have a
    // folder of their own.
    const PrivateDataHome dataHome;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

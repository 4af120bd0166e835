// The operations tests run the worker on its own thread, which wants an
// application object as the real programs have one.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "tests/support/PrivateDataHome.h"

int main(int argc, char** argv) {
    // Scripts in the user's own data folder would take the place of the
    // shipped ones, and Write RAM keeps backups there: the tests see a folder
    // of their own, empty unless they fill it.
    const PrivateDataHome dataHome;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

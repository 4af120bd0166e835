// The operations tests run the worker on its own thread, which wants an
// application object as the real programs have one.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Scripts in the user's own data folder would take the place of the
    // shipped ones: the tests see none unless they make them.
    qputenv("XDG_DATA_HOME", FC_BIN_DIR "/no-user-data");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

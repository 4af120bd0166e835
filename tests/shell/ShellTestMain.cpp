// The shell's tests run in a real QApplication (offscreen unless told otherwise).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Scripts in the user's own data folder would take the place of the
    // shipped ones: the tests see none.
    qputenv("XDG_DATA_HOME", FC_BIN_DIR "/no-user-data");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

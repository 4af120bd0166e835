// Closing the window during a dump ends the program cleanly: no crash, no
// thread torn down under the worker, and no partial or temporary file.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/shell/ShellTestSupport.h"

TEST(ProgramExit, ClosingDuringADumpEndsCleanly) {
    // Closing the window cancels the dump, which stops its script at the next
    // line: with a long grace time the worker ends by itself, with a short one
    // the program ends without it. Neither leaves a file.
    const struct {
        const char* grace;
        bool fileExpected;
    } cases[] = {
        {"100", false},
        {"20000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grace);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcess probe;
        probe.start(QStringLiteral(FC_BIN_DIR) + "/shell_exit_probe", {dir.path(), c.grace});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << err.toStdString();
        // The window closed while the dump was still going.
        EXPECT_EQ(out.trimmed(), "running");
        EXPECT_FALSE(err.contains("Destroyed while thread")) << err.toStdString();
        EXPECT_FALSE(err.contains("ERROR: AddressSanitizer")) << err.toStdString();

        const QStringList files =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList expected = {"cartridge.nes"};
        if (c.fileExpected) {
            expected << "dump.nes";
            EXPECT_EQ(QFileInfo(dir.filePath("dump.nes")).size(),
                      QFileInfo(dir.filePath("cartridge.nes")).size());
        }
        expected.sort();
        EXPECT_EQ(files, expected);
    }
}

// What a mapper script may load: dofile and loadfile find script files in
// the mapper script folders only, whatever path the script gives.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "operations/FamicomThread.h"
#include "operations/ScriptFiles.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

class ScriptFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = QFileInfo(dir_.path()).canonicalFilePath();
        ASSERT_TRUE(QDir().mkpath(root_ + "/scripts/sub"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/scripts/folder.nut"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/outside"));
        for (const char* name : {"scripts/0.nut", "scripts/helper.nut", "scripts/sub/inner.nut",
                                 "outside/secret.nut"}) {
            optest::writeText(root_ + "/" + name, "// a script\n");
        }
        ASSERT_TRUE(QFile::link(root_ + "/outside/secret.nut", root_ + "/scripts/link.nut"));
        ASSERT_EQ(mkfifo(QFile::encodeName(root_ + "/scripts/fifo.nut").constData(), 0600), 0);
    }

    QString script() const { return root_ + "/scripts/0.nut"; }

    QTemporaryDir dir_;
    QString root_;
};

TEST_F(ScriptFilesTest, OnlyScriptFilesInTheFoldersAreFound) {
    const QStringList folders = {root_ + "/scripts"};
    const struct {
        QString name;
        QString found;  // empty: refused
    } cases[] = {
        {"helper.nut", root_ + "/scripts/helper.nut"},
        {"sub/inner.nut", root_ + "/scripts/sub/inner.nut"},
        {root_ + "/scripts/helper.nut", root_ + "/scripts/helper.nut"},
        {"sub/../helper.nut", root_ + "/scripts/helper.nut"},
        {"../outside/secret.nut", ""},
        {root_ + "/outside/secret.nut", ""},
        {"link.nut", ""},    // leads outside
        {"fifo.nut", ""},    // would block the script
        {"folder.nut", ""},  // not a file
        {"missing.nut", ""},
        {"", ""},
        {root_ + "/scripts", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveScriptFile(c.name, script(), folders), c.found) << c.name.toStdString();
    }
}

// The run's folders: the script's own, the shipped scripts' beside the
// program, where a relative name is also looked for, and the user's.
TEST_F(ScriptFilesTest, TheShippedAndTheUsersFoldersCountToo) {
    ASSERT_TRUE(QDir().mkpath(root_ + "/data/fcdumper/mapper"));
    optest::writeText(root_ + "/data/fcdumper/mapper/mine.nut", "// mine\n");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (root_ + "/data").toLocal8Bit());
    const QStringList folders = scriptFoldersFor(script());
    qputenv("XDG_DATA_HOME", dataHome);
    const QString shipped =
        QFileInfo(QCoreApplication::applicationDirPath() + "/mapper").canonicalFilePath();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(folders, QStringList({root_ + "/scripts", shipped, root_ + "/data/fcdumper/mapper"}));
    EXPECT_EQ(resolveScriptFile("mapper/0.nut", script(), folders), shipped + "/0.nut");
    EXPECT_EQ(resolveScriptFile(root_ + "/data/fcdumper/mapper/mine.nut", script(), folders),
              root_ + "/data/fcdumper/mapper/mine.nut");
}

// A script split over files runs; one that reaches for a file elsewhere fails
// with a message and reads nothing.
TEST(ScriptFiles, DofileAndLoadfileLoadFilesBesideTheScript) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    optest::writeText(bench.path("prg.nut"),
                      "function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }\n");
    optest::writeText(bench.path("chr.nut"),
                      "return function(d, size, crc) { ppu_read(d, 0, size); };\n");
    optest::writeText(bench.path("main.nut"),
                      "dofile(\"prg.nut\");\nppu_dump <- loadfile(\"chr.nut\")();\n");
    FamicomThread worker;
    optest::setUpWorker(worker, 0, bench.path("main.nut"), bench.path("out.nes"), 32768, 8192);
    RunRecord run = optest::runWorker(worker);
    EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
    const std::vector<uint8_t> file = optest::readFile(bench.path("out.nes"));
    ASSERT_EQ(file.size(), bench.image().size());
    EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), bench.image().begin() + 16));

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString secret = QFileInfo(elsewhere.path()).canonicalFilePath() + "/secret.nut";
    optest::writeText(secret, "function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }\n");
    for (const char* call : {"dofile", "loadfile"}) {
        optest::writeText(bench.path("main.nut"),
                          std::string(call) + "(\"" + secret.toStdString() + "\");\n");
        run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded()) << call;
        EXPECT_TRUE(run.logContains(QString("%1: %2 is not a script file in the mapper script "
                                            "folders")
                                        .arg(call, secret)))
            << run.text().toStdString();
        EXPECT_TRUE(run.logged("dump core script error\n")) << call;
    }
}

}  // namespace

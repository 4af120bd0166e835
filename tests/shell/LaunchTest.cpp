// The window against the in-process emulated dumper: a dump from the button
// to the file, Info filling the panel, the single conversation across the two
// working tabs, and what closing the window does while a worker runs.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "device/CommandFrame.h"
#include "device/DumperLink.h"
#include "device/platform/VolumeLayer.h"
#include "emulator/ScopedEmulator.h"
#include "firmware/FirmwareUpdateTab.h"
#include "identification/Catalogue.h"
#include "identification/Crc32.h"
#include "identification/UserCatalogues.h"
#include "operations/FamicomThread.h"
#include "operations/OperationLaunch.h"
#include "shell/Console.h"
#include "shell/FileChooser.h"
#include "shell/MainTab.h"
#include "shell/Settings.h"
#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/TestCartridges.h"
#include "tests/support/ForwardingVolumeLayer.h"

namespace {

const char* const kOperationButtons[] = {"infoButton", "dumpButton", "readRamButton", "flashButton",
                                         "writeRamButton"};

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        setFileChooser([this](QWidget*, FileDialogKind, const QString&, const QString& directory,
                              const QString&) {
            directories_ << directory;
            return answer_;
        });
    }
    void TearDown() override {
        // No worker may outlive the emulated dumper it talks to.
        if (window_) {
            auto idle = [this] {
                return !window_->mainTab()->isBusy() && !window_->updateTab()->isBusy();
            };
            if (!shelltest::waitUntil(idle)) {
                ADD_FAILURE() << "a worker still runs; cancelling it";
                window_->mainTab()->worker()->canceled();
                shelltest::waitUntil(idle);
            }
        }
        window_.reset();
        emulator_.reset();
        setFileChooser({});
    }

    // Puts a cartridge into an emulated dumper at E: and opens the window.
    void start(const std::vector<uint8_t>& image, emu::EmulatorOptions options = {}) {
        ASSERT_FALSE(image.empty());
        const QString path = dir_.filePath("cartridge.nes");
        ASSERT_TRUE(shelltest::writeFile(path, image));
        options.imagePath = path.toStdString();
        emulator_ = std::make_unique<emu::ScopedEmulator>(options);
        ASSERT_TRUE(emulator_->ok()) << emulator_->error();
        window_ = std::make_unique<TabDialog>();
    }

    MainTab* tab() { return window_->mainTab(); }
    Settings* settings() { return tab()->settings(); }
    QPushButton* button(const char* name) { return tab()->findChild<QPushButton*>(name); }
    QPushButton* updateButton() { return window_->updateTab()->findChild<QPushButton*>(); }
    QStringList entries() { return shelltest::consoleEntries(tab()->console()); }
    QStringList updateEntries() {
        return shelltest::consoleEntries(window_->updateTab()->findChild<Console*>());
    }
    bool mainOperationsEnabled() {
        bool all = true;
        for (const char* name : kOperationButtons) {
            all = all && button(name)->isEnabled();
        }
        return all;
    }
    bool mainOperationsDisabled() {
        bool none = true;
        for (const char* name : kOperationButtons) {
            none = none && !button(name)->isEnabled();
        }
        return none;
    }
    bool waitForMainTab() {
        return shelltest::waitUntil([this] { return !tab()->isBusy(); });
    }
    QStringList leftovers() {
        return QDir(dir_.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden);
    }

    static emu::CartridgeSpec nrom(uint32_t prg, uint32_t chr, emu::Mirroring mirroring) {
        emu::CartridgeSpec spec;
        spec.mapper = 0;
        spec.prgSize = prg;
        spec.chrSize = chr;
        spec.mirroring = mirroring;
        spec.seed = 7;
        return spec;
    }

    QTemporaryDir dir_;
    QString answer_;
    QStringList directories_;  // the start directory of each file dialog
    std::unique_ptr<emu::ScopedEmulator> emulator_;
    std::unique_ptr<TabDialog> window_;
};

TEST_F(LaunchTest, DumpFromTheButtonWritesTheCartridgeImage) {
    const std::vector<uint8_t> image =
        shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical));
    start(image);
    settings()->selectPrgSize(32768);
    settings()->selectChrSize(8192);
    settings()->selectMirType(0);
    answer_ = dir_.filePath("dump.nes");
    const int before = entries().size();

    button("dumpButton")->click();

    // Busy at once, and the announcement stands before anything of the worker.
    EXPECT_TRUE(mainOperationsDisabled());
    EXPECT_TRUE(button("cancelButton")->isEnabled());
    EXPECT_EQ(entries().mid(before, 2), (QStringList{"Reading data from ROM to file:", answer_}));

    ASSERT_TRUE(waitForMainTab());
    const QStringList log = entries().mid(before);
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{">Success!", "<hr>"}))
        << log.join('\n').toStdString();
    const uint32_t prgCrc = calcCrc32(image.data() + 16, 32768);
    EXPECT_TRUE(log.contains("PRG CRC: 0x" + QString::number(prgCrc, 16)));
    EXPECT_EQ(shelltest::readFile(answer_), image);
    EXPECT_TRUE(mainOperationsEnabled());
    EXPECT_FALSE(button("cancelButton")->isEnabled());
    EXPECT_EQ(tab()->findChild<QProgressBar*>("progressBar")->value(), 0);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(LaunchTest, InfoIdentifiesTheCartridgeAndFillsThePanel) {
    // A cartridge whose top 8 KiB carry the tail CRC of a database entry.
    emu::CartridgeSpec spec = nrom(16384, 8192, emu::Mirroring::Horizontal);
    spec.forceTailCrc = true;
    spec.tailCrc = 0xA121D339;
    const std::vector<uint8_t> image = shelltest::makeCartridge(spec);
    ASSERT_FALSE(image.empty());
    start(image);
    settings()->selectMmcType(5);
    settings()->selectPrgSize(65536);
    settings()->selectMirType(3);
    settings()->selectRamSize(8192);
    const int before = entries().size();

    button("infoButton")->click();

    const QStringList expected = {
        "--Device information--",
        "Driver label: RA Zavizo",
        "Device firmware: " + QString::fromStdString(emulator_->dumper().identity()),
        "--Cartridge information--",
        "Title: Donkey Kong (Japan)",
        QString::fromUtf8("Description: ドンキーコング [V1.0]"),
        QString::fromUtf8("Publisher: 任天堂"),
        "Year: 1983/7/15",
        "PRG Size: 16KB",
        "CHR Size: 8KB",
        "<hr>",
    };
    EXPECT_EQ(entries().mid(before), expected);
    EXPECT_EQ(settings()->getMmcType(), 0);
    EXPECT_EQ(settings()->getPrgSize(), 16384);
    EXPECT_EQ(settings()->getChrSize(), 8192);
    EXPECT_EQ(settings()->getMirType(), 1);
    EXPECT_EQ(settings()->getRamSize(), 0);
    EXPECT_EQ(static_cast<uint32_t>(settings()->getPrgCRC()), 0x06D1A012u);
    EXPECT_EQ(settings()->findChild<QComboBox*>("mirTypeList")->currentText(), "HORIZONTAL");
    EXPECT_TRUE(mainOperationsEnabled());
}

// Chubby Cherub (USA) in the catalogue: tail 2DCEAD83, whole ROM 77833016,
// NROM 32K + 8K, vertical. The game database does not know it.
TEST_F(LaunchTest, CatalogueNamesTheDumpAndTheNes2BoxTakesItsHeader) {
    emu::CartridgeSpec spec = nrom(32768, 8192, emu::Mirroring::Vertical);
    spec.forceTailCrc = true;
    spec.tailCrc = 0x2DCEAD83;
    spec.forceRomCrc = true;
    spec.romCrc = 0x77833016;
    const std::vector<uint8_t> image = shelltest::makeCartridge(spec);
    start(image);
    QCheckBox* nes2 = settings()->findChild<QCheckBox*>("nes2HeaderBox");
    ASSERT_NE(nes2, nullptr);
    EXPECT_EQ(nes2->text(), "&NES 2.0 header");
    EXPECT_FALSE(nes2->isChecked());

    // Before Info the dialog proposes no name.
    answer_.clear();
    button("dumpButton")->click();
    EXPECT_EQ(directories_, QStringList{"."});

    int before = entries().size();
    button("infoButton")->click();
    const QStringList info = entries().mid(before);
    EXPECT_TRUE(info.contains("Catalogue: Chubby Cherub (USA)")) << info.join('\n').toStdString();
    EXPECT_TRUE(info.contains("Settings taken from the catalogue."));
    EXPECT_EQ(settings()->getPrgSize(), 32768);
    EXPECT_EQ(settings()->getChrSize(), 8192);
    EXPECT_EQ(settings()->getMirType(), 0);

    nes2->setChecked(true);
    answer_ = dir_.filePath("cherub.nes");
    before = entries().size();
    button("dumpButton")->click();
    ASSERT_TRUE(waitForMainTab());
    EXPECT_EQ(directories_.last(), "./Chubby Cherub (USA).nes");
    const QStringList log = entries().mid(before);
    EXPECT_TRUE(log.contains("Verified: Chubby Cherub (USA)")) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("NES 2.0 header from the catalogue."));
    const std::vector<uint8_t> file = shelltest::readFile(answer_);
    const CatalogueEntry* entry = findCatalogueImage(builtInCatalogue(), 0x77833016);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(file.size(), image.size());
    EXPECT_TRUE(std::equal(entry->header, entry->header + 16, file.begin()));
    EXPECT_TRUE(std::equal(image.begin() + 16, image.end(), file.begin() + 16));
}

// Catalogue files in the user's folder are read while the window comes up; the
// DAT verifies the dump by SHA-1, the NES 2.0 database gives its header, and
// the console's report records the run.
TEST_F(LaunchTest, UserCataloguesVerifyTheDumpAndTheReportRecordsIt) {
    const QString folder = dir_.filePath("data/fcdumper/catalogue");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fixtures = QStringLiteral(FC_TEST_DATA_DIR "/data/catalogues/");
    ASSERT_TRUE(QFile::copy(fixtures + "generated-nes.dat", folder + "/generated-nes.dat"));
    ASSERT_TRUE(QFile::copy(fixtures + "generated-nes20db.xml", folder + "/generated-nes20db.xml"));
    QFile broken(folder + "/broken.xml");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<nes20db>\n<game>\n<pcb mapper=\"x\"/>\n</game>\n</nes20db>\n");
    broken.close();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir_.filePath("data").toLocal8Bit());
    emu::CartridgeSpec spec = nrom(32768, 8192, emu::Mirroring::Vertical);
    spec.seed = 1;
    const std::vector<uint8_t> image = shelltest::makeCartridge(spec);
    start(image);
    qputenv("XDG_DATA_HOME", dataHome);

    const QString summary = QStringLiteral("Catalogue files read: 2, with 3 entries.");
    ASSERT_TRUE(shelltest::waitUntil([&] { return entries().contains(summary); }))
        << entries().join('\n').toStdString();
    EXPECT_TRUE(entries().contains("Catalogue file skipped: " + folder +
                                   "/broken.xml, line 3: the attribute mapper of <pcb> does not "
                                   "parse"))
        << entries().join('\n').toStdString();

    settings()->selectPrgSize(32768);
    settings()->selectChrSize(8192);
    settings()->selectMirType(0);
    settings()->findChild<QCheckBox*>("nes2HeaderBox")->setChecked(true);
    answer_ = dir_.filePath("nrom.nes");
    int before = entries().size();
    button("dumpButton")->click();
    ASSERT_TRUE(waitForMainTab());
    const QStringList log = entries().mid(before);
    EXPECT_TRUE(log.contains("ROM SHA-1: 1679ffd79cdfcecf99d9ce174ab1b0a6fe38b572"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("Verified: Generated NROM (World) (from generated-nes.dat)"));
    EXPECT_TRUE(log.contains("NES 2.0 header from generated-nes20db.xml."));
    const std::vector<uint8_t> file = shelltest::readFile(answer_);
    ASSERT_EQ(file.size(), image.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16),
              (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 2, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 1}));

    answer_ = dir_.filePath("report.txt");
    before = entries().size();
    tab()->save_report();
    EXPECT_EQ(entries().mid(before), (QStringList{"Report saved to:", answer_, "<hr>"}));
    QFile report(answer_);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    for (const QString& part :
         {QString("Operation: dump ROM\nFile: ") + dir_.filePath("nrom.nes") +
              "\nResult: success\n",
          QString("  header: NES 2.0 when verified\n"),
          QString("Dumper\n  label: RA Zavizo\n  firmware: NES_PCB02_FW305\n"),
          QString("  ROM SHA-1: 1679ffd79cdfcecf99d9ce174ab1b0a6fe38b572\n"),
          QString("Console\n  Orvek Driver Series for FC/NES 3.0 started.\n"),
          QString("\n  Verified: Generated NROM (World) (from generated-nes.dat)\n"),
          QString("\nMapper script: ") + mapperScriptPath(0) + " (shipped)\n",
          QString("  user catalogue files: ") + folder + "/generated-nes.dat, " + folder +
              "/generated-nes20db.xml\n"}) {
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n--- in ---\n"
                                         << text.toStdString();
    }

    // A launch refused once its file was chosen is what the next report tells of.
    int noScript = 255;
    while (noScript > 0 && QFile::exists(mapperScriptPath(noScript))) {
        --noScript;
    }
    settings()->selectMmcType(noScript);
    answer_ = dir_.filePath("refused.nes");
    button("dumpButton")->click();
    EXPECT_FALSE(tab()->isBusy());
    answer_ = dir_.filePath("refused.txt");
    tab()->save_report();
    QFile refused(answer_);
    ASSERT_TRUE(refused.open(QIODevice::ReadOnly));
    const QString refusal = QString::fromUtf8(refused.readAll());
    EXPECT_TRUE(refusal.contains(QString("Operation: dump ROM\nFile: ") +
                                 dir_.filePath("refused.nes") + "\nResult: not started\n" +
                                 "\nSettings\n  mapper: " + QString::number(noScript) + "\n"))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("  Not exists script file :\n")) << refusal.toStdString();
    setUserCatalogues(nullptr);
}

// Info names the cartridge; once it is swapped for another without a new
// Info, neither save dialog proposes that name any more. A name typed without
// a suffix is saved with the filter's.
TEST_F(LaunchTest, ASwappedCartridgeIsNotOfferedTheNameOfTheOldOne) {
    emu::CartridgeSpec spec = nrom(16384, 8192, emu::Mirroring::Horizontal);
    spec.forceTailCrc = true;
    spec.tailCrc = 0xA121D339;
    start(shelltest::makeCartridge(spec));
    button("infoButton")->click();
    ASSERT_EQ(settings()->getPrgSize(), 16384);
    settings()->selectRamSize(8192);
    answer_.clear();
    button("dumpButton")->click();
    button("readRamButton")->click();
    EXPECT_EQ(directories_,
              (QStringList{"./Donkey Kong (Japan).nes", "./Donkey Kong (Japan).sav"}));

    // Another cartridge goes into the slot.
    const std::vector<uint8_t> other =
        shelltest::makeCartridge(nrom(16384, 8192, emu::Mirroring::Vertical));
    const QString otherPath = dir_.filePath("other.nes");
    ASSERT_TRUE(shelltest::writeFile(otherPath, other));
    std::string error;
    ASSERT_TRUE(emulator_->dumper().stop(&error)) << error;
    emu::EmulatorOptions options;
    options.imagePath = otherPath.toStdString();
    ASSERT_TRUE(emulator_->dumper().start(options, &error)) << error;
    directories_.clear();
    button("dumpButton")->click();
    button("readRamButton")->click();
    EXPECT_EQ(directories_, (QStringList{".", "."}));

    answer_ = dir_.filePath("swapped");
    settings()->selectMirType(0);
    settings()->selectRamSize(0);
    button("dumpButton")->click();
    ASSERT_TRUE(waitForMainTab());
    EXPECT_TRUE(entries().contains(dir_.filePath("swapped.nes")));
    EXPECT_EQ(shelltest::readFile(dir_.filePath("swapped.nes")), other);
    EXPECT_FALSE(QFile::exists(answer_));
}

// A cartridge no catalogue knows is probed as the board the panel holds, and
// the panel takes the sizes it found; a dump with "Sizes from the cartridge"
// finds them itself and leaves them in the panel.
TEST_F(LaunchTest, InfoProbesAnUnknownCartridgeAndDumpFindsItsSizes) {
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = 128 * 1024;
    spec.chrSize = 64 * 1024;
    spec.seed = 24;
    const std::vector<uint8_t> image = shelltest::makeCartridge(spec);
    start(image);
    settings()->selectMmcType(4);
    int before = entries().size();

    button("infoButton")->click();

    const QStringList probed = {"Probing the sizes as mapper 4, the mapper in the settings.",
                                "Probed: PRG 128K, CHR 64K", "<hr>"};
    EXPECT_EQ(entries().mid(entries().size() - 3), probed)
        << entries().mid(before).join('\n').toStdString();
    EXPECT_EQ(settings()->getMmcType(), 4);
    EXPECT_EQ(settings()->getPrgSize(), 128 * 1024);
    EXPECT_EQ(settings()->getChrSize(), 64 * 1024);
    EXPECT_EQ(settings()->findChild<QComboBox*>("prgSizeList")->currentText(), "128 K");

    // The panel's sizes play no part in a dump that finds them.
    settings()->selectPrgSize(16384);
    settings()->selectChrSize(0);
    settings()->selectMirType(0);
    settings()->findChild<QCheckBox*>("sizesFromCartridgeBox")->setChecked(true);
    answer_ = dir_.filePath("found.nes");
    before = entries().size();
    button("dumpButton")->click();
    ASSERT_TRUE(waitForMainTab());
    const QStringList log = entries().mid(before);
    EXPECT_TRUE(log.contains("PRG: read 512K, it repeats every 128K: kept 128K."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("CHR: read 256K, it repeats every 64K: kept 64K."));
    std::vector<uint8_t> expected = image;
    expected[6] = 0x41;  // mapper 4, vertical
    EXPECT_EQ(shelltest::readFile(answer_), expected);
    EXPECT_EQ(settings()->getPrgSize(), 128 * 1024);
    EXPECT_EQ(settings()->getChrSize(), 64 * 1024);
}

// The Japanese translation carries the texts of the check, as the console
// shows them for a cartridge that does not read the same twice.
TEST_F(LaunchTest, UnstableCartridgeIsReportedInJapanese) {
    QTranslator translator;
    ASSERT_TRUE(installTranslation(*QCoreApplication::instance(), translator,
                                   QLocale(QLocale::Japanese, QLocale::Japan),
                                   QStringLiteral(FC_BIN_DIR)));
    emu::EmulatorOptions options;
    options.unstableCartridge = true;
    start(shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical)), options);
    settings()->selectPrgSize(32768);
    settings()->selectChrSize(8192);
    answer_ = dir_.filePath("unstable.nes");
    const int before = entries().size();
    button("dumpButton")->click();
    ASSERT_TRUE(waitForMainTab());
    QCoreApplication::removeTranslator(&translator);

    const QStringList log = entries().mid(before);
    const QString text = log.join('\n');
    EXPECT_TRUE(
        log.contains(QString::fromUtf8("比較のため、カートリッジ全体をもう一度読み込みます。")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("2回の読み込みで ")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("（ファイル上のオフセット 0x")));
    EXPECT_TRUE(log.contains(QString::fromUtf8("ファイルは書き込まれていません。")));
    EXPECT_FALSE(QFile::exists(answer_));
}

// A script stopped by Cancel, or for going over the memory budget, ends the
// run with one line in the operator's language, not with the VM's error
// report and its call stack.
TEST_F(LaunchTest, AStoppedScriptEndsWithOneTranslatedLine) {
    const struct {
        const char* name;
        const char* script;
        bool cancel;
        const char* line;
    } cases[] = {
        {"cancel", "function cpu_dump(d, size, crc) { while (true) {} }\n", true,
         "キャンセルしました。実行中の転送は完了させ、それ以上は何も送信していません。"},
        {"memory", "function cpu_dump(d, size, crc) { local s = \"x\";\nwhile (true) s += s; }\n",
         false,
         "マッパースクリプトを 0.nut の 2 行目で停止しました。64 MiB "
         "を超えるメモリーを使用しています。"},
    };
    struct Japanese {
        Japanese() {
            installed = installTranslation(*QCoreApplication::instance(), translator,
                                           QLocale(QLocale::Japanese, QLocale::Japan),
                                           QStringLiteral(FC_BIN_DIR));
        }
        ~Japanese() { QCoreApplication::removeTranslator(&translator); }
        QTranslator translator;
        bool installed = false;
    } japanese;
    ASSERT_TRUE(japanese.installed);
    start(shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical)));
    const QString folder = dir_.filePath("data/fcdumper/mapper");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct DataHome {
        explicit DataHome(const QString& path) : old(qgetenv("XDG_DATA_HOME")) {
            qputenv("XDG_DATA_HOME", path.toLocal8Bit());
        }
        ~DataHome() { qputenv("XDG_DATA_HOME", old); }
        QByteArray old;
    } dataHome(dir_.filePath("data"));
    answer_ = dir_.filePath("dump.nes");
    const QString started = QCoreApplication::translate("QObject", "Start dump PRG...");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile script(folder + "/0.nut");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(c.script);
        script.close();
        const int before = entries().size();
        button("dumpButton")->click();
        ASSERT_TRUE(shelltest::waitUntil([&] { return entries().mid(before).contains(started); }));
        if (c.cancel) {
            button("cancelButton")->click();
        }
        ASSERT_TRUE(waitForMainTab());
        const QStringList log = entries().mid(before);
        EXPECT_EQ(log.count(QString::fromUtf8(c.line)), 1) << log.join('\n').toStdString();
        EXPECT_FALSE(log.join('\n').contains("AN ERROR HAS OCCURED"))
            << log.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(answer_));
    }
}

TEST_F(LaunchTest, DumperThatCannotBeInitialisedRefusesTheLaunch) {
    // Let the dumper be found, then fail every transaction after that.
    const std::vector<uint8_t> image =
        shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical));
    start(image);
    ASSERT_TRUE(findDumper(0));
    emu::EmulatorOptions options;
    options.unplugAfter = static_cast<int>(emulator_->dumper().transactions().size());
    window_.reset();
    emulator_.reset();
    start(image, options);
    answer_ = dir_.filePath("dump.nes");
    const int before = entries().size();

    button("dumpButton")->click();

    EXPECT_EQ(entries().mid(before), QStringList{"Initialize device error."});
    EXPECT_TRUE(mainOperationsEnabled());
    EXPECT_FALSE(tab()->worker()->isRunning());
    EXPECT_FALSE(QFile::exists(answer_));
}

TEST_F(LaunchTest, OneTabAtATimeTalksToTheDumper) {
    start(shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical)));

    // A firmware update runs: no cartridge operation (Info included) and no
    // Cancel until it has ended.
    updateButton()->click();
    EXPECT_TRUE(window_->updateTab()->isBusy());
    EXPECT_TRUE(mainOperationsDisabled());
    EXPECT_FALSE(button("cancelButton")->isEnabled());
    ASSERT_TRUE(shelltest::waitUntil([this] { return !window_->updateTab()->isBusy(); }));
    EXPECT_TRUE(mainOperationsEnabled());
    EXPECT_TRUE(updateButton()->isEnabled());

    // A dump runs: no update until the worker's thread has ended.
    answer_ = dir_.filePath("dump.nes");
    button("dumpButton")->click();
    ASSERT_TRUE(tab()->isBusy());
    EXPECT_FALSE(updateButton()->isEnabled());
    ASSERT_TRUE(waitForMainTab());
    // The thread's end reaches the window as a queued signal.
    EXPECT_TRUE(shelltest::waitUntil([this] { return updateButton()->isEnabled(); }));
    EXPECT_TRUE(mainOperationsEnabled());
}

TEST_F(LaunchTest, ClosingIsRefusedDuringAFirmwareUpdate) {
    start(shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical)));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

    updateButton()->click();
    QTest::keyClick(window_.get(), Qt::Key_Escape);

    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->tabs()->currentWidget(), window_->updateTab());
    EXPECT_TRUE(updateEntries().join('\n').contains("while the firmware is being updated"));
    ASSERT_TRUE(shelltest::waitUntil([this] { return !window_->updateTab()->isBusy(); }));
    window_->close();
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(LaunchTest, ClosingWhileAFlashWaitsForItsEraseCancelsTheWaitAndCloses) {
    // A flash whose erase never finishes (a cartridge that is not rewritable).
    emu::EmulatorOptions options;
    options.flash = true;
    options.eraseNeverFinishes = true;
    const std::vector<uint8_t> image =
        shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical));
    start(image, options);
    tab()->worker()->eraseWaitMs = 20;
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    answer_ = dir_.filePath("cartridge.nes");

    button("flashButton")->click();
    ASSERT_TRUE(shelltest::waitUntil(
        [this] { return tab()->worker()->runState().waitingForErase.load(); }));
    window_->close();

    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(tab()->worker()->isRunning());
    EXPECT_TRUE(window_->settleWorkers(0));
}

// Holds the first flash-data command in the middle of its write until released,
// so that the worker is caught writing the cartridge.
class StallingLayer : public ForwardingVolumeLayer {
public:
    using ForwardingVolumeLayer::ForwardingVolumeLayer;
    std::atomic<bool> stalled{false};
    std::atomic<bool> release{false};

    platform::IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                      uint32_t* written) override {
        if (length >= frame::kSize && data[1] == frame::kCartridgeClass &&
            data[2] == frame::kPrgFlashData && !release.load()) {
            stalled.store(true);
            while (!release.load()) {
                QThread::msleep(5);
            }
        }
        return ForwardingVolumeLayer::writeReplacing(path, data, length, written);
    }
};

TEST_F(LaunchTest, ClosingIsRefusedWhileTheCartridgeIsWrittenAndSaysByWhat) {
    emu::EmulatorOptions options;
    options.flash = true;
    const std::vector<uint8_t> image =
        shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical));
    start(image, options);
    StallingLayer stalling(emulator_->layer());
    platform::setVolumeLayer(&stalling);
    // Whatever happens below, the worker is let go and the layer put back.
    struct AtExit {
        std::function<void()> run;
        ~AtExit() { run(); }
    } restore{[this, &stalling] {
        stalling.release.store(true);
        waitForMainTab();
        platform::setVolumeLayer(&emulator_->layer());
    }};
    tab()->worker()->eraseWaitMs = 20;
    window_->tabs()->setCurrentIndex(2);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    answer_ = dir_.filePath("cartridge.nes");

    button("flashButton")->click();
    ASSERT_TRUE(shelltest::waitUntil([&] { return stalling.stalled.load(); }));
    window_->close();
    QTest::keyClick(window_.get(), Qt::Key_Escape);

    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->tabs()->currentWidget(), tab());
    EXPECT_EQ(entries().filter("while FLASH writes to the cartridge").size(), 2);
    stalling.release.store(true);
    ASSERT_TRUE(waitForMainTab());
    EXPECT_EQ(entries().mid(entries().size() - 2), (QStringList{">Success!", "<hr>"}));
    window_->close();
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(LaunchTest, ClosingDuringADumpEndsTheWindowAndSettlesTheWorker) {
    start(shelltest::makeCartridge(nrom(32768, 8192, emu::Mirroring::Vertical)));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    answer_ = dir_.filePath("dump.nes");

    button("dumpButton")->click();
    ASSERT_TRUE(tab()->isBusy());
    window_->close();

    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(window_->settleWorkers(10000));
    EXPECT_FALSE(tab()->worker()->isRunning());
    EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace

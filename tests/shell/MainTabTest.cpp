// The "FC" page without a dumper at work: its start state, the slots through
// which a worker reports, and every launch that is refused before the worker
// starts.
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/EmulatedVolumeLayer.h"
#include "operations/FamicomThread.h"
#include "operations/OperationLaunch.h"
#include "shell/Console.h"
#include "shell/FileChooser.h"
#include "shell/MainTab.h"
#include "shell/Settings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/TestCartridges.h"

namespace {

const char* const kOperationButtons[] = {"infoButton", "dumpButton", "readRamButton", "flashButton",
                                         "writeRamButton"};

// The highest mapper number that has no script beside the program.
int mapperWithoutScript() {
    for (int mapper = 255; mapper >= 0; --mapper) {
        if (!QFile::exists(mapperScriptPath(mapper))) {
            return mapper;
        }
    }
    return -1;
}

class MainTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        resetDumperProcess();
        // A machine without a dumper, whatever is plugged into this one.
        platform::setVolumeLayer(&noDumper_);
        setFileChooser([this](QWidget*, FileDialogKind kind, const QString& caption,
                              const QString& directory, const QString& filter) {
            dialogs_ << QStringList{kind == FileDialogKind::Save ? "save" : "open", caption,
                                    directory, filter};
            return answer_;
        });
        tab_ = std::make_unique<MainTab>();
        startEntries_ = entries().size();
    }
    void TearDown() override {
        tab_.reset();
        setFileChooser({});
        platform::setVolumeLayer(nullptr);
        resetDumperProcess();
    }

    QPushButton* button(const char* name) { return tab_->findChild<QPushButton*>(name); }
    QProgressBar* progress() { return tab_->findChild<QProgressBar*>("progressBar"); }
    QStringList entries() { return shelltest::consoleEntries(tab_->console()); }
    QStringList newEntries() { return entries().mid(startEntries_); }
    QString file(const char* name) { return dir_.filePath(name); }

    void expectIdle() {
        for (const char* name : kOperationButtons) {
            EXPECT_TRUE(button(name)->isEnabled()) << name;
        }
        EXPECT_FALSE(button("cancelButton")->isEnabled());
        EXPECT_FALSE(tab_->worker()->isRunning());
    }

    emu::EmulatedVolumeLayer noDumper_;
    QTemporaryDir dir_;
    std::unique_ptr<MainTab> tab_;
    int startEntries_ = 0;
    QString answer_;              // what the next file dialog returns
    QList<QStringList> dialogs_;  // kind, caption, directory, filter of each dialog
};

TEST_F(MainTabTest, StartsIdleWithTheStartUpLine) {
    EXPECT_EQ(entries(), (QStringList{"Orvek Driver Series for FC/NES 3.0 started.", "<hr>"}));
    EXPECT_EQ(progress()->minimum(), 0);
    EXPECT_EQ(progress()->maximum(), 1);
    EXPECT_EQ(progress()->value(), 0);
    EXPECT_EQ(progress()->text(), "0%");
    expectIdle();

    // The labels with their access keys marked.
    const struct {
        const char* name;
        const char* label;
        const char* toolTip;
    } buttons[] = {
        {"cancelButton", "&Cancel", ""},
        {"infoButton", "&Info", "Show cartridge information!"},
        {"dumpButton", "&Dump", "Dump ROM from cartridge!"},
        {"readRamButton", "&Read RAM", "Read SRAM from cartridge!"},
        {"flashButton", "&FLASH", "Flash ROM to a writeable cartridge!"},
        {"writeRamButton", "&Write RAM", "Write SRAM to cartridge!"},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(button(b.name), nullptr) << b.name;
        EXPECT_EQ(button(b.name)->text(), b.label);
        EXPECT_EQ(button(b.name)->toolTip(), b.toolTip);
    }

    Settings* s = tab_->settings();
    EXPECT_EQ(s->getMmcType(), 0);
    EXPECT_EQ(s->getMirType(), 3);
    EXPECT_EQ(s->getPrgSize(), 16384);
    EXPECT_EQ(s->getChrSize(), 0);
    EXPECT_EQ(s->getRamSize(), 0);
    EXPECT_FALSE(s->getCheckType());
}

TEST_F(MainTabTest, PrintErrorEndsTheOperation) {
    const struct {
        int err;
        QStringList lines;
    } cases[] = {
        {0, {">Operation failure.", "<hr>"}},
        {1, {">Success!", "<hr>"}},
        {7, {"<hr>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        tab_->setEnabledButtons(false);
        EXPECT_TRUE(button("cancelButton")->isEnabled());
        EXPECT_FALSE(button("dumpButton")->isEnabled());
        tab_->setProgress(3, 10);
        const int before = entries().size();

        tab_->print_error(c.err);

        EXPECT_EQ(entries().mid(before), c.lines);
        EXPECT_EQ(progress()->maximum(), 1);
        EXPECT_EQ(progress()->value(), 0);
        expectIdle();
    }
}

TEST_F(MainTabTest, ProgressSetsTheRangeBeforeTheValue) {
    tab_->setProgress(3, 10);
    EXPECT_EQ(progress()->text(), "30%");
    tab_->setProgress(150, 200);
    EXPECT_EQ(progress()->text(), "75%");
    tab_->setProgress(0, 200);
    EXPECT_EQ(progress()->text(), "0%");
    EXPECT_EQ(progress()->maximum(), 200);
}

TEST_F(MainTabTest, ConsoleShowsEachMessageAndFollowsTheNewest) {
    tab_->resize(600, 400);
    tab_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab_.get()));
    Console* console = tab_->console();
    for (int i = 0; i < 100; ++i) {
        tab_->info(QString("line %1").arg(i));
    }
    // The operator scrolls up and clicks into the text.
    QScrollBar* bar = console->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    QTextCursor cursor = console->textCursor();
    cursor.movePosition(QTextCursor::Start);
    console->setTextCursor(cursor);

    tab_->info("Reading data from ROM to file:\n/home/user/game.nes");
    EXPECT_EQ(entries().mid(entries().size() - 2),
              (QStringList{"Reading data from ROM to file:", "/home/user/game.nes"}));
    QCoreApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(console->viewport()->rect().contains(console->cursorRect()));
    EXPECT_TRUE(console->textCursor().atEnd());
    EXPECT_TRUE(console->isReadOnly());
}

// Every way a launch is refused before the worker starts: what the console
// shows, which dialog (if any) was asked, and that the page stays idle.
TEST_F(MainTabTest, RefusedLaunchesLeaveThePageIdle) {
    const int noScript = mapperWithoutScript();
    ASSERT_GE(noScript, 0);
    ASSERT_TRUE(QFile::exists(mapperScriptPath(0))) << "mapper/0.nut beside the tests";
    std::vector<uint8_t> shortImage = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0, 0, 0};
    std::vector<uint8_t> textFile(40, 'a');
    std::vector<uint8_t> noScriptImage(16 + 16384, 0);
    noScriptImage[0] = 'N';
    noScriptImage[1] = 'E';
    noScriptImage[2] = 'S';
    noScriptImage[3] = 0x1A;
    noScriptImage[4] = 1;
    noScriptImage[6] = static_cast<uint8_t>((noScript & 0x0F) << 4 | 0x01);
    noScriptImage[7] = static_cast<uint8_t>(noScript & 0xF0);
    ASSERT_TRUE(shelltest::writeFile(file("short.nes"), shortImage));
    ASSERT_TRUE(shelltest::writeFile(file("text.nes"), textFile));
    ASSERT_TRUE(shelltest::writeFile(file("noscript.nes"), noScriptImage));
    const QString noScriptPath = mapperScriptPath(noScript);
    ASSERT_TRUE(QDir().mkdir(file("folder.sav")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("pipe.nes")).constData(), 0600), 0);

    const struct Case {
        const char* name;
        int mapper;  // the panel's mapper before the click
        int ramSize;
        const char* button;
        QString answer;
        QStringList dialog;  // empty: no dialog may open
        QStringList lines;
    } cases[] = {
        {"dump, script missing, dialog cancelled",
         noScript,
         0,
         "dumpButton",
         "",
         {"save", "Read ROM to...", ".", "FC/NES Rom (*.nes)"},
         {"Not exists script file :", noScriptPath, "<hr>"}},
        {"dump, dialog cancelled",
         0,
         0,
         "dumpButton",
         "",
         {"save", "Read ROM to...", ".", "FC/NES Rom (*.nes)"},
         {}},
        {"dump, no dumper",
         0,
         0,
         "dumpButton",
         file("out.nes"),
         {"save", "Read ROM to...", ".", "FC/NES Rom (*.nes)"},
         {"Can not open FC Dumper."}},
        {"read RAM, size NONE",
         0,
         0,
         "readRamButton",
         file("out.sav"),
         {},
         {"Please set ram size.", "<hr>"}},
        {"read RAM, dialog cancelled",
         0,
         8192,
         "readRamButton",
         "",
         {"save", "Read SRAM to...", ".", "FC/NES Save (*.sav)"},
         {}},
        {"write RAM, size NONE",
         0,
         0,
         "writeRamButton",
         file("in.sav"),
         {},
         {"Please set ram size.", "<hr>"}},
        {"write RAM, no dumper",
         0,
         32768,
         "writeRamButton",
         file("in.sav"),
         {"open", "Get Save File.", ".", "FC/NES Save Files (*.sav)"},
         {"Can not open FC Dumper."}},
        {"dump, the folder does not exist",
         0,
         0,
         "dumpButton",
         file("missing/out.nes"),
         {"save", "Read ROM to...", ".", "FC/NES Rom (*.nes)"},
         {"The folder of " + file("missing/out.nes") +
              " does not exist. Nothing was sent to the dumper.",
          "<hr>"}},
        {"read RAM, a folder",
         0,
         8192,
         "readRamButton",
         file("folder.sav"),
         {"save", "Read SRAM to...", ".", "FC/NES Save (*.sav)"},
         {file("folder.sav") + " is a folder, not a file. Nothing was sent to the dumper.",
          "<hr>"}},
        // (The save dialog's answers carry the filter's suffix already.)
        {"dump, a FIFO that nothing reads",
         0,
         0,
         "dumpButton",
         file("pipe.nes"),
         {"save", "Read ROM to...", ".", "FC/NES Rom (*.nes)"},
         {"Nothing reads from the FIFO " + file("pipe.nes") +
              ": start the program that reads it first. Nothing was sent to the dumper.",
          "<hr>"}},
        {"write RAM, a FIFO",
         0,
         8192,
         "writeRamButton",
         file("pipe.nes"),
         {"open", "Get Save File.", ".", "FC/NES Save Files (*.sav)"},
         {file("pipe.nes") +
              " is not a regular file, so it cannot be loaded as a save file. Nothing was sent "
              "to the dumper.",
          "<hr>"}},
        {"flash, dialog cancelled",
         0,
         0,
         "flashButton",
         "",
         {"open", "Get ROM File.", ".", "FC/NES ROM Files (*.nes)"},
         {}},
        {"flash, 10-byte image",
         0,
         0,
         "flashButton",
         file("short.nes"),
         {"open", "Get ROM File.", ".", "FC/NES ROM Files (*.nes)"},
         {"ROM file length error."}},
        {"flash, missing file",
         0,
         0,
         "flashButton",
         file("nothing-here.nes"),
         {"open", "Get ROM File.", ".", "FC/NES ROM Files (*.nes)"},
         {"ROM file length error."}},
        {"flash, text file",
         0,
         0,
         "flashButton",
         file("text.nes"),
         {"open", "Get ROM File.", ".", "FC/NES ROM Files (*.nes)"},
         {"ROM File format not suppor."}},
        {"flash, image names a mapper without script",
         0,
         0,
         "flashButton",
         file("noscript.nes"),
         {"open", "Get ROM File.", ".", "FC/NES ROM Files (*.nes)"},
         {"Not exists script file :", noScriptPath, "<hr>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab_->settings()->selectMmcType(c.mapper);
        tab_->settings()->selectRamSize(c.ramSize);
        tab_->setProgress(2, 5);
        answer_ = c.answer;
        dialogs_.clear();
        const int before = entries().size();

        button(c.button)->click();

        EXPECT_EQ(entries().mid(before), c.lines);
        if (c.dialog.isEmpty()) {
            EXPECT_TRUE(dialogs_.isEmpty());
        } else {
            EXPECT_EQ(dialogs_, QList<QStringList>{c.dialog});
        }
        expectIdle();
        EXPECT_EQ(progress()->value(), 2);
        EXPECT_EQ(progress()->maximum(), 5);
    }
}

TEST_F(MainTabTest, FlashTakesTheMapperFromTheImageEvenWhenTheLaunchFails) {
    // Mapper 0xAB: high nibble from byte 7, low nibble from byte 6.
    std::vector<uint8_t> image(16 + 16384, 0);
    image[0] = 'N';
    image[1] = 'E';
    image[2] = 'S';
    image[3] = 0x1A;
    image[4] = 1;
    image[6] = 0xB1;
    image[7] = 0xA0;
    ASSERT_TRUE(shelltest::writeFile(file("ab.nes"), image));
    tab_->settings()->selectMmcType(4);
    answer_ = file("ab.nes");

    button("flashButton")->click();

    EXPECT_EQ(tab_->settings()->getMmcType(), 0xAB);
    EXPECT_EQ(tab_->settings()->findChild<QComboBox*>("mmcTypeList")->currentText(), "171");
    EXPECT_TRUE(newEntries().join('\n').contains(mapperScriptPath(0xAB)) ||
                newEntries().contains("Can not open FC Dumper."));
    expectIdle();
}

// A typed name gets the suffix of the save dialog's filter. Where that names a
// file that exists, which the dialog never asked about replacing, it asks
// again, starting at that name.
TEST(FileChooser, ASaveAnswerGetsTheFiltersSuffix) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(shelltest::writeFile(dir.filePath("taken.nes"), {1, 2, 3}));
    const QString nes = QStringLiteral("FC/NES Rom (*.nes)");
    const struct {
        const char* name;
        FileDialogKind kind;
        QStringList answers;  // of the dialogs in turn
        QString chosen;
        QStringList starts;  // where each dialog started
    } cases[] = {
        {"typed without suffix",
         FileDialogKind::Save,
         {dir.filePath("game")},
         dir.filePath("game.nes"),
         {"."}},
        {"typed with it",
         FileDialogKind::Save,
         {dir.filePath("game.nes")},
         dir.filePath("game.nes"),
         {"."}},
        {"cancelled", FileDialogKind::Save, {""}, "", {"."}},
        {"suffixed name taken, then confirmed",
         FileDialogKind::Save,
         {dir.filePath("taken"), dir.filePath("taken.nes")},
         dir.filePath("taken.nes"),
         {".", dir.filePath("taken.nes")}},
        {"suffixed name taken, then another",
         FileDialogKind::Save,
         {dir.filePath("taken"), dir.filePath("other")},
         dir.filePath("other.nes"),
         {".", dir.filePath("taken.nes")}},
        {"open dialogs take the name as it is",
         FileDialogKind::Open,
         {dir.filePath("taken")},
         dir.filePath("taken"),
         {"."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList answers = c.answers;
        QStringList starts;
        setFileChooser([&](QWidget*, FileDialogKind, const QString&, const QString& directory,
                           const QString&) {
            starts << directory;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        EXPECT_EQ(chooseFile(nullptr, c.kind, "Read ROM to...", ".", nes), c.chosen);
        EXPECT_EQ(starts, c.starts);
    }
    setFileChooser({});
    EXPECT_EQ(shelltest::readFile(dir.filePath("taken.nes")), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace

// The Update tab on a real event loop: the worker's lines arrive in order after
// the tab's own, the run ends with its status line and separator, and the button
// and busy state follow the run.
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include "device/DumperLink.h"
#include "emulator/EmulatedDumper.h"
#include "emulator/EmulatedVolumeLayer.h"
#include "firmware/FirmwarePackage.h"
#include "firmware/FirmwareUpdateTab.h"
#include "firmware/UpdateThread.h"
#include "shell/Console.h"

namespace {

// The console's paragraphs; the separator shows as "<hr>".
QStringList paragraphs(const Console* console) {
    QStringList lines;
    for (QTextBlock b = console->document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            lines << "<hr>";
        } else {
            lines << b.text();
        }
    }
    return lines;
}

// What a console shows after these lines and a closing separator, to compare
// with without depending on how the separator is laid out.
QStringList shownAfter(const QStringList& lines) {
    Console console;
    for (const QString& line : lines) {
        console.appendLine(line);
    }
    console.appendSeparator();
    return paragraphs(&console);
}

}  // namespace

class FirmwareUpdateTabTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        resetDumperProcess();
        platform::setVolumeLayer(&layer_);
    }
    void cleanup() {
        platform::setVolumeLayer(nullptr);
        layer_.detach('E');
    }

    void startsIdle() {
        FirmwareUpdateTab tab;
        auto* button = tab.findChild<QPushButton*>();
        QVERIFY(button);
        QCOMPARE(button->text(), QString("&Update Firmware"));
        QVERIFY(button->isEnabled());
        QVERIFY(!tab.isBusy());
        QCOMPARE(paragraphs(tab.findChild<Console*>()),
                 QStringList{"Press \"Update Firmware\" to update firmware."});
    }

    void noDumperFailsAndReenablesTheButton() {
        FirmwareUpdateTab tab;
        auto* button = tab.findChild<QPushButton*>();
        auto* bar = tab.findChild<QProgressBar*>();
        QSignalSpy busy(&tab, &FirmwareUpdateTab::busyChanged);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        QVERIFY(tab.isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(!tab.isBusy());
        const QStringList expected = {"Press \"Update Firmware\" to update firmware.",
                                      "Starting update firmware , pelase wait...",
                                      builtInFirmwarePackage()
                                          ? "Can not found RA Zavizo."
                                          : "This build carries no firmware package.",
                                      ">Operation failure."};
        QCOMPARE(paragraphs(tab.findChild<Console*>()), shownAfter(expected));
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(bar->value(), 0);
    }

    // print_error reaches the tab just before the worker's thread ends; a click
    // in that gap must still start a new run.
    void relaunchWhileTheLastRunIsEndingStartsANewRun() {
        FirmwareUpdateTab tab;
        auto* button = tab.findChild<QPushButton*>();
        bool holdTheThread = true;
        // Runs on the worker after the tab's own (queued) connection: the thread
        // lingers after its last signal.
        connect(
            tab.worker(), &UpdateThread::error, tab.worker(),
            [&holdTheThread] {
                if (holdTheThread) {
                    holdTheThread = false;
                    QThread::msleep(500);
                }
            },
            Qt::DirectConnection);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
        QVERIFY(tab.worker()->isRunning());

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.isBusy(), 10000);
        QVERIFY(button->isEnabled());
        const QString outcome = builtInFirmwarePackage()
                                    ? "Can not found RA Zavizo."
                                    : "This build carries no firmware package.";
        const QStringList lines = paragraphs(tab.findChild<Console*>());
        QCOMPARE(lines.count("Starting update firmware , pelase wait..."), 2);
        QCOMPARE(lines.count(outcome), 2);
        QCOMPARE(lines.count(">Operation failure."), 2);
    }

    // The tab's texts and the worker's come from their own translation contexts.
    void translatesTheTabAndTheWorker() {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(FC_BIN_DIR "/fc3_jpn.qm")));
        QCoreApplication::installTranslator(&translator);
        const QString starting = FirmwareUpdateTab::tr("Starting update firmware , pelase wait...");
        const QString notFound = QCoreApplication::translate(
            "UpdateThread", builtInFirmwarePackage() ? "Can not found RA Zavizo."
                                                     : "This build carries no firmware package.");
        QVERIFY(starting != "Starting update firmware , pelase wait...");
        QVERIFY(!notFound.startsWith("Can not found"));
        FirmwareUpdateTab tab;
        QTest::mouseClick(tab.findChild<QPushButton*>(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.isBusy(), 10000);
        QCoreApplication::removeTranslator(&translator);
        const QStringList lines = paragraphs(tab.findChild<Console*>());
        QVERIFY(lines.indexOf(starting) >= 0);
        QCOMPARE(lines.indexOf(notFound), lines.indexOf(starting) + 1);
    }

    // The one run on real time: the fixed waits and the worker's thread as shipped.
    void updatesADumperInItsBootloader() {
        if (!builtInFirmwarePackage()) {
            QSKIP("this build carries no firmware package");
        }
        emu::EmulatorOptions options;
        options.firmwareVersion = 300;
        options.bootMode = emu::BootMode::BootloaderV2;
        emu::EmulatedDumper dumper;
        std::string error;
        QVERIFY2(dumper.start(options, &error), error.c_str());
        layer_.attach('E', &dumper);

        FirmwareUpdateTab tab;
        auto* button = tab.findChild<QPushButton*>();
        auto* bar = tab.findChild<QProgressBar*>();
        int highestStep = 0;
        connect(bar, &QProgressBar::valueChanged, [&](int value) {
            if (bar->maximum() == 21) {
                highestStep = qMax(highestStep, value);
            }
        });
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
        QVERIFY(timer.elapsed() >= 3100);
        QCOMPARE(highestStep, 20);
        const QStringList lines = paragraphs(tab.findChild<Console*>());
        const QStringList end = shownAfter({"Update firmware successful.", ">Success!"});
        QCOMPARE(lines.mid(lines.size() - end.size()), end);
        QVERIFY(findDumper('E'));
        QCOMPARE(QString(reinterpret_cast<const char*>(dumperState().deviceIdentity)),
                 QString("NES_PCB02_FW305"));
        layer_.detach('E');
    }

private:
    emu::EmulatedVolumeLayer layer_;
};

QTEST_MAIN(FirmwareUpdateTabTest)
#include "FirmwareUpdateTabTest.moc"

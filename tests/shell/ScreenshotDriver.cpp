// Screenshots of the window against the in-process emulated dumper: every tab
// at start, the FC tab after Info on an identified cartridge, during a dump
// and after it. Run under a display (scripts/screenshots.sh uses Xvfb); the
// translation follows the system language, as in fcdumper.
//
//     fcdumper-screenshots OUTPUT_FOLDER [NAME_PREFIX]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

#include "emulator/ScopedEmulator.h"
#include "operations/FamicomThread.h"
#include "shell/FileChooser.h"
#include "shell/MainTab.h"
#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"
#include "tests/shell/TestCartridges.h"

namespace {

void settle(int ms = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool save(QWidget& window, const QString& path) {
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    QTranslator translator;
    installTranslation(app, translator, QLocale(), QCoreApplication::applicationDirPath());
    if (argc < 2) {
        std::fprintf(stderr, "usage: fcdumper-screenshots OUTPUT_FOLDER [NAME_PREFIX]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(out);
    auto shot = [&](const char* name) { return out + "/" + prefix + name + ".png"; };

    // A generated cartridge that identifies as a database entry.
    QTemporaryDir work;
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 16384;
    spec.chrSize = 8192;
    spec.mirroring = emu::Mirroring::Horizontal;
    spec.forceTailCrc = true;
    spec.tailCrc = 0xA121D339;
    const std::vector<uint8_t> image = shelltest::makeCartridge(spec);
    if (image.empty() || !shelltest::writeFile(work.filePath("cartridge.nes"), image)) {
        std::fprintf(stderr, "cannot make the cartridge\n");
        return 1;
    }
    emu::EmulatorOptions options;
    options.imagePath = work.filePath("cartridge.nes").toStdString();
    options.timing = true;
    emu::ScopedEmulator emulator(options);
    if (!emulator.ok()) {
        std::fprintf(stderr, "%s\n", emulator.error().c_str());
        return 1;
    }
    const QString target = work.filePath("Donkey Kong.nes");
    setFileChooser([&](QWidget*, FileDialogKind, const QString&, const QString&, const QString&) {
        return target;
    });

    bool ok = true;
    TabDialog window;
    window.show();
    settle(500);
    QTabWidget* tabs = window.tabs();
    const char* startNames[] = {"fc-start", "update-start", "about-start"};
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        settle();
        ok = save(window, shot(startNames[i])) && ok;
    }
    tabs->setCurrentIndex(0);
    settle();

    MainTab* tab = window.mainTab();
    tab->findChild<QPushButton*>("infoButton")->click();
    settle();
    ok = save(window, shot("fc-info")) && ok;

    // The main tab's own slot runs first, so the bar already shows the value.
    bool grabbed = false;
    QObject::connect(tab->worker(), &FamicomThread::set_progress, &window, [&](int ile, int max) {
        if (!grabbed && max > 1 && ile < max && ile * 3 >= max) {
            grabbed = true;
            ok = save(window, shot("fc-dump-progress")) && ok;
        }
    });
    tab->findChild<QPushButton*>("dumpButton")->click();
    QElapsedTimer timer;
    timer.start();
    while (tab->isBusy() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    settle();
    if (!grabbed) {
        std::fprintf(stderr, "no progress report to grab\n");
        ok = false;
    }
    ok = save(window, shot("fc-dump-done")) && ok;
    return ok ? 0 : 1;
}

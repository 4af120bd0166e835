// Runs the window the way fcdumper does, starts a slow dump against the
// in-process emulated dumper, closes the window while the dump runs and ends
// through the program's own exit path. Used by ExitTest.
//
//     shell_exit_probe FOLDER GRACE_MS
//
// The dump goes to FOLDER/dump.nes. Prints "running" or "ended" for the
// worker's state when the event loop has returned.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "emulator/ScopedEmulator.h"
#include "operations/FamicomThread.h"
#include "shell/FileChooser.h"
#include "shell/MainTab.h"
#include "shell/ProgramExit.h"
#include "shell/Settings.h"
#include "shell/TabDialog.h"
#include "tests/shell/TestCartridges.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shell_exit_probe FOLDER GRACE_MS\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int graceMs = std::atoi(argv[2]);

    // 768 KiB over an emulated full-speed link: about a second.
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = 512 * 1024;
    spec.chrSize = 256 * 1024;
    const QString cartridge = folder + "/cartridge.nes";
    if (!shelltest::writeFile(cartridge, shelltest::makeCartridge(spec))) {
        return 2;
    }
    emu::EmulatorOptions options;
    options.imagePath = cartridge.toStdString();
    options.timing = true;
    // Deliberately never destroyed: the exit path may leave it running.
    auto* emulator = new emu::ScopedEmulator(options);
    if (!emulator->ok()) {
        std::fprintf(stderr, "%s\n", emulator->error().c_str());
        return 2;
    }
    const QString target = folder + "/dump.nes";
    setFileChooser([&](QWidget*, FileDialogKind, const QString&, const QString&, const QString&) {
        return target;
    });

    int result = 0;
    {
        TabDialog window;
        window.show();
        MainTab* tab = window.mainTab();
        tab->settings()->selectMmcType(4);
        tab->settings()->selectPrgSize(spec.prgSize);
        tab->settings()->selectChrSize(spec.chrSize);
        QTimer::singleShot(0, tab, [tab] { tab->findChild<QPushButton*>("dumpButton")->click(); });
        QTimer::singleShot(200, &window, [&window] { window.close(); });
        result = app.exec();
        std::printf("%s\n", tab->worker()->isRunning() ? "running" : "ended");
        std::fflush(stdout);
        result = finishProgram(window, result, graceMs);
    }
    delete emulator;
    return result;
}

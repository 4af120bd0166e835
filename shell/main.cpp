// fcdumper: the window over the cartridge dumper.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#include "ProgramVersion.h"
#include "shell/ConsoleAnswer.h"
#include "shell/ProgramExit.h"
#include "shell/StartupEnvironment.h"
#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"

namespace {

// --version and --help are answered before the toolkit starts, so that they
// work without a display; every other argument goes to the toolkit.
bool answeredWithoutWindow(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const bool version = std::strcmp(argv[i], "--version") == 0;
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (version || help) {
            answerToConsole();
        }
        if (version) {
            std::printf("fcdumper " FC_VERSION "\n" FC_LICENSE_NOTICE);
            return true;
        }
        if (help) {
            std::printf(
                "usage: fcdumper [Qt options]\n"
                "       fcdumper --help | --version\n\n"
                "Opens the window over the cartridge dumper: tab FC identifies the cartridge,\n"
                "dumps its ROM, reads and writes its save RAM and flashes rewritable\n"
                "cartridges; tab Update updates the dumper's firmware. fcdumper-cli does the\n"
                "same from the command line. See fcdumper(1).\n");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredWithoutWindow(argc, argv)) {
        return 0;
    }
    skipGlIntegrationUnlessChosen();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    // Lets Wayland compositors and task bars match the window to fcdumper.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("fcdumper"));
    QTranslator translator;
    installTranslation(app, translator, QLocale(), QCoreApplication::applicationDirPath());
    // Qt's own dialogs (the file dialogs) in the same language.
    QTranslator qtTranslator;
    installQtTranslation(app, qtTranslator, QLocale(), QCoreApplication::applicationDirPath());

    int result = 0;
    {
        TabDialog window;
        window.show();
        result = finishProgram(window, app.exec());
    }
    return result;
}

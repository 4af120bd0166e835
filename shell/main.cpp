// fcdumper: the window over the cartridge dumper.
#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"

namespace {

// How long a dump or save read that is still running when the window closes
// may take to stop before the program ends without it.
constexpr int kWorkerGraceMs = 2000;

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
    QTranslator translator;
    installTranslation(app, translator, QLocale(), QCoreApplication::applicationDirPath());

    int result = 0;
    {
        TabDialog window;
        window.show();
        result = app.exec();
        if (!window.settleWorkers(kWorkerGraceMs)) {
            // A worker still runs: leave without destructors pulling the
            // process-wide state from under it.
            std::fflush(nullptr);
            std::quick_exit(result);
        }
    }
    return result;
}

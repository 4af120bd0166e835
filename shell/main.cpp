// fcdumper: the window over the cartridge dumper.
#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include "shell/ProgramExit.h"
#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("fusion"));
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

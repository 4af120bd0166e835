// Which translation the program loads: the system language picks one of the
// three files beside the executable, and the same language picks Qt's own
// translation of its dialogs (file dialogs, their buttons and questions).
// QtCore only.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

// The file name for a language, with its leading slash: Japanese "/fc3_jpn.qm",
// Chinese of any script or country "/fc3_chs.qm", anything else "/fc3_en.qm".
QString translationFileFor(QLocale::Language language);

// Loads the chosen file from `appDir` into `translator` and installs it in `app`.
// A missing file installs nothing (the texts stay English) and returns false; a
// file that exists is installed even when it does not load.
bool installTranslation(QCoreApplication& app, QTranslator& translator, const QLocale& locale,
                        const QString& appDir);

// Qt's translation file of its own texts for the language the program's
// translation is chosen for: "qtbase_ja.qm", "qtbase_zh_CN.qm" (the program's
// Chinese is Simplified Chinese), or empty for English.
QString qtTranslationFileFor(QLocale::Language language);

// Loads Qt's translation for the locale's language into `translator` and
// installs it: from `appDir` where one lies there (a packaged program), else
// from Qt's own translations folder. False, with nothing installed, for
// English or when no file loads.
bool installQtTranslation(QCoreApplication& app, QTranslator& translator, const QLocale& locale,
                          const QString& appDir);

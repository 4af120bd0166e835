// Which translation the program loads: the system language picks one of the
// three files beside the executable. QtCore only.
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

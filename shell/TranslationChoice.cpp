#include "shell/TranslationChoice.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

QString translationFileFor(QLocale::Language language) {
    if (language == QLocale::Japanese) {
        return QStringLiteral("/fc3_jpn.qm");
    }
    if (language == QLocale::Chinese) {
        return QStringLiteral("/fc3_chs.qm");
    }
    return QStringLiteral("/fc3_en.qm");
}

bool installTranslation(QCoreApplication& app, QTranslator& translator, const QLocale& locale,
                        const QString& appDir) {
    const QString path = appDir + translationFileFor(locale.language());
    if (!QFile::exists(path)) {
        return false;
    }
    // An unloadable file leaves the translator empty, which shows the source texts.
    (void)translator.load(path);
    app.installTranslator(&translator);
    return true;
}

QString qtTranslationFileFor(QLocale::Language language) {
    if (language == QLocale::Japanese) {
        return QStringLiteral("qtbase_ja.qm");
    }
    if (language == QLocale::Chinese) {
        return QStringLiteral("qtbase_zh_CN.qm");
    }
    return QString();
}

bool installQtTranslation(QCoreApplication& app, QTranslator& translator, const QLocale& locale,
                          const QString& appDir) {
    const QString file = qtTranslationFileFor(locale.language());
    if (file.isEmpty()) {
        return false;
    }
    for (const QString& dir : {appDir, QLibraryInfo::location(QLibraryInfo::TranslationsPath)}) {
        if (translator.load(dir + QLatin1Char('/') + file)) {
            app.installTranslator(&translator);
            return true;
        }
    }
    return false;
}

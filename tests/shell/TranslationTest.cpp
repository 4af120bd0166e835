// The translation that the system language selects, and the three
// translation catalogues themselves.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "firmware/FirmwareUpdateTab.h"
#include "operations/Operation.h"
#include "shell/Console.h"
#include "shell/MainTab.h"
#include "shell/Settings.h"
#include "shell/TabAbout.h"
#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

QString binDir() {
    return QStringLiteral(FC_BIN_DIR);
}

// Installs the translation for a locale, as the program does at start, and
// takes it away again at the end of the test.
class InstalledTranslation {
public:
    InstalledTranslation(const QLocale& locale, const QString& dir) {
        installed_ = installTranslation(*QCoreApplication::instance(), translator_, locale, dir);
    }
    ~InstalledTranslation() { QCoreApplication::removeTranslator(&translator_); }
    bool installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};

QString dumpLabel() {
    return QCoreApplication::translate("MainTab", "Dump");
}

TEST(Translation, FileFollowsTheLanguageOnly) {
    const struct {
        QLocale locale;
        const char* file;
    } cases[] = {
        {QLocale(QLocale::Japanese, QLocale::Japan), "/fc3_jpn.qm"},
        {QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
         "/fc3_chs.qm"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
         "/fc3_chs.qm"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::HongKong),
         "/fc3_chs.qm"},
        {QLocale(QLocale::German, QLocale::Germany), "/fc3_en.qm"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "/fc3_en.qm"},
        {QLocale::c(), "/fc3_en.qm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translationFileFor(c.locale.language()), c.file) << c.locale.name().toStdString();
    }
}

TEST(Translation, LoadsTheChosenFileFromTheProgramFolder) {
    // All three files lie in the folder: each language still gets its own.
    ASSERT_TRUE(QFile::exists(binDir() + "/fc3_jpn.qm"));
    ASSERT_TRUE(QFile::exists(binDir() + "/fc3_chs.qm"));
    ASSERT_TRUE(QFile::exists(binDir() + "/fc3_en.qm"));
    const struct {
        QLocale locale;
        const char* dump;
    } cases[] = {
        {QLocale(QLocale::Japanese, QLocale::Japan), "ダンプ"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "读取"},
        {QLocale(QLocale::German, QLocale::Germany), "Dump"},
    };
    // Started from elsewhere: the files are found beside the program.
    const QString previous = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        InstalledTranslation translation(c.locale, QCoreApplication::applicationDirPath());
        EXPECT_TRUE(translation.installed());
        EXPECT_EQ(dumpLabel(), QString::fromUtf8(c.dump));
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(dumpLabel(), "Dump");
}

TEST(Translation, MissingFileKeepsEnglish) {
    // Only the Japanese and Chinese files: a German system shows the source texts.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(binDir() + "/fc3_jpn.qm", dir.filePath("fc3_jpn.qm")));
    ASSERT_TRUE(QFile::copy(binDir() + "/fc3_chs.qm", dir.filePath("fc3_chs.qm")));
    InstalledTranslation translation(QLocale(QLocale::German, QLocale::Germany), dir.path());
    EXPECT_FALSE(translation.installed());
    EXPECT_EQ(dumpLabel(), "Dump");

    // A file that exists but is no translation changes nothing either.
    QFile broken(dir.filePath("fc3_en.qm"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a translation");
    broken.close();
    InstalledTranslation brokenTranslation(QLocale(QLocale::English), dir.path());
    EXPECT_TRUE(brokenTranslation.installed());
    EXPECT_EQ(dumpLabel(), "Dump");
}

TEST(Translation, JapaneseReachesEveryPageText) {
    InstalledTranslation translation(QLocale(QLocale::Japanese, QLocale::Japan), binDir());
    ASSERT_TRUE(translation.installed());
    TabDialog window;
    EXPECT_TRUE(window.windowTitle().startsWith(QString::fromUtf8("RA Zavizo 3.0 ビルド - ")));
    EXPECT_NE(window.tabs()->tabText(2), "About");
    EXPECT_EQ(window.tabs()->tabText(0), "FC");  // the same word in Japanese

    // Every label and button of the FC page is translated (the option lists
    // are data and stay as they are).
    const QRegularExpression japanese("[^\\x{0}-\\x{7f}]");
    for (QPushButton* button : window.mainTab()->findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->text().contains(japanese)) << button->text().toStdString();
        EXPECT_TRUE(button->toolTip().isEmpty() || button->toolTip().contains(japanese));
    }
    for (QLabel* label : window.mainTab()->settings()->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->text().contains(japanese)) << label->text().toStdString();
    }
    EXPECT_TRUE(window.mainTab()->settings()->title().contains(japanese));
    const QStringList console = shelltest::consoleEntries(window.mainTab()->console());
    EXPECT_EQ(console.front(),
              QString::fromUtf8("Orvek Driver Series for FC/NES 3.0 を起動しました。"));
    TabAbout* about = window.findChild<TabAbout*>();
    ASSERT_NE(about, nullptr);
    const auto labels = about->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 6);
    EXPECT_TRUE(labels[0]->text().contains(QStringLiteral("* Qt ") + qVersion()));
    EXPECT_EQ(labels[1]->text(), QString::fromUtf8("FC カートリッジダンパー"));
    EXPECT_TRUE(labels[5]->text().startsWith(QString::fromUtf8("このプログラム")));
}

// The catalogues: (context, source) -> translation, and whether it is finished.
struct Entry {
    QString translation;
    bool finished = false;
};
using Catalogue = std::map<std::pair<QString, QString>, Entry>;

Catalogue readCatalogue(const QString& path) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            Entry entry;
            entry.finished = xml.attributes().value("type").isEmpty();
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            catalogue[{context, source}] = entry;
        }
    }
    return catalogue;
}

// Qt's own texts (the file dialogs the operations open) follow the chosen
// language, from Qt's translations when none lie beside the program.
TEST(Translation, QtDialogsFollowTheLanguage) {
    QTemporaryDir emptyProgramDir;
    ASSERT_TRUE(emptyProgramDir.isValid());
    const char* const qtTexts[][2] = {
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
        {"QPlatformTheme", "Save"}};
    const struct {
        QLocale locale;
        const char* file;
    } cases[] = {
        {QLocale(QLocale::Japanese, QLocale::Japan), "qtbase_ja.qm"},
        {QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
         "qtbase_zh_CN.qm"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
         "qtbase_zh_CN.qm"},
        {QLocale(QLocale::German, QLocale::Germany), ""},
        {QLocale(QLocale::English, QLocale::UnitedStates), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(qtTranslationFileFor(c.locale.language()), QString(c.file));
        QTranslator translator;
        const bool installed = installQtTranslation(*QCoreApplication::instance(), translator,
                                                    c.locale, emptyProgramDir.path());
        EXPECT_EQ(installed, c.file[0] != 0);
        for (const auto& text : qtTexts) {
            const QString shown = QCoreApplication::translate(text[0], text[1]);
            if (installed) {
                EXPECT_NE(shown, QString(text[1])) << text[1];
            } else {
                EXPECT_EQ(shown, QString(text[1])) << text[1];
            }
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(Translation, CataloguesAreCompleteAndAgree) {
    const QString dir = QStringLiteral(FC_TEST_DATA_DIR) + "/../translations/";
    const Catalogue english = readCatalogue(dir + "fc3_en.ts");
    ASSERT_FALSE(english.empty());
    QSet<QString> contexts;
    for (const auto& [key, entry] : english) {
        contexts.insert(key.first);
        EXPECT_TRUE(entry.finished);
        EXPECT_EQ(entry.translation, key.second) << key.first.toStdString();
    }
    for (const char* context : {"TabDialog", "MainTab", "Settings", "TabAbout", "FirmwareUpdateTab",
                                "FamicomThread", "UpdateThread", "QObject"}) {
        EXPECT_TRUE(contexts.contains(context)) << context;
    }
    EXPECT_EQ(english.count({"MainTab", "Dump"}), 1u);
    EXPECT_EQ(english.count({"UpdateThread", "Can not found RA Zavizo."}), 1u);

    for (const char* name : {"fc3_jpn.ts", "fc3_chs.ts"}) {
        SCOPED_TRACE(name);
        const Catalogue translated = readCatalogue(dir + name);
        EXPECT_EQ(translated.size(), english.size());
        for (const auto& [key, entry] : translated) {
            const std::string where = (key.first + " / " + key.second).toStdString();
            EXPECT_EQ(english.count(key), 1u) << where;
            EXPECT_TRUE(entry.finished) << where;
            EXPECT_FALSE(entry.translation.isEmpty()) << where;
            // Arguments and line structure survive translation.
            for (const char* marker : {"%1", "%2", "%3"}) {
                EXPECT_EQ(entry.translation.count(marker), key.second.count(marker)) << where;
            }
        }
        // Path fragments, not words.
        EXPECT_EQ(translated.at({"MainTab", "/mapper/"}).translation, "/mapper/");
        EXPECT_EQ(translated.at({"MainTab", ".nut"}).translation, ".nut");
    }
}

// The operations' texts live in their table rows, away from any tr() call:
// each must still be in the catalogue under the context it is looked up in.
TEST(Translation, EveryOperationTextIsInTheCatalogue) {
    const QString dir = QStringLiteral(FC_TEST_DATA_DIR) + "/../translations/";
    const Catalogue english = readCatalogue(dir + "fc3_en.ts");
    ASSERT_FALSE(english.empty());
    size_t count = 0;
    const OperationRow* rows = operationRows(&count);
    for (size_t r = 0; r < count; ++r) {
        const OperationRow& row = rows[r];
        for (const char* text : {row.button, row.caption, row.filter, row.announcement}) {
            EXPECT_EQ(english.count({"MainTab", text}), 1u) << text;
        }
        for (size_t i = 0; i < row.stepCount; ++i) {
            for (const char* text : {row.steps[i].before, row.steps[i].after}) {
                EXPECT_EQ(english.count({"QObject", text}), 1u) << text;
            }
        }
    }
}

}  // namespace

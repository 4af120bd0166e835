// What a screen reader and a keyboard user get from the window, read through
// the toolkit's accessibility interfaces: every control named or labelled, the
// settings labels tied to their lists, the Tab order, the access keys and a
// focus that shows on the console.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>

#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/EmulatedVolumeLayer.h"
#include "firmware/FirmwareUpdateTab.h"
#include "shell/Console.h"
#include "shell/FileChooser.h"
#include "shell/MainTab.h"
#include "shell/Mnemonic.h"
#include "shell/Settings.h"
#include "shell/TabDialog.h"
#include "shell/TranslationChoice.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString accessibleText(QObject* object, QAccessible::Text text) {
    QAccessibleInterface* iface = accessible(object);
    return iface ? iface->text(text) : QString();
}

// The names of the labels a screen reader announces a control with.
QStringList labelsOf(QWidget* widget) {
    QStringList names;
    if (QAccessibleInterface* iface = accessible(widget)) {
        for (const auto& relation : iface->relations(QAccessible::Label)) {
            names << relation.first->text(QAccessible::Name);
        }
    }
    return names;
}

// A widget as the tests name it: its object name, else its accessible name.
QString describe(QWidget* widget) {
    if (!widget) {
        return QStringLiteral("(none)");
    }
    return widget->objectName().isEmpty() ? accessibleText(widget, QAccessible::Name)
                                          : widget->objectName();
}

// What a screen reader says for the controls in one language: the translation
// with the access key the window adds, its '&' left out as the toolkit does.
struct Language {
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    const char* lists[5];  // the labels of the five settings lists
    const char* settings;  // the group around them
    const char* log;
    const char* progress;
    const char* update;  // the Update tab's button
    const char* info;
    const char* readRam;
    const char* cancel;
    const char* oldAdapter;
    const char* nes2Header;
    const char* sizesFromCartridge;
};

const Language kLanguages[] = {
    {"English",
     QLocale::English,
     QLocale::UnitedStates,
     {"MMC TYPE:", "MIR TYPE:", "PRG SIZE:", "CHR SIZE:", "RAM SIZE:"},
     "Settings",
     "Log",
     "Progress",
     "Update Firmware",
     "Info",
     "Read RAM",
     "Cancel",
     "Enable old NES adapter support",
     "NES 2.0 header",
     "Sizes from the cartridge"},
    // Japanese and Chinese write an access key as "(X)" after the word, before
    // a trailing colon; the translations carry none, the window adds them.
    {"Japanese",
     QLocale::Japanese,
     QLocale::Japan,
     {"マッパー(M):", "ミラーリング(T):", "PRGサイズ(P):", "CHRサイズ(H):", "RAMサイズ(A):"},
     "設定",
     "ログ",
     "進行状況",
     "ファームウェア更新(U)",
     "情報(I)",
     "RAM読込(R)",
     "キャンセル(C)",
     "旧型NESアダプターを使用する(E)",
     "NES 2.0 ヘッダー(N)",
     "カートリッジからサイズを取得(S)"},
    {"Chinese",
     QLocale::Chinese,
     QLocale::China,
     {"Mapper 类型(M)：", "镜像类型(T)：", "PRG 大小(P)：", "CHR 大小(H)：", "RAM 大小(A)："},
     "设置",
     "日志",
     "进度",
     "更新固件(U)",
     "信息(I)",
     "读取存档(R)",
     "取消(C)",
     "启用旧版 NES 转接器支持(E)",
     "NES 2.0 文件头(N)",
     "从卡带获取容量(S)"},
};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The window in one language (English without a parameter), against no dumper.
class WindowFixture : public ::testing::Test {
protected:
    void open(const Language& language) {
        resetDumperProcess();
        platform::setVolumeLayer(&noDumper_);
        setFileChooser([](QWidget*, FileDialogKind, const QString&, const QString&,
                          const QString&) { return QString(); });
        ASSERT_TRUE(installTranslation(*QCoreApplication::instance(), translator_,
                                       QLocale(language.language, language.country),
                                       QStringLiteral(FC_BIN_DIR)));
        window_ = std::make_unique<TabDialog>();
    }
    void TearDown() override {
        window_.reset();
        QCoreApplication::removeTranslator(&translator_);
        setFileChooser({});
        platform::setVolumeLayer(nullptr);
        resetDumperProcess();
    }

    MainTab* tab() { return window_->mainTab(); }
    template <typename T>
    T* child(const char* name) {
        return window_->findChild<T*>(name);
    }
    bool showActive() {
        window_->show();
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_.get());
    }
    // The widgets Tab reaches from `start` on, until it comes back there.
    QStringList tabChain(QWidget* start) {
        start->setFocus(Qt::TabFocusReason);
        QStringList chain;
        for (int i = 0; i < 40; ++i) {
            QWidget* focus = QApplication::focusWidget();
            chain << describe(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
            if (QApplication::focusWidget() == start) {
                break;
            }
        }
        return chain;
    }

    emu::EmulatedVolumeLayer noDumper_;
    QTranslator translator_;
    std::unique_ptr<TabDialog> window_;
};

class AccessibilityTest : public WindowFixture, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(AccessibilityTest, EachSettingsListIsLabelledByItsLabel) {
    const Language& l = GetParam();
    const struct {
        const char* list;
        const char* value;  // data, the same in every language
    } cases[] = {
        {"mmcTypeList", "0"},    {"mirTypeList", "AUTO"}, {"prgSizeList", "16 K"},
        {"chrSizeList", "NONE"}, {"ramSizeList", "NONE"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.list);
        auto* list = child<QComboBox>(c.list);
        ASSERT_NE(list, nullptr);
        // Its label, then the group around it.
        EXPECT_EQ(labelsOf(list), (QStringList{text(l.lists[i]), text(l.settings)}));
        EXPECT_EQ(accessibleText(list, QAccessible::Value), c.value);
        // And the other way round: the label says what it labels.
        QLabel* label = nullptr;
        for (QLabel* candidate : tab()->settings()->findChildren<QLabel*>()) {
            if (candidate->buddy() == list) {
                label = candidate;
            }
        }
        ASSERT_NE(label, nullptr);
        const auto labelled = accessible(label)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.front().first->object(), list);
    }
}

TEST_P(AccessibilityTest, EveryControlOfTheWindowHasAName) {
    const Language& l = GetParam();
    const struct {
        QWidget* widget;
        const char* name;
    } named[] = {
        {tab()->console(), l.log},
        {child<QProgressBar>("progressBar"), l.progress},
        {window_->updateTab()->findChild<Console*>(), l.log},
        {window_->updateTab()->findChild<QProgressBar*>(), l.progress},
        {window_->updateTab()->findChild<QPushButton*>(), l.update},
        {child<QPushButton>("infoButton"), l.info},
        {child<QPushButton>("readRamButton"), l.readRam},
        {child<QPushButton>("cancelButton"), l.cancel},
        {child<QCheckBox>("oldAdapterBox"), l.oldAdapter},
        {child<QCheckBox>("nes2HeaderBox"), l.nes2Header},
        {child<QCheckBox>("sizesFromCartridgeBox"), l.sizesFromCartridge},
    };
    for (const auto& n : named) {
        ASSERT_NE(n.widget, nullptr) << n.name;
        EXPECT_EQ(accessibleText(n.widget, QAccessible::Name), text(n.name));
    }
    // Whatever else the window holds that the keyboard reaches or that reports
    // a state is named, or labelled by a label; the tab bar by its tabs.
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        const bool control = (widget->focusPolicy() & Qt::TabFocus) ||
                             qobject_cast<QProgressBar*>(widget) != nullptr;
        if (!control || widget->focusProxy()) {
            continue;
        }
        if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < bar->count(); ++i) {
                EXPECT_FALSE(bar->tabText(i).isEmpty()) << "tab " << i;
            }
            continue;
        }
        EXPECT_TRUE(!accessibleText(widget, QAccessible::Name).isEmpty() ||
                    !labelsOf(widget).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

TEST_P(AccessibilityTest, TabGoesThroughSettingsButtonsCancelAndTheConsole) {
    const QString log = text(GetParam().log);
    ASSERT_TRUE(showActive());
    const QStringList settings = {"mmcTypeList",   "mirTypeList",          "prgSizeList",
                                  "chrSizeList",   "ramSizeList",          "oldAdapterBox",
                                  "nes2HeaderBox", "sizesFromCartridgeBox"};
    const QStringList operations = {"infoButton", "dumpButton", "readRamButton", "flashButton",
                                    "writeRamButton"};
    // Idle: Cancel is disabled and left out. From the console Tab goes on to
    // the tab bar, and from there back into the page.
    QStringList chain = tabChain(child<QComboBox>("mmcTypeList"));
    const QStringList idle = settings + operations + QStringList{log};
    EXPECT_EQ(chain.mid(0, idle.size()), idle);

    // Busy: the operation buttons are disabled, Cancel comes before the console.
    tab()->setEnabledButtons(false);
    chain = tabChain(child<QComboBox>("mmcTypeList"));
    const QStringList busy = settings + QStringList{"cancelButton", log};
    EXPECT_EQ(chain.mid(0, busy.size()), busy);
    tab()->setEnabledButtons(true);

    // The Update tab: its button, then its console.
    auto* tabs = window_->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(window_->updateTab());
    chain = tabChain(window_->updateTab()->findChild<QPushButton*>());
    EXPECT_EQ(chain.mid(0, 2), (QStringList{text(GetParam().update), log}));
}

TEST_P(AccessibilityTest, AccessKeysReachEveryControl) {
    ASSERT_TRUE(showActive());
    const struct {
        Qt::Key key;
        const char* focused;  // the list the key moves to
    } lists[] = {
        {Qt::Key_M, "mmcTypeList"}, {Qt::Key_T, "mirTypeList"}, {Qt::Key_P, "prgSizeList"},
        {Qt::Key_H, "chrSizeList"}, {Qt::Key_A, "ramSizeList"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.focused);
        child<QPushButton>("infoButton")->setFocus();
        QTest::keyClick(window_.get(), l.key, Qt::AltModifier);
        EXPECT_EQ(describe(QApplication::focusWidget()), l.focused);
    }

    const struct {
        Qt::Key key;
        const char* clicked;
        bool busy;  // Cancel takes its key only while an operation runs
    } buttons[] = {
        {Qt::Key_I, "infoButton", false},     {Qt::Key_D, "dumpButton", false},
        {Qt::Key_R, "readRamButton", false},  {Qt::Key_F, "flashButton", false},
        {Qt::Key_W, "writeRamButton", false}, {Qt::Key_E, "oldAdapterBox", false},
        {Qt::Key_N, "nes2HeaderBox", false},  {Qt::Key_S, "sizesFromCartridgeBox", false},
        {Qt::Key_C, "cancelButton", true},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.clicked);
        auto* button = child<QAbstractButton>(b.clicked);
        ASSERT_NE(button, nullptr);
        tab()->setEnabledButtons(!b.busy);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QTest::keyClick(window_.get(), b.key, Qt::AltModifier);
        EXPECT_TRUE(shelltest::waitUntil([&clicks] { return clicks.count() == 1; }, 2000));
    }
    tab()->setEnabledButtons(true);
    EXPECT_TRUE(tab()->settings()->getCheckType());
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

class ConsoleFocusTest : public WindowFixture {
protected:
    void SetUp() override { open(kLanguages[0]); }
};

TEST_F(ConsoleFocusTest, TheConsoleShowsItsFocus) {
    ASSERT_TRUE(showActive());
    Console* console = tab()->console();
    const QColor ring = console->palette().color(QPalette::Text);
    auto corner = [console] { return QColor(console->viewport()->grab().toImage().pixel(0, 0)); };
    auto* writeRam = child<QPushButton>("writeRamButton");
    writeRam->setFocus(Qt::TabFocusReason);
    EXPECT_NE(corner(), ring);
    QTest::keyClick(writeRam, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), console);
    EXPECT_EQ(corner(), ring);
    // The keyboard moves through the text, as a screen reader follows it.
    EXPECT_TRUE(console->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_TRUE(console->isReadOnly());
}

TEST(Mnemonic, MarksTheKeyTheWayEachScriptWritesIt) {
    const struct {
        const char* text;
        char key;
        const char* marked;
    } cases[] = {
        {"Info", 'I', "&Info"},
        {"CHR SIZE:", 'H', "C&HR SIZE:"},
        {"Enable old NES adapter support", 'E', "&Enable old NES adapter support"},
        {"Write RAM", 'w', "&Write RAM"},
        // A Latin text without the letter.
        {"Abbrechen", 'C', "Abbre&chen"},
        {"Annuler", 'C', "Annuler(&C)"},
        // Japanese and Chinese: in parentheses, before a trailing colon.
        {"情報", 'I', "情報(&I)"},
        {"マッパー:", 'M', "マッパー(&M):"},
        {"Mapper 类型：", 'M', "Mapper 类型(&M)："},
        {"RAMサイズ:", 'A', "RAMサイズ(&A):"},
        {"保存...", 'S', "保存(&S)..."},
        // An '&' of the text itself stays one.
        {"R&D", 'D', "R&&&D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withMnemonic(QString::fromUtf8(c.text), QChar(c.key)),
                  QString::fromUtf8(c.marked))
            << c.text;
    }
}

}  // namespace

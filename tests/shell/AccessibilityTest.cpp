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
#include <QTabWidget>
#include <QTranslator>

#include <memory>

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

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDumperState();
        resetDeviceOps();
        platform::setVolumeLayer(&noDumper_);
        setFileChooser([](QWidget*, FileDialogKind, const QString&, const QString&,
                          const QString&) { return QString(); });
        window_ = std::make_unique<TabDialog>();
    }
    void TearDown() override {
        window_.reset();
        setFileChooser({});
        platform::setVolumeLayer(nullptr);
        resetDumperState();
        resetDeviceOps();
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
    std::unique_ptr<TabDialog> window_;
};

TEST_F(AccessibilityTest, EachSettingsListIsLabelledByItsLabel) {
    const struct {
        const char* list;
        const char* label;
        const char* value;
    } cases[] = {
        {"mmcTypeList", "MMC TYPE:", "0"},    {"mirTypeList", "MIR TYPE:", "AUTO"},
        {"prgSizeList", "PRG SIZE:", "16 K"}, {"chrSizeList", "CHR SIZE:", "NONE"},
        {"ramSizeList", "RAM SIZE:", "NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        auto* list = child<QComboBox>(c.list);
        ASSERT_NE(list, nullptr);
        // Its label, then the group around it.
        EXPECT_EQ(labelsOf(list), (QStringList{c.label, "Settings"}));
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

TEST_F(AccessibilityTest, EveryControlOfBothWorkingTabsHasAName) {
    const struct {
        QWidget* widget;
        const char* name;
    } named[] = {
        {tab()->console(), "Log"},
        {child<QProgressBar>("progressBar"), "Progress"},
        {window_->updateTab()->findChild<Console*>(), "Log"},
        {window_->updateTab()->findChild<QProgressBar*>(), "Progress"},
        {window_->updateTab()->findChild<QPushButton*>(), "Update Firmware"},
        {child<QPushButton>("infoButton"), "Info"},
        {child<QPushButton>("cancelButton"), "Cancel"},
        {child<QCheckBox>("oldAdapterBox"), "Enable old NES adapter support"},
        {child<QCheckBox>("nes2HeaderBox"), "NES 2.0 header"},
        {child<QCheckBox>("sizesFromCartridgeBox"), "Sizes from the cartridge"},
    };
    for (const auto& n : named) {
        ASSERT_NE(n.widget, nullptr) << n.name;
        EXPECT_EQ(accessibleText(n.widget, QAccessible::Name), n.name);
    }
    // Whatever else a page holds that the keyboard reaches or that reports a
    // state is named, or labelled by a label.
    for (QWidget* page : QList<QWidget*>{tab(), window_->updateTab()}) {
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            const bool control = (widget->focusPolicy() & Qt::TabFocus) ||
                                 qobject_cast<QProgressBar*>(widget) != nullptr;
            if (!control || !widget->isVisibleTo(page) || widget->focusProxy()) {
                continue;
            }
            EXPECT_TRUE(!accessibleText(widget, QAccessible::Name).isEmpty() ||
                        !labelsOf(widget).isEmpty())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
    }
}

TEST_F(AccessibilityTest, TabGoesThroughSettingsButtonsCancelAndTheConsole) {
    ASSERT_TRUE(showActive());
    const QStringList settings = {"mmcTypeList",   "mirTypeList",          "prgSizeList",
                                  "chrSizeList",   "ramSizeList",          "oldAdapterBox",
                                  "nes2HeaderBox", "sizesFromCartridgeBox"};
    const QStringList operations = {"infoButton", "dumpButton", "readRamButton", "flashButton",
                                    "writeRamButton"};
    // Idle: Cancel is disabled and left out. From the console Tab goes on to
    // the tab bar, and from there back into the page.
    QStringList chain = tabChain(child<QComboBox>("mmcTypeList"));
    const QStringList idle = settings + operations + QStringList{"Log"};
    EXPECT_EQ(chain.mid(0, idle.size()), idle);

    // Busy: the operation buttons are disabled, Cancel comes before the console.
    tab()->setEnabledButtons(false);
    chain = tabChain(child<QComboBox>("mmcTypeList"));
    const QStringList busy = settings + QStringList{"cancelButton", "Log"};
    EXPECT_EQ(chain.mid(0, busy.size()), busy);
    tab()->setEnabledButtons(true);
}

TEST_F(AccessibilityTest, TheConsoleShowsItsFocus) {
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

TEST_F(AccessibilityTest, AccessKeysReachEveryControl) {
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

// Japanese and Chinese write an access key as "(&X)" after the word; the
// translations carry none, the window adds them.
TEST_F(AccessibilityTest, TranslatedLabelsGetTheirKeysInParentheses) {
    QTranslator translator;
    ASSERT_TRUE(installTranslation(*QCoreApplication::instance(), translator,
                                   QLocale(QLocale::Japanese, QLocale::Japan),
                                   QStringLiteral(FC_BIN_DIR)));
    TabDialog window;
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(window.findChild<QPushButton*>("infoButton")->text(), QString::fromUtf8("情報(&I)"));
    EXPECT_EQ(window.findChild<QPushButton*>("readRamButton")->text(),
              QString::fromUtf8("RAM読込(&R)"));
    EXPECT_EQ(labelsOf(window.findChild<QComboBox*>("mmcTypeList")).value(0),
              QString::fromUtf8("マッパー(M):"));
    EXPECT_EQ(accessibleText(window.mainTab()->console(), QAccessible::Name),
              QString::fromUtf8("ログ"));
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

// The main window, its About page and the build date in its title.
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "ProgramVersion.h"
#include "firmware/FirmwareUpdateTab.h"
#include "shell/BuildDate.h"
#include "shell/MainTab.h"
#include "shell/TabAbout.h"
#include "shell/TabDialog.h"
#include "tests/shell/ShellTestSupport.h"

TEST(TabAbout, OneGroupWithSixLabelsInOrder) {
    TabAbout about;
    const auto groups = about.findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 1);
    QGroupBox* group = groups.front();
    EXPECT_EQ(group->title(), "Orvek Cartridge Driver/Dumper");

    QLayout* layout = group->layout();
    ASSERT_EQ(layout->count(), 6);
    QStringList texts;
    for (int i = 0; i < layout->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(layout->itemAt(i)->widget());
        ASSERT_NE(label, nullptr);
        texts << label->text();
    }
    EXPECT_TRUE(texts[0].startsWith("* Squirrel 3.1 stable"));
    // The version the program runs on, not a fixed one.
    EXPECT_TRUE(texts[0].contains(QStringLiteral("* Qt ") + qVersion())) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "FC Cartridge Dumper");
    EXPECT_EQ(texts[2].count('\n'), 1);
    EXPECT_TRUE(texts[2].startsWith("Orvek Driver Series for FC/NES " FC_VERSION "\n"))
        << texts[2].toStdString();
    EXPECT_TRUE(texts[3].startsWith("Web site: <a href=\""));
    EXPECT_TRUE(texts[4].startsWith("Email: <a href=\"mailto:"));
    EXPECT_EQ(texts[5],
              "This program and device, called set, enables to:\n"
              "- make game backups from owned cartridges and play them on PC,\n"
              "- transfer game saves between cartridge and PC,\n"
              "- test written by yourself games directly on console \n"
              "  (rewritable cartridge required).\n");

    for (int i : {3, 4}) {
        auto* link = qobject_cast<QLabel*>(layout->itemAt(i)->widget());
        EXPECT_TRUE(link->openExternalLinks());
        EXPECT_EQ(link->textFormat(), Qt::AutoText);
    }
}

TEST(BuildDate, SingleDigitDaysLoseTheirPadding) {
    EXPECT_EQ(normalisedBuildDate("Aug 25 2020"), "Aug 25 2020");
    EXPECT_EQ(normalisedBuildDate("Aug  5 2020"), "Aug 5 2020");
    const QString date = buildDate();
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [1-9][0-9]? [0-9]{4}$").match(date).hasMatch())
        << date.toStdString();
}

TEST(TabDialog, TitleAndTabsInOrder) {
    TabDialog window;
    EXPECT_EQ(window.windowTitle(), "RA Zavizo 3.0 build - " + buildDate());
    // The title's version is fixed text (translated as a whole): a new project
    // version has to change it and its translations too.
    EXPECT_TRUE(window.windowTitle().startsWith("RA Zavizo " FC_VERSION " build - "));
    QTabWidget* tabs = window.tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "FC");
    EXPECT_EQ(tabs->tabText(1), "Update");
    EXPECT_EQ(tabs->tabText(2), "About");
    EXPECT_EQ(tabs->widget(0), window.mainTab());
    EXPECT_EQ(tabs->widget(1), window.updateTab());
    EXPECT_NE(qobject_cast<TabAbout*>(tabs->widget(2)), nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

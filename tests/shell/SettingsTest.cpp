// The settings panel: its option tables, the operator's choices through the
// lists and the selection by value used by Info and FLASH.
#include <QCheckBox>
#include <QComboBox>
#include <QSet>

#include <cstring>

#include <gtest/gtest.h>

#include "shell/Settings.h"
#include "shell/SettingsOptions.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

template <typename Table>
void expectWellFormed(const Table& table, const char* name) {
    QSet<int> values;
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(std::string(name) + " entry " + std::to_string(i));
        EXPECT_EQ(table[i].index, static_cast<int>(i));
        EXPECT_LE(std::strlen(table[i].label), 15u);
        // Selection by value takes the first match; a duplicate would be unreachable.
        EXPECT_FALSE(values.contains(table[i].value));
        values.insert(table[i].value);
    }
}

struct Panel {
    Settings settings;
    QComboBox* mmc = settings.findChild<QComboBox*>("mmcTypeList");
    QComboBox* mir = settings.findChild<QComboBox*>("mirTypeList");
    QComboBox* prg = settings.findChild<QComboBox*>("prgSizeList");
    QComboBox* chr = settings.findChild<QComboBox*>("chrSizeList");
    QComboBox* ram = settings.findChild<QComboBox*>("ramSizeList");
    QCheckBox* oldAdapter = settings.findChild<QCheckBox*>("oldAdapterBox");
};

}  // namespace

TEST(SettingsOptions, TablesAreWellFormed) {
    expectWellFormed(prgSizeOptions, "prg");
    expectWellFormed(chrSizeOptions, "chr");
    expectWellFormed(ramSizeOptions, "ram");
    expectWellFormed(mirTypeOptions, "mir");
    EXPECT_EQ(findOptionByValue(mirTypeOptions, 2), nullptr);
}

TEST(Settings, StartsWithTheFirstEntryOfEveryList) {
    Panel p;
    ASSERT_TRUE(p.mmc && p.mir && p.prg && p.chr && p.ram && p.oldAdapter);
    EXPECT_EQ(p.settings.title(), "Settings");
    EXPECT_EQ(p.settings.getMmcType(), 0);
    EXPECT_EQ(p.settings.getMirType(), 3);
    EXPECT_EQ(p.settings.getPrgSize(), 16384);
    EXPECT_EQ(p.settings.getChrSize(), 0);
    EXPECT_EQ(p.settings.getRamSize(), 0);
    EXPECT_FALSE(p.settings.getCheckType());
    EXPECT_EQ(p.settings.getPrgCRC(), 0);

    EXPECT_EQ(p.mmc->count(), 256);
    EXPECT_EQ(p.mmc->itemText(255), "255");
    for (QComboBox* list : {p.mmc, p.mir, p.prg, p.chr, p.ram}) {
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
    }
    EXPECT_EQ(p.mir->currentText(), "AUTO");
    EXPECT_EQ(p.prg->currentText(), "16 K");
    EXPECT_EQ(p.ram->itemText(1), "8K");
}

TEST(Settings, OperatorChoicesStoreTheEntryValues) {
    struct Case {
        const char* list;
        int position;
        int (Settings::*getter)() const;
        int expected;
    };
    const Case cases[] = {
        {"mirTypeList", 2, &Settings::getMirType, 0},  // VERTICAL
        {"mirTypeList", 1, &Settings::getMirType, 1},  // HORIZONTAL
        {"mirTypeList", 3, &Settings::getMirType, 4},  // 4-SCREEN
        {"mirTypeList", 0, &Settings::getMirType, 3},  // AUTO
        {"prgSizeList", 7, &Settings::getPrgSize, 2097152},
        {"chrSizeList", 8, &Settings::getChrSize, 1048576},
        {"chrSizeList", 0, &Settings::getChrSize, 0},
        {"ramSizeList", 3, &Settings::getRamSize, 32768},
        {"mmcTypeList", 66, &Settings::getMmcType, 66},
    };
    Panel p;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " position " + std::to_string(c.position));
        auto* list = p.settings.findChild<QComboBox*>(c.list);
        ASSERT_NE(list, nullptr);
        shelltest::chooseByHand(list, c.position);
        EXPECT_EQ(list->currentIndex(), c.position);
        EXPECT_EQ((p.settings.*c.getter)(), c.expected);
    }
}

TEST(Settings, OldAdapterBoxFollowsItsCheckState) {
    Panel p;
    p.oldAdapter->click();
    EXPECT_TRUE(p.settings.getCheckType());
    p.oldAdapter->click();
    EXPECT_FALSE(p.settings.getCheckType());
}

TEST(Settings, SelectByValueShowsTheMatchingEntry) {
    Panel p;
    p.settings.selectRamSize(8192);
    EXPECT_EQ(p.ram->currentText(), "8K");
    EXPECT_EQ(p.settings.getRamSize(), 8192);
    p.settings.selectRamSize(0);
    EXPECT_EQ(p.ram->currentText(), "NONE");
    EXPECT_EQ(p.settings.getRamSize(), 0);

    p.settings.selectMirType(4);
    EXPECT_EQ(p.mir->currentText(), "4-SCREEN");
    EXPECT_EQ(p.settings.getMirType(), 4);
    p.settings.selectChrSize(8192);
    EXPECT_EQ(p.chr->currentText(), "8 K");
    p.settings.selectPrgSize(262144);
    EXPECT_EQ(p.prg->currentText(), "256 K");

    p.settings.selectMmcType(66);
    EXPECT_EQ(p.mmc->currentText(), "66");
    EXPECT_EQ(p.settings.getMmcType(), 66);

    p.settings.setPrgCRC(0x1234abcd);
    EXPECT_EQ(p.settings.getPrgCRC(), 0x1234abcd);
}

TEST(Settings, SelectWithoutAnEntryChangesNothing) {
    Panel p;
    p.settings.selectPrgSize(65536);
    p.settings.selectMirType(1);
    p.settings.selectMmcType(4);

    p.settings.selectPrgSize(24576);
    p.settings.selectPrgSize(147456);
    p.settings.selectMirType(2);
    p.settings.selectChrSize(12345);
    p.settings.selectRamSize(2048);
    p.settings.selectMmcType(256);
    p.settings.selectMmcType(-1);

    EXPECT_EQ(p.settings.getPrgSize(), 65536);
    EXPECT_EQ(p.prg->currentText(), "64 K");
    EXPECT_EQ(p.settings.getMirType(), 1);
    EXPECT_EQ(p.mir->currentText(), "HORIZONTAL");
    EXPECT_EQ(p.settings.getChrSize(), 0);
    EXPECT_EQ(p.settings.getRamSize(), 0);
    EXPECT_EQ(p.settings.getMmcType(), 4);
    EXPECT_EQ(p.mmc->currentText(), "4");
}

// What the Info flow found comes back as one description: the panel takes
// each listed value and keeps its own where its list has no entry.
TEST(Settings, ADescriptionIsSelectedValueByValue) {
    Panel p;
    p.settings.selectPrgSize(65536);
    p.settings.selectChrSize(8192);
    p.settings.findChild<QCheckBox*>("nes2HeaderBox")->setChecked(true);
    CartridgeSettings found = p.settings.values();
    EXPECT_EQ(found.prgSize, 65536);
    EXPECT_TRUE(found.nes2Header);
    EXPECT_FALSE(found.autoPrgSize);
    found.mmcType = 4;
    found.mirType = 2;      // no entry
    found.prgSize = 40960;  // no entry
    found.chrSize = 131072;
    found.ramSize = 8192;
    found.prgCRC = 0x89abcdef;
    p.settings.select(found);
    const CartridgeSettings shown = p.settings.values();
    EXPECT_EQ(shown.mmcType, 4);
    EXPECT_EQ(p.mmc->currentText(), "4");
    EXPECT_EQ(shown.mirType, 3);
    EXPECT_EQ(p.mir->currentText(), "AUTO");
    EXPECT_EQ(shown.prgSize, 65536);
    EXPECT_EQ(p.prg->currentText(), "64 K");
    EXPECT_EQ(shown.chrSize, 131072);
    EXPECT_EQ(p.chr->currentText(), "128 K");
    EXPECT_EQ(shown.ramSize, 8192);
    EXPECT_EQ(shown.prgCRC, 0x89abcdefu);
    EXPECT_EQ(static_cast<uint32_t>(p.settings.getPrgCRC()), 0x89abcdefu);
}

TEST(Settings, SlotsIgnorePositionsOutsideTheirList) {
    Panel p;
    p.settings.setMirType(4);
    p.settings.setPrgSize(-1);
    p.settings.setChrSize(9);
    p.settings.setRamSize(4);
    EXPECT_EQ(p.settings.getMirType(), 3);
    EXPECT_EQ(p.settings.getPrgSize(), 16384);
    EXPECT_EQ(p.settings.getChrSize(), 0);
    EXPECT_EQ(p.settings.getRamSize(), 0);
}

#include "shell/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/Mnemonic.h"
#include "shell/SettingsOptions.h"

namespace {

constexpr int kMapperCount = 256;

template <typename Table>
QComboBox* makeList(QWidget* parent, const Table& table) {
    auto* list = new QComboBox(parent);
    for (const OptionEntry& entry : table) {
        list->addItem(QString::fromLatin1(entry.label));
    }
    list->setCurrentIndex(0);
    return list;
}

// Shows the entry holding `value` and stores it; false when there is none.
template <typename Table>
bool selectByValue(const Table& table, QComboBox* list, int value, int* stored) {
    const OptionEntry* entry = findOptionByValue(table, value);
    if (!entry) {
        return false;
    }
    list->setCurrentIndex(entry->index);
    *stored = value;
    return true;
}

// Stores the value of the entry at a list position; an unknown position
// (which no list can report) changes nothing.
template <typename Table>
void storeAt(const Table& table, int index, int* stored) {
    if (const OptionEntry* entry = optionAt(table, index)) {
        *stored = entry->value;
    }
}

}  // namespace

Settings::Settings(QWidget* parent) : QGroupBox(tr("Settings"), parent) {
    // Each label names its list for screen readers and takes its list's
    // access key (Alt+letter).
    auto* mmcLabel = new QLabel(withMnemonic(tr("MMC TYPE:"), 'M'), this);
    auto* mirLabel = new QLabel(withMnemonic(tr("MIR TYPE:"), 'T'), this);
    auto* prgLabel = new QLabel(withMnemonic(tr("PRG SIZE:"), 'P'), this);
    auto* chrLabel = new QLabel(withMnemonic(tr("CHR SIZE:"), 'H'), this);
    auto* ramLabel = new QLabel(withMnemonic(tr("RAM SIZE:"), 'A'), this);

    mmcList_ = new QComboBox(this);
    for (int mapper = 0; mapper < kMapperCount; ++mapper) {
        mmcList_->addItem(QString::number(mapper));
    }
    mmcList_->setCurrentIndex(0);
    mirList_ = makeList(this, mirTypeOptions);
    prgList_ = makeList(this, prgSizeOptions);
    chrList_ = makeList(this, chrSizeOptions);
    ramList_ = makeList(this, ramSizeOptions);
    oldAdapterBox_ = new QCheckBox(withMnemonic(tr("Enable old NES adapter support"), 'E'), this);
    nes2HeaderBox_ = new QCheckBox(withMnemonic(tr("NES 2.0 header"), 'N'), this);
    nes2HeaderBox_->setToolTip(
        tr("A dump the catalogue verifies gets the catalogue's NES 2.0 header."));
    sizesBox_ = new QCheckBox(withMnemonic(tr("Sizes from the cartridge"), 'S'), this);
    sizesBox_->setToolTip(
        tr("Dump reads the most the board holds and keeps what does not repeat; the PRG and "
           "CHR sizes are then set to what it kept."));

    mmcList_->setObjectName("mmcTypeList");
    mirList_->setObjectName("mirTypeList");
    prgList_->setObjectName("prgSizeList");
    chrList_->setObjectName("chrSizeList");
    ramList_->setObjectName("ramSizeList");
    oldAdapterBox_->setObjectName("oldAdapterBox");
    nes2HeaderBox_->setObjectName("nes2HeaderBox");
    sizesBox_->setObjectName("sizesFromCartridgeBox");

    mmcLabel->setBuddy(mmcList_);
    mirLabel->setBuddy(mirList_);
    prgLabel->setBuddy(prgList_);
    chrLabel->setBuddy(chrList_);
    ramLabel->setBuddy(ramList_);

    auto* labels = new QVBoxLayout;
    auto* lists = new QVBoxLayout;
    for (QLabel* label : {mmcLabel, mirLabel, prgLabel, chrLabel, ramLabel}) {
        labels->addWidget(label);
    }
    for (QComboBox* list : {mmcList_, mirList_, prgList_, chrList_, ramList_}) {
        lists->addWidget(list);
    }
    auto* row = new QHBoxLayout;
    row->addLayout(labels);
    row->addLayout(lists);
    auto* checkBox = new QVBoxLayout;
    checkBox->addWidget(oldAdapterBox_);
    checkBox->addWidget(nes2HeaderBox_);
    checkBox->addWidget(sizesBox_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(checkBox);

    values_.mmcType = 0;
    values_.mirType = mirTypeOptions[0].value;
    values_.prgSize = prgSizeOptions[0].value;
    values_.chrSize = chrSizeOptions[0].value;
    values_.ramSize = ramSizeOptions[0].value;
    values_.oldAdapter = false;
    values_.prgCRC = 0;

    // activated(int): only the operator's own choices reach the slots.
    connect(mmcList_, QOverload<int>::of(&QComboBox::activated), this, &Settings::setMmcType);
    connect(mirList_, QOverload<int>::of(&QComboBox::activated), this, &Settings::setMirType);
    connect(chrList_, QOverload<int>::of(&QComboBox::activated), this, &Settings::setChrSize);
    connect(prgList_, QOverload<int>::of(&QComboBox::activated), this, &Settings::setPrgSize);
    connect(ramList_, QOverload<int>::of(&QComboBox::activated), this, &Settings::setRamSize);
    connect(oldAdapterBox_, &QCheckBox::stateChanged, this, &Settings::setCheck);
}

void Settings::selectMmcType(int mapper) {
    if (mapper < 0 || mapper >= kMapperCount) {
        return;
    }
    values_.mmcType = mapper;
    mmcList_->setCurrentIndex(mapper);
}

void Settings::selectMirType(int code) {
    selectByValue(mirTypeOptions, mirList_, code, &values_.mirType);
}

void Settings::selectPrgSize(int bytes) {
    selectByValue(prgSizeOptions, prgList_, bytes, &values_.prgSize);
}

void Settings::selectChrSize(int bytes) {
    selectByValue(chrSizeOptions, chrList_, bytes, &values_.chrSize);
}

void Settings::selectRamSize(int bytes) {
    selectByValue(ramSizeOptions, ramList_, bytes, &values_.ramSize);
}

void Settings::setPrgCRC(int crc) {
    values_.prgCRC = static_cast<uint32_t>(crc);
}

CartridgeSettings Settings::values() const {
    CartridgeSettings values = values_;
    values.nes2Header = nes2HeaderBox_->isChecked();
    values.autoPrgSize = sizesBox_->isChecked();
    values.autoChrSize = values.autoPrgSize;
    return values;
}

void Settings::select(const CartridgeSettings& settings) {
    selectMmcType(settings.mmcType);
    selectMirType(settings.mirType);
    selectPrgSize(settings.prgSize);
    selectChrSize(settings.chrSize);
    selectRamSize(settings.ramSize);
    setPrgCRC(static_cast<int>(settings.prgCRC));
}

void Settings::setMmcType(int type) {
    if (type >= 0 && type < kMapperCount) {
        values_.mmcType = type;
    }
}

void Settings::setMirType(int type) {
    storeAt(mirTypeOptions, type, &values_.mirType);
}

void Settings::setChrSize(int index) {
    storeAt(chrSizeOptions, index, &values_.chrSize);
}

void Settings::setPrgSize(int index) {
    storeAt(prgSizeOptions, index, &values_.prgSize);
}

void Settings::setRamSize(int index) {
    storeAt(ramSizeOptions, index, &values_.ramSize);
}

void Settings::setCheck(int index) {
    values_.oldAdapter = index == Qt::Checked;
}

int Settings::getMmcType() const {
    return values_.mmcType;
}

int Settings::getMirType() const {
    return values_.mirType;
}

int Settings::getPrgSize() const {
    return values_.prgSize;
}

int Settings::getChrSize() const {
    return values_.chrSize;
}

int Settings::getRamSize() const {
    return values_.ramSize;
}

bool Settings::getCheckType() const {
    return values_.oldAdapter;
}

bool Settings::getNes2Header() const {
    return nes2HeaderBox_->isChecked();
}

bool Settings::getSizesFromCartridge() const {
    return sizesBox_->isChecked();
}

int Settings::getPrgCRC() const {
    return static_cast<int>(values_.prgCRC);
}

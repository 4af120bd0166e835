// The cartridge description that every operation needs: mapper number,
// mirroring, PRG/CHR/save-RAM sizes and the old-adapter switch. The operator
// picks them from fixed lists; the Info flow and FLASH set them by value.
#pragma once

#include <QGroupBox>

#include "identification/CartridgeSettings.h"

class QCheckBox;
class QComboBox;

class Settings : public QGroupBox {
    Q_OBJECT

public:
    explicit Settings(QWidget* parent = nullptr);

    // Selection by value: the list shows the matching entry and the value is
    // stored; a value without an entry changes nothing. None of them goes
    // through the slots below, which take only the operator's own choices.
    void selectMmcType(int mapper);
    void selectMirType(int code);
    void selectPrgSize(int bytes);
    void selectChrSize(int bytes);
    void selectRamSize(int bytes);
    void setPrgCRC(int crc);

    // What the panel holds, its check boxes included.
    CartridgeSettings values() const;
    // Selects each of the description's values (mapper, mirroring, sizes) as
    // the select operations do, and takes its prgCRC.
    void select(const CartridgeSettings& settings);

public slots:
    void setMmcType(int type);
    void setMirType(int type);
    void setChrSize(int index);
    void setPrgSize(int index);
    void setRamSize(int index);
    void setCheck(int index);
    int getMmcType() const;
    int getMirType() const;
    int getPrgSize() const;
    int getChrSize() const;
    int getRamSize() const;
    bool getCheckType() const;
    int getPrgCRC() const;
    // "NES 2.0 header": a verified dump gets the catalogue's header.
    bool getNes2Header() const;
    // "Sizes from the cartridge": a dump finds the PRG and CHR sizes itself;
    // the two lists then show what it kept.
    bool getSizesFromCartridge() const;

private:
    QComboBox* mmcList_;
    QComboBox* mirList_;
    QComboBox* prgList_;
    QComboBox* chrList_;
    QComboBox* ramList_;
    QCheckBox* oldAdapterBox_;
    QCheckBox* nes2HeaderBox_;
    QCheckBox* sizesBox_;

    // The description the lists and the old-adapter box show.
    CartridgeSettings values_;
};

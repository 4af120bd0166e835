// Sunsoft-4 (mapper 68): registers decoded on A15-A12. $8000, $9000, $A000,
// $B000 select the 2 KiB CHR banks at PPU $0000, $0800, $1000, $1800;
// $C000 and $D000 the 1 KiB CHR ROM banks that can stand in for the
// nametables, $E000 the mirroring and whether they do; $F000 bits 3-0 the
// 16 KiB PRG bank at $8000 and bit 4 enables the 8 KiB save RAM at
// $6000-$7FFF. $C000-$FFFF is the last bank of the internal ROM.
//
// Submapper 1 (Nantettatte!! Baseball) takes a sub-cartridge with an option
// ROM: there $F000 bit 3 picks the internal ROM (1) or the option ROM (0) at
// $8000. An image of the internal 128 KiB holds no option ROM, so that choice
// reads as open bus here. CHR ROM nametables are not modelled.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Sunsoft4Board : public CartridgeBoard {
public:
    explicit Sunsoft4Board(const BoardConfig& config);

    uint8_t cpuRead(uint16_t address) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

private:
    bool optionRomSelected() const { return optionRomSlot_ && !(prg_ & 0x08); }

    bool optionRomSlot_;  // submapper 1
    uint8_t chr_[4] = {};
    uint8_t control_ = 0;  // $E000
    uint8_t prg_ = 0;      // $F000
};

}  // namespace emu

// DxROM (mapper 206, Namco 108): the MMC3's bank registers without its modes,
// IRQ or RAM: $8000 (even) selects R0-R7, $8001 (odd) writes it, both
// decoded in $8000-$9FFF only. R0/R1 are 2 KiB CHR banks at $0000/$0800,
// R2-R5 1 KiB banks at $1000-$1C00 (6 bits), R6/R7 8 KiB PRG banks at
// $8000/$A000 (4 bits); $C000-$FFFF is the last 16 KiB. Mirroring is wired.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Namco108Board : public CartridgeBoard {
public:
    explicit Namco108Board(const BoardConfig& config);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

    uint8_t bankSelect_ = 0;
    uint8_t banks_[8] = {};
};

}  // namespace emu

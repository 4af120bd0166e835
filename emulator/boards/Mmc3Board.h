// TxROM (mapper 4, MMC3): registers decoded on A15-A13 and A0.
// $8000 selects R0-R7 (bits 2-0), PRG mode (bit 6: swaps $8000 with $C000)
// and CHR mode (bit 7: inverts CHR A12); $8001 writes the selected register.
// R0/R1 are 2 KiB CHR banks (bit 0 ignored), R2-R5 1 KiB CHR banks, R6/R7
// 8 KiB PRG banks (6 bits); $E000-$FFFF is the last bank, and $C000 (or
// $8000 in PRG mode 1) the second-last. $A000 bit 0 is the mirroring
// (0 vertical, 1 horizontal) unless the board has four-screen RAM; $A001
// bit 7 enables the save RAM and bit 6 write-protects it. The IRQ registers
// ($C000-$FFFF) have no effect a dumper can see.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Mmc3Board : public CartridgeBoard {
public:
    explicit Mmc3Board(const BoardConfig& config);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

    // The 1 KiB CHR bank number (the register's whole value) that the CHR
    // mode gives PPU address $0000-$1FFF; boards built on the MMC3 (TxSROM,
    // TQROM) use its upper bits for other lines.
    uint8_t chrBank(uint16_t address) const;

private:
    uint8_t bankSelect_ = 0;
    uint8_t banks_[8] = {};
    uint8_t mirroring_ = 0;
    uint8_t ramProtect_ = 0;
};

}  // namespace emu

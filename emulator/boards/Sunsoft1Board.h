// Sunsoft-1 (mapper 184): 16 or 32 KiB PRG, not banked, and a register at
// $6000-$7FFF: .HHH .LLL, L the 4 KiB CHR bank at PPU $0000 and H the one
// at $1000, whose top bit the board always sets (H reaches banks 4-7 only).
// No PRG RAM, and no bus conflicts: the ROM is not selected at $6000.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Sunsoft1Board : public CartridgeBoard {
public:
    explicit Sunsoft1Board(const BoardConfig& config);

    void cpuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;

private:
    uint8_t register_ = 0;
};

}  // namespace emu

// Taito TC0190 (mapper 33): registers at $8000-$BFFF decoded on A13, A1 and
// A0. $8000: bits 5-0 the 8 KiB PRG bank at $8000, bit 6 the mirroring
// (0 vertical, 1 horizontal); $8001 the PRG bank at $A000; $8002 and $8003
// the 2 KiB CHR banks at PPU $0000 and $0800 (in 2 KiB units); $A000-$A003
// the 1 KiB CHR banks at $1000-$1C00. $C000-$FFFF is the last 16 KiB. No
// PRG RAM, no bus conflicts.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class TaitoTc0190Board : public CartridgeBoard {
public:
    explicit TaitoTc0190Board(const BoardConfig& config);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

    // The bank registers at $8000-$8003 and $A000-$A003.
    void writeBankRegister(uint16_t address, uint8_t value);
    void setHorizontal(bool horizontal) { horizontal_ = horizontal; }

private:
    uint8_t prg_[2] = {};
    uint8_t chr_[6] = {};
    bool horizontal_ = false;
};

}  // namespace emu

// GxROM (mapper 66): a latch at $8000-$FFFF selects the 32 KiB PRG bank (bits
// 5-4) and the 8 KiB CHR bank (bits 1-0). Oversize boards with an 8-bit latch
// extend these to bits 7-4 (512 KiB PRG) and bits 3-0 (128 KiB CHR). AND-type
// bus conflicts.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class GxromBoard : public CartridgeBoard {
public:
    explicit GxromBoard(const BoardConfig& config);

    std::string name() const override { return "GxROM"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    uint8_t latch_ = 0;
};

}  // namespace emu

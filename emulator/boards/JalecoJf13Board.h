// Jaleco JF-13 (mapper 86): 128 KiB PRG in 32 KiB banks and 64 KiB CHR in
// 8 KiB banks. A latch at $6000-$6FFF: bits 5-4 the PRG bank, bit 6 and bits
// 1-0 the CHR bank (bit 6 its high bit); $7000-$7FFF drives the speech chip.
// No PRG RAM and, with the latch below $8000, no bus conflicts. The latch
// powers up undefined; we start with bank 0 of both.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class JalecoJf13Board : public CartridgeBoard {
public:
    explicit JalecoJf13Board(const BoardConfig& config);

    std::string name() const override { return "Jaleco JF-13"; }
    void cpuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t, uint8_t) override {}
    void resetRegisters() override { latch_ = 0; }

private:
    uint8_t latch_ = 0;
};

}  // namespace emu

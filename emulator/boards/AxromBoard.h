// AxROM (mapper 7): a latch at $8000-$FFFF selects the 32 KiB PRG bank (bits
// 2-0, bit 3 on 512 KiB oversize boards) and, with bit 4, which nametable page
// the one-screen mirroring uses. 8 KiB CHR RAM. AND-type bus conflicts as on
// AMROM, except on submapper 1 (ANROM, AOROM).
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class AxromBoard : public CartridgeBoard {
public:
    explicit AxromBoard(const BoardConfig& config);

    std::string name() const override { return "AxROM"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    Mirroring mirroring() const override;

private:
    bool busConflicts_;
    uint8_t latch_ = 0;
};

}  // namespace emu

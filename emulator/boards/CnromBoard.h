// CNROM (mapper 3): 16 or 32 KiB PRG, not banked; a latch at $8000-$FFFF
// selects the 8 KiB CHR bank (bits 1-0, bits 3-0 on oversize boards of up to
// 128 KiB). AND-type bus conflicts, except on submapper 1.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class CnromBoard : public CartridgeBoard {
public:
    explicit CnromBoard(const BoardConfig& config);

    std::string name() const override { return "CNROM"; }

protected:
    uint32_t prgOffset(uint16_t address) const override { return address & 0x7FFF; }
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    bool busConflicts_;
    uint8_t latch_ = 0;
};

}  // namespace emu

// UxROM (mapper 2): a latch at $8000-$FFFF selects the 16 KiB PRG bank at
// $8000 (8 bits, so up to 4 MiB); $C000-$FFFF is wired to the last bank.
// 8 KiB CHR RAM. AND-type bus conflicts, except on submapper 1.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class UxromBoard : public CartridgeBoard {
public:
    explicit UxromBoard(const BoardConfig& config);

    std::string name() const override { return "UxROM"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    bool busConflicts_;
    uint8_t latch_ = 0;
};

}  // namespace emu

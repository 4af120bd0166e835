// CNROM with copy-protection diodes (mapper 185): 16 or 32 KiB PRG, not
// banked, and 8 KiB CHR ROM that answers only while latch bits 1-0 hold the
// board's key (NES 2.0 submapper 4-7: key 0-3); any other value leaves the
// PPU data lines undriven, read as $FF here. The latch at $8000-$FFFF has
// AND-type bus conflicts and powers up undefined (0 here).
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class ProtectedCnromBoard : public CartridgeBoard {
public:
    explicit ProtectedCnromBoard(const BoardConfig& config);

    std::string name() const override { return "CNROM with copy-protection diodes"; }
    uint8_t ppuRead(uint16_t address) override;

protected:
    uint32_t prgOffset(uint16_t address) const override { return address & 0x7FFF; }
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override { latch_ = 0; }

private:
    uint8_t key_;
    uint8_t latch_ = 0;
};

}  // namespace emu

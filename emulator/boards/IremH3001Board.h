// Irem H3001 (mapper 65): registers decoded on A15-A12 and A2-A0.
//   $8000        8 KiB PRG bank at $8000, or at $C000 when $9000 bit 7 is set
//   $9000        bit 7 PRG layout; $9001 mirroring; $9003-$9006 IRQ
//   $A000        8 KiB PRG bank at $A000
//   $B000-$B007  1 KiB CHR banks 0-7 (8 bits)
// $C000 (or $8000 with $9000 bit 7) holds the second-last bank, $E000 the
// last. The chip powers up with $8000 = 0 and $A000 = 1 (games rely on it).
// No save RAM, no bus conflicts.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class IremH3001Board : public CartridgeBoard {
public:
    explicit IremH3001Board(const BoardConfig& config);

    std::string name() const override { return "Irem H3001"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    uint8_t prg_[2] = {};
    bool layout_ = false;
    uint8_t chr_[8] = {};
};

}  // namespace emu

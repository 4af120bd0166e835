// Irem G-101 (mapper 32): registers decoded on A15-A12, and A2-A0 for CHR.
//   $8000        8 KiB PRG bank at $8000, or at $C000 in PRG mode 1 (5 bits)
//   $9000        bit 1 PRG mode, bit 0 mirroring
//   $A000        8 KiB PRG bank at $A000 (5 bits)
//   $B000-$B007  1 KiB CHR banks 0-7 (8 bits)
// $C000 (or $8000 in PRG mode 1) holds the second-last bank, $E000 the last.
// Submapper 1 (Major League) has one-screen mirroring wired on the board and
// nothing at $9000, so its PRG mode stays 0. No save RAM is modelled (no
// G-101 game keeps a battery), no bus conflicts. Power-on contents are not
// documented; see resetRegisters.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class IremG101Board : public CartridgeBoard {
public:
    explicit IremG101Board(const BoardConfig& config);

    std::string name() const override { return "Irem G-101"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    bool modeWired_;  // false on submapper 1
    uint8_t prg_[2] = {};
    bool prgMode_ = false;
    uint8_t chr_[8] = {};
};

}  // namespace emu

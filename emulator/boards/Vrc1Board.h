// Konami VRC1 (mapper 75): registers decoded on A15-A12 only.
//   $8000, $A000, $C000  8 KiB PRG banks at $8000, $A000, $C000 (4 bits)
//   $9000                bit 0 mirroring, bits 1 and 2 the high bits of the
//                        4 KiB CHR banks at PPU $0000 and $1000
//   $E000, $F000         low 4 bits of those CHR banks
// $E000-$FFFF is the last 8 KiB bank. Up to 128 KiB PRG and 128 KiB CHR, no
// save RAM, no bus conflicts. Power-on contents are not documented; see
// resetRegisters.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Vrc1Board : public CartridgeBoard {
public:
    explicit Vrc1Board(const BoardConfig& config);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    uint8_t prg_[3] = {};
    uint8_t chr_[2] = {};  // 5-bit 4 KiB banks
};

}  // namespace emu

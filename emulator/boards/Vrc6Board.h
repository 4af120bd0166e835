// Konami VRC6 (mappers 24 and 26). VRC6a (24) takes its register-select
// inputs from CPU A0 and A1, VRC6b (26) from A1 and A0 swapped, so $x001 and
// $x002 trade places. Registers, by the chip's view ($x000-$x003):
//   $8000        16 KiB PRG bank at $8000 (4 bits)
//   $9000-$B002  audio
//   $B003        PPU banking style; bit 7 enables the save RAM
//   $C000        8 KiB PRG bank at $C000 (5 bits)
//   $D000-$D003  1 KiB CHR banks 0-3, $E000-$E003 banks 4-7 (8 bits)
//   $F000-$F002  IRQ
// $E000-$FFFF is the last 8 KiB bank. The banking style (bits 1-0 of $B003)
// is modelled in its mode 0, eight 1 KiB CHR banks, the mode every dump uses;
// the other modes map CHR as mode 0 here. Power-on contents are not
// documented; see resetRegisters.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Vrc6Board : public CartridgeBoard {
public:
    explicit Vrc6Board(const BoardConfig& config);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;

private:
    bool swapped_;  // VRC6b
    uint8_t prg16_ = 0;
    uint8_t prg8_ = 0;
    uint8_t bankingStyle_ = 0;
    uint8_t chr_[8] = {};
};

}  // namespace emu

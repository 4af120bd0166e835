// Jaleco SS 88006 (mapper 18): the chip sees A14-A12, A1-A0 and D3-D0, so
// every bank number is written as two nibbles, the low one at the even
// address of a pair and the high one at the odd address:
//   $8000/$8001  8 KiB PRG bank at $8000 (6 bits)
//   $8002/$8003  8 KiB PRG bank at $A000
//   $9000/$9001  8 KiB PRG bank at $C000
//   $9002        bit 0 enables the save RAM, bit 1 lets it be written
//   $A000-$D003  1 KiB CHR banks 0-7 (8 bits), two per 4 KiB page:
//                $A000/$A001 bank 0, $A002/$A003 bank 1, $B000 banks 2-3, ...
//   $E000-$F003  IRQ, mirroring, speech
// $E000-$FFFF is the last 8 KiB bank. No bus conflicts. Power-on contents
// are not documented; see resetRegisters.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class JalecoSs88006Board : public CartridgeBoard {
public:
    explicit JalecoSs88006Board(const BoardConfig& config);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;

private:
    uint8_t prg_[3] = {};
    uint8_t chr_[8] = {};
    uint8_t ramControl_ = 0;
};

}  // namespace emu

// UNROM 512 (mapper 30), the self-flashable configuration: PRG is an
// SST39SF0x0-style flash of up to 512 KiB (command addresses on A14-A0).
// The latch `MCCP PPPP` is written at $C000-$FFFF (no bus conflicts: the
// flash's /OE follows R/W): bits 4-0 the 16 KiB bank at $8000, bits 6-5 the
// 8 KiB bank of the 32 KiB CHR RAM, bit 7 the page of one-screen mirroring.
// $C000-$FFFF reads the last 16 KiB. Writes to $8000-$BFFF reach the flash,
// whose /WE follows R/W: flash address = (latch & 0x1F) << 14 | (cpu & 0x3FFF).
// Mirroring from the header: horizontal, vertical, one-screen (switched by bit
// 7), or four-screen: PPU $2000-$3FFF is the last 8 KiB of CHR RAM.
#pragma once

#include <string>

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Unrom512Board : public CartridgeBoard {
public:
    explicit Unrom512Board(const BoardConfig& config);

    static bool check(const BoardConfig& config, std::string* why);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    Mirroring mirroring() const override;
    uint8_t* nametableCell(uint16_t address) override;

private:
    uint8_t latch_ = 0;
};

}  // namespace emu

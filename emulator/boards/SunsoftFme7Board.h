// Sunsoft FME-7 (mapper 69; the 5A and 5B work alike). A command register at
// $8000-$9FFF (bits 3-0) picks what the next write to the parameter register
// at $A000-$BFFF sets: commands 0-7 the 1 KiB CHR banks, 8 the $6000-$7FFF
// window (bit 7 RAM enable, bit 6 RAM instead of ROM, bits 5-0 the bank),
// 9-B the 8 KiB PRG banks at $8000, $A000 and $C000 (bits 5-0), C the
// mirroring (0 vertical, 1 horizontal, 2/3 one-screen), D-F the IRQ.
// $E000-$FFFF is the last 8 KiB. With RAM selected but not enabled the
// window is open bus, which guards the save RAM at power-up. Save RAM beyond
// 8 KiB (never on a licensed board) is banked by the window's bank bits.
// The 5B's sound registers at $C000-$FFFF are not modelled.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class SunsoftFme7Board : public CartridgeBoard {
public:
    explicit SunsoftFme7Board(const BoardConfig& config);

    uint8_t cpuRead(uint16_t address) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

private:
    bool romAt6000() const { return (window_ & 0x40) == 0; }

    uint8_t command_ = 0;
    uint8_t chr_[8] = {};
    uint8_t window_ = 0;  // command 8
    uint8_t prg_[3] = {};
    uint8_t mirroring_ = 0;
};

}  // namespace emu

// Namco 129/163 (mapper 19): up to 512 KiB PRG, 256 KiB CHR and 8 KiB save
// RAM at $6000-$7FFF.
// - $8000-$BFFF, one register per $800: 1 KiB CHR banks for $0000-$1FFF.
//   A value of $E0 or more selects nametable RAM page (value bit 0) instead
//   of CHR ROM, unless $E800 bit 6 (for $0000-$0FFF) or bit 7 (for
//   $1000-$1FFF) is set.
// - $C000-$DFFF: the four nametables (values $E0 and more: RAM page bit 0).
// - $E000, $E800, $F000: 8 KiB PRG banks at $8000, $A000, $C000 (bits 5-0);
//   $E000-$FFFF is the last bank.
// - $F800: bits 7-4 = 0100 allow writes to the save RAM, except for each 2 KiB
//   quarter whose bit (3-0) is set. Reads always answer.
// The registers power up unspecified except the fixed last bank. Audio, IRQ,
// the chip's 128 bytes of internal RAM at $4800 and nametables from CHR ROM
// (those read as nametable RAM here) are not modelled.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Namco163Board : public CartridgeBoard {
public:
    explicit Namco163Board(const BoardConfig& config);

    uint8_t ppuRead(uint16_t address) override;
    void ppuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    uint8_t* nametableCell(uint16_t address) override;

private:
    // The nametable RAM cell a CHR-area address selects, or nullptr for CHR ROM.
    uint8_t* chrAreaRam(uint16_t address);

    uint8_t chr_[8] = {};
    uint8_t nametables_[4] = {};
    uint8_t prg_[3] = {};  // $E000 (low 6 bits), $E800 (with the CHR-RAM disables), $F000
    uint8_t protect_ = 0;
    uint8_t ciram_[0x800] = {};
};

}  // namespace emu

// SxROM (mapper 1, MMC1B): a serial port loaded one bit per write, LSB first;
// the fifth write's A14-A13 pick Control ($8000), CHR0 ($A000), CHR1 ($C000)
// or PRG ($E000), and any write with bit 7 set empties the port and sets PRG
// mode 3. Board variants follow from the sizes, as the cartridge wiring does:
// - PRG of 512 KiB (SUROM/SXROM): CHR register bit 4 drives PRG A18, for the
//   "fixed" bank too;
// - 16 KiB save RAM (SOROM): CHR register bit 3 picks the 8 KiB RAM bank;
//   32 KiB (SXROM): bits 3-2;
// - CHR RAM with at most 256 KiB PRG and 8 KiB save RAM (SNROM): CHR register
//   bit 4 set disables the RAM;
// - submapper 5 (SEROM/SHROM): 32 KiB PRG, not banked.
// The CHR register that drives these lines is CHR0 in 8 KiB CHR mode; in 4 KiB
// mode it is the one the last PPU access selected by its A12.
// Save RAM answers while PRG register bit 4 is clear.
#pragma once

#include <string>

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Mmc1Board : public CartridgeBoard {
public:
    explicit Mmc1Board(const BoardConfig& config);

    static bool check(const BoardConfig& config, std::string* why);

    uint8_t ppuRead(uint16_t address) override;
    void ppuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

private:
    uint8_t activeChrRegister() const;
    void notePpuAddress(uint16_t address);

    bool fixedPrg_;        // SEROM/SHROM
    bool ramDisableLine_;  // SNROM: CHR bit 4 disables the save RAM
    uint8_t shift_ = 0;
    int shiftCount_ = 0;
    uint8_t control_ = 0x0C;
    uint8_t chr0_ = 0;
    uint8_t chr1_ = 0;
    uint8_t prg_ = 0;
    bool lastPpuA12_ = false;
};

}  // namespace emu

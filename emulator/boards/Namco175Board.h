// Namco 175 and Namco 340 (mapper 210; submapper 1 = 175, 2 = 340): up to
// 512 KiB PRG and 256 KiB CHR.
// - $8000-$BFFF, one register per $800: 1 KiB CHR banks for $0000-$1FFF.
// - $E000, $E800, $F000: 8 KiB PRG banks at $8000, $A000, $C000 (bits 5-0);
//   $E000-$FFFF is the last bank. (On the 340, $E000 bits 7-6 also set the
//   mirroring, which is not modelled.)
// - Namco 175 only: up to 8 KiB save RAM at $6000-$7FFF (2 KiB boards mirror
//   it), answering only while $C000-$C7FF bit 0 is set (clear at power-on).
// Submapper 0 is taken as the 175 when the image has save RAM, else the 340.
#pragma once

#include <string>

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Namco175Board : public CartridgeBoard {
public:
    explicit Namco175Board(const BoardConfig& config);

    static bool check(const BoardConfig& config, std::string* why);

    std::string name() const override { return namco340_ ? "Namco 340" : "Namco 175"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;

private:
    bool namco340_;
    uint8_t chr_[8] = {};
    uint8_t prg_[3] = {};
    bool ramEnabled_ = false;
};

}  // namespace emu

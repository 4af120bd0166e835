// CNROM with copy-protection diodes (mapper 185): 16 or 32 KiB PRG, not
// banked, and 8 KiB CHR ROM that answers only while latch bits 1-0 hold the
// board's key (NES 2.0 submapper 4-7: key 0-3); any other value leaves the
// PPU data lines undriven, read as $FF here. The latch at $8000-$FFFF has
// AND-type bus conflicts.
#pragma once

#include <string>

#include "emulator/boards/LatchBoard.h"

namespace emu {

class ProtectedCnromBoard : public LatchBoard {
public:
    explicit ProtectedCnromBoard(const BoardConfig& config)
        : LatchBoard(config, true), key_(static_cast<uint8_t>((config.submapper - 4) & 3)) {}

    uint8_t ppuRead(uint16_t address) override {
        if ((address & 0x3FFF) < 0x2000 && (latch() & 3) != key_)
            return 0xFF;
        return CartridgeBoard::ppuRead(address);
    }

    static bool check(const BoardConfig& config, std::string* why) {
        if (config.submapper >= 4 && config.submapper <= 7)
            return true;
        *why = "the image must say which latch value enables the CHR (NES 2.0 submapper 4-7)";
        return false;
    }

protected:
    uint32_t prgOffset(uint16_t address) const override { return address & 0x7FFF; }
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }

private:
    uint8_t key_;
};

}  // namespace emu

// FxROM (mapper 10, MMC4): up to 256 KiB PRG, 128 KiB CHR and 8 KiB save RAM
// at $6000-$7FFF (no enable bit; the RAM always answers). The MMC2's
// registers and CHR latches (see Mmc2Board), except that $A000 selects a
// 16 KiB PRG bank at $8000 and $C000-$FFFF holds the last 16 KiB, and that
// latch 0 switches on any byte of tiles $FD and $FE ($0FD8-$0FDF,
// $0FE8-$0FEF).
#pragma once

#include "emulator/boards/Mmc2Board.h"

namespace emu {

class Mmc4Board : public Mmc2Board {
public:
    explicit Mmc4Board(const BoardConfig& config) : Mmc2Board(config, true) {}
};

}  // namespace emu

// ExROM (mapper 5, MMC5): up to 1 MiB PRG and CHR, and save RAM as one 32 KiB
// chip or two 8 KiB chips. Registers at $5100-$5130, fully decoded:
// - $5100 PRG mode: 0 = 32 KiB ($5117), 1 = 16+16 KiB ($5115, $5117),
//   2 = 16+8+8 KiB ($5115, $5116, $5117), 3 = four 8 KiB ($5114-$5117).
//   $5114-$5116 bit 7 picks ROM (1) or RAM (0); $5117 is always ROM. Bank
//   numbers count 8 KiB units; a larger window ignores their low bits.
// - $5113: the RAM bank at $6000-$7FFF (bit 2 picks the chip on two-chip
//   boards, bits 1-0 the bank within a 32 KiB chip).
// - $5102 = 2 and $5103 = 1 together allow writes to the RAM.
// - $5101 CHR mode: 8, 4, 2 or 1 KiB banks from $5120-$5127 (set A);
//   $5128-$512B (set B) hold the background banks of 8x16-sprite mode, which
//   the chip learns from the sprite-size bit of writes to $2000. With 8x8
//   sprites set A maps everything; with 8x16 sprites, reads outside rendering
//   (all a dumper does) use the set written last. $5130 bits 1-0 are the high
//   bank bits, taken when a bank register is written.
// At power-on $5117 holds $FF (the last bank at $E000, where every game keeps
// its reset code) in PRG mode 3. Audio, IRQ, ExRAM, nametables and the
// multiplier are not modelled.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Mmc5Board : public CartridgeBoard {
public:
    explicit Mmc5Board(const BoardConfig& config);

    uint8_t cpuRead(uint16_t address) override;
    void cpuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;

private:
    // The register behind $8000-$FFFF in the PRG mode, and the 8 KiB bank
    // number it gives there.
    uint8_t prgRegister(uint16_t address, uint32_t* bank) const;
    // Offset in save RAM of 8 KiB bank `bank`, false where no chip answers.
    bool ramBankOffset(uint32_t bank, uint32_t* offset) const;
    bool ramWritable() const { return protect1_ == 2 && protect2_ == 1; }

    uint8_t prgMode_ = 3;
    uint8_t chrMode_ = 3;
    uint8_t protect1_ = 0;
    uint8_t protect2_ = 0;
    uint8_t ramBank_ = 0;
    uint8_t prgBanks_[4] = {};    // $5114-$5117
    uint16_t chrBanks_[12] = {};  // $5120-$512B, with the high bits of $5130
    uint8_t chrHigh_ = 0;
    bool tallSprites_ = false;
    bool lastWrittenSetB_ = false;
};

}  // namespace emu

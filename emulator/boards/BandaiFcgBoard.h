// Bandai FCG boards (mapper 16: FCG-1, FCG-2 or LZ93D50; mapper 159: LZ93D50
// with a 24C01 EEPROM). Sixteen registers decoded on A3-A0: $x0-$x7 the
// 1 KiB CHR banks, $x8 the 16 KiB PRG bank at $8000 (bits 3-0), $x9 the
// mirroring (0 vertical, 1 horizontal, 2/3 one-screen), $xA-$xC the IRQ,
// $xD the EEPROM lines. The FCG-1/2 decodes them at $6000-$7FFF, the LZ93D50
// at $8000-$FFFF: submapper 4 is an FCG board, 5 (and mapper 159) an LZ93D50
// board, and 0 says nothing, so the board answers at both places.
// $C000-$FFFF is the last 16 KiB.
//
// No PRG RAM: LZ93D50 boards keep their saves in a serial EEPROM, a 24C01
// on mapper 159 and a 24C02 on mapper 16 boards with a battery flag (an
// FCG-1/2 board, submapper 4, has none). $800D drives its lines: bit 5 SCL,
// bit 6 SDA, bit 7 releases SDA so that the EEPROM can drive it (read
// enable); bit 4 of any read of $6000-$7FFF is the SDA line, the other bits
// are open bus. The EEPROM is the board's save memory: the emulator loads it
// from the .sav and writes it back there.
#pragma once

#include <memory>

#include "emulator/SerialEeprom.h"
#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class BandaiFcgBoard : public CartridgeBoard {
public:
    explicit BandaiFcgBoard(const BoardConfig& config);

    std::string name() const override;
    uint8_t cpuRead(uint16_t address) override;
    void cpuWrite(uint16_t address, uint8_t value) override;
    std::vector<uint8_t>* saveRam() override { return eeprom_ ? &eeprom_->memory() : nullptr; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

private:
    // `high`: the write reached $8000-$FFFF, where the LZ93D50 has its EEPROM port.
    void setRegister(uint16_t address, uint8_t value, bool high);

    bool decodesLow_;   // FCG-1/2 registers at $6000-$7FFF
    bool decodesHigh_;  // LZ93D50 registers at $8000-$FFFF
    uint8_t chr_[8] = {};
    uint8_t prg_ = 0;
    uint8_t mirroring_ = 0;
    std::unique_ptr<SerialEeprom> eeprom_;
};

}  // namespace emu

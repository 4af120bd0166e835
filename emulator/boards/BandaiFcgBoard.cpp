#include "emulator/boards/BandaiFcgBoard.h"

#include <algorithm>

namespace emu {

namespace {

constexpr uint8_t kScl = 0x20;
constexpr uint8_t kSda = 0x40;
constexpr uint8_t kReadEnable = 0x80;
constexpr uint8_t kSdaIn = 0x10;

}  // namespace

BandaiFcgBoard::BandaiFcgBoard(const BoardConfig& config)
    : CartridgeBoard(config),
      decodesLow_(config.mapper == 16 && config.submapper != 5),
      decodesHigh_(config.mapper == 159 || config.submapper != 4) {
    if (config.mapper == 159) {
        eeprom_ = std::make_unique<SerialEeprom>(SerialEeprom::Kind::C24C01, config.clock);
    } else if (decodesHigh_ && config.battery) {
        eeprom_ = std::make_unique<SerialEeprom>(SerialEeprom::Kind::C24C02, config.clock);
    }
    if (eeprom_) {
        std::vector<uint8_t>& cells = eeprom_->memory();
        std::copy_n(config.saveRam.begin(), std::min(config.saveRam.size(), cells.size()),
                    cells.begin());
    }
}

std::string BandaiFcgBoard::name() const {
    if (decodesLow_ && decodesHigh_)
        return "Bandai FCG (FCG-1/2 or LZ93D50)";
    return decodesLow_ ? "Bandai FCG-1/2" : "Bandai LZ93D50";
}

void BandaiFcgBoard::resetRegisters() {
    // Nothing is documented about power-on; we start with every bank 0 and
    // the header's mirroring. $C000-$FFFF is fixed anyway.
    for (uint8_t& bank : chr_)
        bank = 0;
    prg_ = 0;
    mirroring_ = headerMirroring() == Mirroring::Horizontal ? 1 : 0;
    if (eeprom_)
        eeprom_->powerOn();
}

uint8_t BandaiFcgBoard::cpuRead(uint16_t address) {
    if (eeprom_ && address >= 0x6000 && address < 0x8000)
        return static_cast<uint8_t>(~kSdaIn | (eeprom_->sda() ? kSdaIn : 0));
    return CartridgeBoard::cpuRead(address);
}

void BandaiFcgBoard::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x6000 && address < 0x8000) {
        if (decodesLow_)
            setRegister(address, value, false);
        return;
    }
    CartridgeBoard::cpuWrite(address, value);
}

void BandaiFcgBoard::writeRegister(uint16_t address, uint8_t value) {
    if (decodesHigh_)
        setRegister(address, value, true);
}

void BandaiFcgBoard::setRegister(uint16_t address, uint8_t value, bool high) {
    const unsigned reg = address & 0x0F;
    if (reg < 8)
        chr_[reg] = value;
    else if (reg == 8)
        prg_ = value & 0x0F;
    else if (reg == 9)
        mirroring_ = value & 3;
    else if (reg == 0x0D && high && eeprom_)
        // With the read enable set the chip lets go of SDA.
        eeprom_->drive((value & kScl) != 0, (value & (kSda | kReadEnable)) != 0);
    // $xA-$xC: IRQ; $xE-$xF: nothing.
}

uint32_t BandaiFcgBoard::prgOffset(uint16_t address) const {
    const uint32_t banks = prgSize() / 0x4000;
    const uint32_t bank = address < 0xC000 ? prg_ % banks : banks - 1;
    return (bank << 14) | (address & 0x3FFF);
}

uint32_t BandaiFcgBoard::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[address >> 10]) << 10) | (address & 0x03FF);
}

bool BandaiFcgBoard::saveRamOffset(uint16_t, bool, uint32_t*) const {
    return false;
}

Mirroring BandaiFcgBoard::mirroring() const {
    return vhabMirroring(mirroring_);
}

}  // namespace emu

#include "emulator/boards/BandaiFcgBoard.h"

namespace emu {

BandaiFcgBoard::BandaiFcgBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      decodesLow_(config.mapper == 16 && config.submapper != 5),
      decodesHigh_(config.mapper == 159 || config.submapper != 4) {}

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
}

void BandaiFcgBoard::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x6000 && address < 0x8000) {
        if (decodesLow_)
            setRegister(address, value);
        return;
    }
    CartridgeBoard::cpuWrite(address, value);
}

void BandaiFcgBoard::writeRegister(uint16_t address, uint8_t value) {
    if (decodesHigh_)
        setRegister(address, value);
}

void BandaiFcgBoard::setRegister(uint16_t address, uint8_t value) {
    const unsigned reg = address & 0x0F;
    if (reg < 8)
        chr_[reg] = value;
    else if (reg == 8)
        prg_ = value & 0x0F;
    else if (reg == 9)
        mirroring_ = value & 3;
    // $xA-$xC: IRQ; $xD: EEPROM clock and data; $xE-$xF: nothing.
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
    static const Mirroring kModes[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                        Mirroring::SingleScreenA, Mirroring::SingleScreenB};
    return kModes[mirroring_];
}

}  // namespace emu

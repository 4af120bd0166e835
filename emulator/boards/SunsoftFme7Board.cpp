#include "emulator/boards/SunsoftFme7Board.h"

namespace emu {

SunsoftFme7Board::SunsoftFme7Board(const BoardConfig& config) : CartridgeBoard(config) {}

void SunsoftFme7Board::resetRegisters() {
    // No power-on state is documented; we start with every bank 0, ROM bank
    // 0 at $6000 (so the save RAM is out of reach) and the header's mirroring.
    command_ = 0;
    for (uint8_t& bank : chr_)
        bank = 0;
    window_ = 0;
    for (uint8_t& bank : prg_)
        bank = 0;
    mirroring_ = headerMirroring() == Mirroring::Horizontal ? 1 : 0;
}

void SunsoftFme7Board::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0xA000) {
        command_ = value & 0x0F;
        return;
    }
    if (address >= 0xC000)
        return;  // 5B sound
    if (command_ < 8)
        chr_[command_] = value;
    else if (command_ == 8)
        window_ = value;
    else if (command_ < 0x0C)
        prg_[command_ - 9] = value & 0x3F;
    else if (command_ == 0x0C)
        mirroring_ = value & 3;
    // D-F: IRQ control and counter.
}

uint8_t SunsoftFme7Board::cpuRead(uint16_t address) {
    if (address >= 0x6000 && address < 0x8000 && romAt6000())
        return readPrg((static_cast<uint32_t>(window_ & 0x3F) << 13) | (address & 0x1FFF));
    return CartridgeBoard::cpuRead(address);
}

uint32_t SunsoftFme7Board::prgOffset(uint16_t address) const {
    const uint32_t slot = (address - 0x8000u) >> 13;
    const uint32_t bank = slot < 3 ? prg_[slot] : prgSize() / 0x2000 - 1;
    return (bank << 13) | (address & 0x1FFF);
}

uint32_t SunsoftFme7Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[address >> 10]) << 10) | (address & 0x03FF);
}

bool SunsoftFme7Board::saveRamOffset(uint16_t address, bool, uint32_t* offset) const {
    // ROM at $6000 is read in cpuRead; writes to it go nowhere.
    if (saveRamSize() == 0 || romAt6000() || !(window_ & 0x80))
        return false;
    *offset = (static_cast<uint32_t>(window_ & 0x3F) << 13) | (address & 0x1FFF);
    return true;
}

Mirroring SunsoftFme7Board::mirroring() const {
    return vhabMirroring(mirroring_);
}

}  // namespace emu

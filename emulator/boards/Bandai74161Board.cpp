#include "emulator/boards/Bandai74161Board.h"

namespace emu {

Bandai74161Board::Bandai74161Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      oneScreen_(config.mapper == 152) {}

std::string Bandai74161Board::name() const {
    return oneScreen_ ? "Bandai 74161 with one-screen mirroring" : "Bandai 74161";
}

void Bandai74161Board::resetRegisters() {
    // The latch powers up undefined; we start with PRG and CHR bank 0.
    latch_ = 0;
}

void Bandai74161Board::writeRegister(uint16_t address, uint8_t value) {
    latch_ = afterBusConflict(address, value);
}

uint32_t Bandai74161Board::prgOffset(uint16_t address) const {
    const uint32_t banks = prgSize() / 0x4000;
    const uint32_t selected = (latch_ >> 4) & (oneScreen_ ? 0x07u : 0x0Fu);
    const uint32_t bank = address < 0xC000 ? selected % banks : banks - 1;
    return (bank << 14) | (address & 0x3FFF);
}

uint32_t Bandai74161Board::chrOffset(uint16_t address) const {
    return ((latch_ & 0x0Fu) << 13) | (address & 0x1FFF);
}

bool Bandai74161Board::saveRamOffset(uint16_t, bool, uint32_t*) const {
    return false;
}

Mirroring Bandai74161Board::mirroring() const {
    if (!oneScreen_)
        return headerMirroring();
    return (latch_ & 0x80) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA;
}

}  // namespace emu

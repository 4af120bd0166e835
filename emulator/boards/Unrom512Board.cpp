#include "emulator/boards/Unrom512Board.h"

namespace emu {

// The registry makes the PRG a flash chip, always, and gives the CHR RAM its 32 KiB.
Unrom512Board::Unrom512Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Sst, FlashCommandSet::Sst) {}

bool Unrom512Board::check(const BoardConfig& config, std::string* why) {
    const size_t size = config.prg.size();
    if (size != 0 && (size & (size - 1)) == 0)
        return true;
    *why = "the PRG flash must be 32, 64, 128, 256 or 512 KiB";
    return false;
}

void Unrom512Board::resetRegisters() {
    // The latch powers up undefined; we start with PRG bank 0, CHR bank 0, page A.
    latch_ = 0;
}

void Unrom512Board::writeRegister(uint16_t address, uint8_t value) {
    if (address >= 0xC000)
        latch_ = value;
    else
        writePrgFlash(prgOffset(address), value);
}

uint32_t Unrom512Board::prgOffset(uint16_t address) const {
    const uint32_t bank = address < 0xC000 ? (latch_ & 0x1Fu) : prgSize() / 0x4000 - 1;
    return (bank << 14) | (address & 0x3FFF);
}

uint32_t Unrom512Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>((latch_ >> 5) & 3) << 13) | (address & 0x1FFF);
}

Mirroring Unrom512Board::mirroring() const {
    const Mirroring wired = headerMirroring();
    if (wired == Mirroring::SingleScreenA || wired == Mirroring::SingleScreenB)
        return (latch_ & 0x80) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA;
    return wired;
}

uint8_t* Unrom512Board::nametableCell(uint16_t address) {
    if (headerMirroring() != Mirroring::FourScreen)
        return CartridgeBoard::nametableCell(address);
    std::vector<uint8_t>& ram = chrMemory();
    return &ram[ram.size() - 0x2000 + (address & 0x1FFF)];
}

}  // namespace emu

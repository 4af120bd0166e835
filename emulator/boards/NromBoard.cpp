#include "emulator/boards/NromBoard.h"

namespace emu {

NromBoard::NromBoard(const BoardConfig& config) : CartridgeBoard(config) {}

std::string NromBoard::name() const {
    return hasPrgFlash() || hasChrFlash() ? "NROM flash cart" : "NROM";
}

void NromBoard::cpuWriteFlash(uint16_t address, uint8_t value) {
    if (address >= 0x8000 && hasPrgFlash())
        writePrgFlash(prgOffset(address), value);
    else
        cpuWrite(address, value);
}

}  // namespace emu

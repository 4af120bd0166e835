// A cartridge board as the emulated dumper sees it through the slot: the CPU
// and PPU buses, the flash write strobe, and power-on. One class per board in
// emulator/boards/, built from a .nes image by createBoard().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emu {

// Time as the emulated hardware sees it, in microseconds. Owned by the dumper
// core: it follows real time between host transactions and jumps ahead when
// the emulated firmware waits, so flash busy times are realistic without
// making tests sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t nowMicros() const = 0;
};

enum class Mirroring { Horizontal, Vertical, SingleScreenA, SingleScreenB, FourScreen };

// What a board is built from: the image's contents and what its header says,
// plus the choices the header cannot express.
struct BoardConfig {
    int mapper = 0;
    int submapper = 0;
    std::vector<uint8_t> prg;  // PRG contents (ROM or initial flash contents)
    std::vector<uint8_t> chr;  // CHR contents; empty means 8 KiB CHR RAM
    uint32_t chrRamSize = 0;   // when chr is empty (default 8192)
    Mirroring mirroring = Mirroring::Horizontal;
    bool battery = false;
    uint32_t saveRamSize = 0;         // battery-backed RAM at $6000-$7FFF, 0 for none
    std::vector<uint8_t> saveRam;     // initial contents (from a .sav), may be shorter
    bool prgFlash = false;            // PRG is a parallel NOR flash chip instead of mask ROM
    bool chrFlash = false;            // CHR likewise
    const Clock* clock = nullptr;     // required for flash boards
    bool eraseNeverFinishes = false;  // fault for tests: a flash erase stays busy forever
    // Fault for tests: the flash sector holding this PRG or CHR offset keeps
    // its contents (erases and programs do not take there); -1 for none.
    int prgFlashStuckOffset = -1;
    int chrFlashStuckOffset = -1;
};

class Board {
public:
    virtual ~Board() = default;

    virtual std::string name() const = 0;

    // CPU bus $0000-$FFFF: what the cartridge drives (0xFF where it drives nothing).
    virtual uint8_t cpuRead(uint16_t address) = 0;
    // An ordinary CPU write cycle: mapper registers, save RAM, and flash where the
    // board wires the flash /WE to R/W.
    virtual void cpuWrite(uint16_t address, uint8_t value) = 0;
    // A write with the dumper's flash write strobe: reaches the PRG flash chip's
    // /WE on boards that have one. Default: an ordinary write.
    virtual void cpuWriteFlash(uint16_t address, uint8_t value) { cpuWrite(address, value); }

    // PPU bus $0000-$3FFF.
    virtual uint8_t ppuRead(uint16_t address) = 0;
    virtual void ppuWrite(uint16_t address, uint8_t value) = 0;

    // Registers to their documented power-on state.
    virtual void powerOn() = 0;

    // Battery-backed save RAM, or nullptr when the board has none.
    virtual std::vector<uint8_t>* saveRam() { return nullptr; }
    // Current PRG/CHR contents (flash boards change them).
    virtual const std::vector<uint8_t>& prgContents() const = 0;
    virtual const std::vector<uint8_t>& chrContents() const = 0;
};

// The board for a configuration, or nullptr with a message in *error when the
// mapper or the sizes are not supported.
std::unique_ptr<Board> createBoard(const BoardConfig& config, std::string* error);

// Mapper numbers createBoard() supports.
std::vector<int> supportedMappers();

}  // namespace emu

// A parallel NOR flash chip with the JEDEC command set: unlock cycles, byte
// program, sector and chip erase with busy times on the emulated clock, the
// autoselect (ID) mode and reset. Boards put one behind their PRG or CHR pins.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/Board.h"

namespace emu {

// How the chip decodes its command addresses.
enum class FlashCommandSet {
    Amd,  // A10-A0: unlock cycles at 0x555 / 0x2AA
    Sst,  // A14-A0: unlock cycles at 0x5555 / 0x2AAA
};

class FlashChip {
public:
    static constexpr uint32_t kSectorSize = 4096;  // bytes, uniform
    static constexpr uint64_t kProgramMicros = 14;
    static constexpr uint64_t kSectorEraseMicros = 18000;
    static constexpr uint64_t kChipEraseMicros = 70000;

    // contents must not be empty; addresses wrap modulo its size.
    FlashChip(std::vector<uint8_t> contents, FlashCommandSet commands, const Clock* clock);

    // While an operation runs, every read returns status: DQ7 is the complement
    // of the data bit being programmed (0 while erasing) and DQ6 toggles on
    // every read; the other bits read 0.
    uint8_t read(uint32_t address);
    // One write cycle (/WE strobe). Ignored while busy.
    void write(uint32_t address, uint8_t value);

    bool busy() const;
    // Back to read mode (command sequence and ID mode); an operation in
    // progress continues, as the chip keeps its supply in the slot.
    void resetCommandState();
    // Fault for tests: erases never finish.
    void setEraseNeverFinishes(bool never) { eraseNeverFinishes_ = never; }
    // Fault for tests: the sector holding `offset` keeps its contents; erases
    // and byte programs there run their busy time and change nothing. -1: none.
    void setStuckSector(int64_t offset) { stuckOffset_ = offset; }

    uint8_t makerId() const;
    uint8_t deviceId() const;
    const std::vector<uint8_t>& contents() const { return contents_; }

private:
    enum class State {
        Read,
        Unlocked1,
        Unlocked2,
        ProgramSetup,
        EraseSetup,
        EraseUnlocked1,
        EraseUnlocked2
    };
    enum class Operation { None, Program, Erase };

    bool isCommandAddress(uint32_t address, uint32_t chipAddress) const;
    bool inStuckSector(uint32_t offset) const;
    void eraseRange(uint32_t start, uint32_t end);
    void startOperation(Operation operation, uint64_t micros);

    std::vector<uint8_t> contents_;
    FlashCommandSet commands_;
    const Clock* clock_;
    State state_ = State::Read;
    bool idMode_ = false;
    Operation operation_ = Operation::None;
    uint64_t busyUntil_ = 0;  // clock micros
    bool eraseNeverFinishes_ = false;
    int64_t stuckOffset_ = -1;
    uint8_t programData_ = 0;  // the byte being programmed, for DQ7
    bool toggle_ = false;      // DQ6
};

}  // namespace emu

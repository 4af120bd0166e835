// The faults a test can ask of the emulated dumper, kept apart from the
// dumper's normal behaviour: the cable pulled after N transactions, a
// cartridge whose top 8 KiB read differently every time, and a save memory
// with one bit that keeps its value. (The firmware faults, a bank write that
// does not take and a link-key read without answer, live in DumperFirmware; a
// flash erase that never ends and a flash sector that keeps its contents live
// in the boards' FlashChip.)
#pragma once

#include <cstdint>
#include <string>

namespace emu {

class Board;
struct EmulatorOptions;

class FaultInjector {
public:
    explicit FaultInjector(const EmulatorOptions& options);

    // Counts one host transaction (a read, or one write of the command file).
    // False once the dumper counts as unplugged.
    bool admit();
    bool unplugged() const { return unplugged_; }

    // Applies the cartridge faults to one read of the data file at `offset`.
    void distortRead(uint32_t offset, uint8_t* buffer, uint32_t length);

    // Notes the stuck save-RAM bit's value as the board holds it at start;
    // false (with a message) when the board has no such byte.
    bool keepSaveRamBit(Board* board, std::string* error);
    // Puts the stuck bit back after a CPU write cycle, whatever the board made of it.
    void afterCpuWrite(Board* board);

private:
    int unplugAfter_;
    bool unstable_;
    long long transactions_ = 0;
    bool unplugged_ = false;
    uint32_t unstableReads_ = 0;
    int stuckByte_;
    uint8_t stuckMask_;
    uint8_t stuckValue_ = 0;  // the bit as it stays, in its place
};

}  // namespace emu

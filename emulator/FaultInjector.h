// The faults a test can ask of the emulated dumper, kept apart from the
// dumper's normal behaviour: the cable pulled after N transactions, and a
// cartridge whose top 8 KiB read differently every time. (The firmware faults,
// a bank write that does not take and a link-key read without answer, live in
// DumperFirmware; a flash erase that never ends lives in the boards' FlashChip.)
#pragma once

#include <cstdint>

namespace emu {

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

private:
    int unplugAfter_;
    bool unstable_;
    long long transactions_ = 0;
    bool unplugged_ = false;
    uint32_t unstableReads_ = 0;
};

}  // namespace emu

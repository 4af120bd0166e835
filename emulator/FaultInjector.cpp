#include "emulator/FaultInjector.h"

#include <algorithm>

#include "emulator/EmulatedDumper.h"

namespace emu {

namespace {

constexpr uint32_t kUnstableStart = 0xE000;
constexpr uint32_t kUnstableEnd = 0x10000;
constexpr uint32_t kUnstableSpacing = 64;  // one flipped bit every 64 bytes, shifted by each read

}  // namespace

FaultInjector::FaultInjector(const EmulatorOptions& options)
    : unplugAfter_(options.unplugAfter), unstable_(options.unstableCartridge) {}

bool FaultInjector::admit() {
    if (!unplugged_ && unplugAfter_ >= 0 && transactions_ >= unplugAfter_) {
        unplugged_ = true;
    }
    if (!unplugged_) {
        ++transactions_;
    }
    return !unplugged_;
}

void FaultInjector::distortRead(uint32_t offset, uint8_t* buffer, uint32_t length) {
    const uint32_t end = offset + length;
    if (unstable_ && end > kUnstableStart && offset < kUnstableEnd) {
        const uint32_t shift = unstableReads_++ % kUnstableSpacing;
        for (uint32_t a = std::max(offset, kUnstableStart); a < std::min(end, kUnstableEnd); ++a) {
            if (a % kUnstableSpacing == shift) {
                buffer[a - offset] ^= 0x01;
            }
        }
    }
}

}  // namespace emu

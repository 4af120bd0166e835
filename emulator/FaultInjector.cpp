#include "emulator/FaultInjector.h"

#include <algorithm>
#include <vector>

#include "emulator/Board.h"
#include "emulator/EmulatedDumper.h"

namespace emu {

namespace {

constexpr uint32_t kUnstableStart = 0xE000;
constexpr uint32_t kUnstableEnd = 0x10000;
constexpr uint32_t kUnstableSpacing = 64;  // one flipped bit every 64 bytes, shifted by each read

}  // namespace

FaultInjector::FaultInjector(const EmulatorOptions& options)
    : unplugAfter_(options.unplugAfter),
      unstable_(options.unstableCartridge),
      stuckByte_(options.stuckRamByte),
      stuckMask_(static_cast<uint8_t>(1u << (options.stuckRamBit & 7))) {}

bool FaultInjector::keepSaveRamBit(Board* board, std::string* error) {
    if (stuckByte_ < 0) {
        return true;
    }
    std::vector<uint8_t>* ram = board ? board->saveRam() : nullptr;
    if (ram == nullptr || static_cast<size_t>(stuckByte_) >= ram->size()) {
        *error = "--stuck-ram-bit: the board's save memory has no byte " +
                 std::to_string(stuckByte_) + " (it holds " +
                 std::to_string(ram ? ram->size() : 0) + " bytes)";
        return false;
    }
    stuckValue_ = (*ram)[static_cast<size_t>(stuckByte_)] & stuckMask_;
    return true;
}

void FaultInjector::afterCpuWrite(Board* board) {
    if (stuckByte_ < 0) {
        return;
    }
    std::vector<uint8_t>* ram = board->saveRam();
    if (ram != nullptr && static_cast<size_t>(stuckByte_) < ram->size()) {
        uint8_t& cell = (*ram)[static_cast<size_t>(stuckByte_)];
        cell = static_cast<uint8_t>((cell & ~stuckMask_) | stuckValue_);
    }
}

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

// The emulated dumper's clock: real time since start plus every wait the
// emulated firmware skipped. Between host transactions it follows the wall
// clock (a host that sleeps 1 s sees a 70 ms erase finish); when the firmware
// waits for the hardware (a byte program) it jumps ahead instead of sleeping.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "emulator/Board.h"

namespace emu {

class EmulatorClock : public Clock {
public:
    EmulatorClock() : start_(std::chrono::steady_clock::now()) {}

    uint64_t nowMicros() const override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<uint64_t>(
                   std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) +
               skipped_.load();
    }
    // Moves the emulated time forward without waiting.
    void advance(uint64_t micros) { skipped_ += micros; }

private:
    std::chrono::steady_clock::time_point start_;
    std::atomic<uint64_t> skipped_{0};
};

}  // namespace emu

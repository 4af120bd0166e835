// A two-wire serial EEPROM as the Bandai LZ93D50 boards carry one: the
// 24C02 (256 bytes, I2C with the device address 1010xxx, bits most
// significant first) or the Xicor-style 24C01 (128 bytes, no device address:
// a 7-bit word address and the read/write bit follow the start condition,
// bits least significant first). Both acknowledge every byte they take, write
// pages of four bytes (more wrap within the page), start a self-timed write
// cycle at the stop condition and answer nothing until it has ended (the
// acknowledge polling of the datasheets).
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/Board.h"

namespace emu {

class SerialEeprom {
public:
    enum class Kind { C24C01, C24C02 };

    static constexpr uint32_t kPageSize = 4;
    static constexpr uint64_t kWriteCycleMicros = 5000;

    // `clock` times the write cycle; without one a write cycle ends at once.
    SerialEeprom(Kind kind, const Clock* clock);

    // The lines as the master drives them now: the clock, and the data line
    // (true: released or driven high). Call on every change.
    void drive(bool scl, bool sda);
    // The data line as it reads: low when either side pulls it low.
    bool sda() const { return masterSda_ && !pullsLow_; }

    // Power applied: both lines high, no transfer under way; the cells keep
    // what they hold.
    void powerOn();

    // The cells; a loaded .sav and the stop of the emulator go through here.
    std::vector<uint8_t>& memory() { return memory_; }
    bool busy() const;

private:
    enum class Phase { Idle, Receiving, Sending };
    enum class Expect { DeviceAddress, WordAddress, Data };

    void start();
    void stop();
    void risingEdge();
    void fallingEdge();
    // A whole byte arrived: whether it is acknowledged.
    bool byteReceived(uint8_t value);
    // The byte at the address counter goes out next; the counter moves on.
    void loadByte();
    void presentBit();
    uint32_t size() const { return static_cast<uint32_t>(memory_.size()); }

    Kind kind_;
    const Clock* clock_;
    std::vector<uint8_t> memory_;
    bool scl_ = true;
    bool masterSda_ = true;
    bool pullsLow_ = false;

    Phase phase_ = Phase::Idle;
    Expect expect_ = Expect::DeviceAddress;
    int clocks_ = 0;       // rising edges of SCL in the current byte, 0-9
    bool acking_ = false;  // the ninth clock of a received byte: the chip holds SDA low
    uint8_t shift_ = 0;
    bool masterAcked_ = false;
    bool sendAfterAck_ = false;  // a read was asked for: send once the ack clock ends
    uint32_t address_ = 0;       // the word address counter
    // The bytes of a page write, in arrival order, until the stop condition.
    std::vector<std::pair<uint32_t, uint8_t>> pending_;
    uint64_t busyUntil_ = 0;
};

}  // namespace emu

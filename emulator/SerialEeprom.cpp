#include "emulator/SerialEeprom.h"

namespace emu {

namespace {

constexpr uint8_t kDeviceTypeMask = 0xF0;
constexpr uint8_t kDeviceType = 0xA0;  // 1010xxx, the 24C02's device address

}  // namespace

SerialEeprom::SerialEeprom(Kind kind, const Clock* clock)
    : kind_(kind), clock_(clock), memory_(kind == Kind::C24C01 ? 128 : 256, 0xFF) {}

bool SerialEeprom::busy() const {
    return clock_ != nullptr && clock_->nowMicros() < busyUntil_;
}

void SerialEeprom::powerOn() {
    scl_ = true;
    masterSda_ = true;
    pullsLow_ = false;
    phase_ = Phase::Idle;
    pending_.clear();
    busyUntil_ = 0;
}

void SerialEeprom::drive(bool scl, bool sda) {
    if (busy()) {
        // Inputs are disabled during the write cycle: nothing is seen.
        scl_ = scl;
        masterSda_ = sda;
        pullsLow_ = false;
        phase_ = Phase::Idle;
        return;
    }
    const bool before = this->sda();
    if (scl != scl_) {
        // A clock edge and a data change in one register write: the data
        // changes while the clock is low, which is what the master means.
        if (scl) {
            masterSda_ = sda;
            scl_ = true;
            risingEdge();
        } else {
            scl_ = false;
            fallingEdge();
            masterSda_ = sda;
        }
        return;
    }
    masterSda_ = sda;
    const bool after = this->sda();
    if (scl_ && after != before) {
        if (after) {
            stop();
        } else {
            start();
        }
    }
}

void SerialEeprom::start() {
    phase_ = Phase::Receiving;
    expect_ = Expect::DeviceAddress;
    clocks_ = 0;
    acking_ = false;
    shift_ = 0;
    pullsLow_ = false;
    sendAfterAck_ = false;
    // A repeated start abandons a page write that no stop ended.
    pending_.clear();
}

void SerialEeprom::stop() {
    if (phase_ == Phase::Receiving && expect_ == Expect::Data && !pending_.empty()) {
        for (const auto& [at, value] : pending_) {
            memory_[at % size()] = value;
        }
        if (clock_ != nullptr) {
            busyUntil_ = clock_->nowMicros() + kWriteCycleMicros;
        }
    }
    pending_.clear();
    phase_ = Phase::Idle;
    pullsLow_ = false;
}

void SerialEeprom::risingEdge() {
    if (phase_ == Phase::Receiving) {
        if (acking_) {
            clocks_ = 9;
        } else if (clocks_ < 8) {
            const uint8_t bit = sda() ? 1 : 0;
            shift_ = kind_ == Kind::C24C02 ? static_cast<uint8_t>((shift_ << 1) | bit)
                                           : static_cast<uint8_t>(shift_ | (bit << clocks_));
            ++clocks_;
        }
    } else if (phase_ == Phase::Sending) {
        if (clocks_ < 8) {
            ++clocks_;
        } else if (clocks_ == 8) {
            masterAcked_ = !sda();
            clocks_ = 9;
        }
    }
}

void SerialEeprom::fallingEdge() {
    if (phase_ == Phase::Receiving) {
        if (!acking_ && clocks_ == 8) {
            if (!byteReceived(shift_)) {
                phase_ = Phase::Idle;
                pullsLow_ = false;
                return;
            }
            acking_ = true;
            pullsLow_ = true;
        } else if (acking_ && clocks_ == 9) {
            acking_ = false;
            pullsLow_ = false;
            clocks_ = 0;
            shift_ = 0;
            if (sendAfterAck_) {
                sendAfterAck_ = false;
                phase_ = Phase::Sending;
                loadByte();
            }
        }
    } else if (phase_ == Phase::Sending) {
        if (clocks_ < 8) {
            presentBit();
        } else if (clocks_ == 8) {
            pullsLow_ = false;  // the master acknowledges, or not
        } else if (masterAcked_) {
            loadByte();
        } else {
            phase_ = Phase::Idle;
            pullsLow_ = false;
        }
    }
}

bool SerialEeprom::byteReceived(uint8_t value) {
    switch (expect_) {
        case Expect::DeviceAddress:
            if (kind_ == Kind::C24C01) {
                // Seven address bits, then the read/write bit.
                address_ = value & 0x7F;
                if (value & 0x80) {
                    sendAfterAck_ = true;
                } else {
                    expect_ = Expect::Data;
                }
                return true;
            }
            if ((value & kDeviceTypeMask) != kDeviceType) {
                return false;
            }
            if (value & 1) {
                sendAfterAck_ = true;
            } else {
                expect_ = Expect::WordAddress;
            }
            return true;
        case Expect::WordAddress:
            address_ = value % size();
            expect_ = Expect::Data;
            return true;
        case Expect::Data:
            pending_.emplace_back(address_, value);
            // Only the address bits within the page count up.
            address_ = (address_ & ~(kPageSize - 1)) | ((address_ + 1) & (kPageSize - 1));
            return true;
    }
    return false;
}

void SerialEeprom::loadByte() {
    shift_ = memory_[address_ % size()];
    address_ = (address_ + 1) % size();
    clocks_ = 0;
    presentBit();
}

void SerialEeprom::presentBit() {
    const int index = kind_ == Kind::C24C02 ? 7 - clocks_ : clocks_;
    pullsLow_ = ((shift_ >> index) & 1) == 0;
}

}  // namespace emu

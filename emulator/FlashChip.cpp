#include "emulator/FlashChip.h"

#include <algorithm>
#include <utility>

namespace emu {

namespace {

struct CommandAddresses {
    uint32_t mask;
    uint32_t first;   // 1st, 3rd, 4th and 6th (chip erase) cycles
    uint32_t second;  // 2nd and 5th cycles
};

CommandAddresses commandAddresses(FlashCommandSet commands) {
    if (commands == FlashCommandSet::Sst)
        return {0x7FFF, 0x5555, 0x2AAA};
    return {0x07FF, 0x0555, 0x02AA};
}

}  // namespace

FlashChip::FlashChip(std::vector<uint8_t> contents, FlashCommandSet commands, const Clock* clock)
    : contents_(std::move(contents)), commands_(commands), clock_(clock) {}

bool FlashChip::isCommandAddress(uint32_t address, uint32_t chipAddress) const {
    return (address & commandAddresses(commands_).mask) == chipAddress;
}

bool FlashChip::inStuckSector(uint32_t offset) const {
    if (stuckOffset_ < 0) {
        return false;
    }
    const uint32_t sector = std::min<uint32_t>(kSectorSize, contents_.size());
    return offset / sector ==
           static_cast<uint32_t>(stuckOffset_ % static_cast<int64_t>(contents_.size())) / sector;
}

void FlashChip::eraseRange(uint32_t start, uint32_t end) {
    for (uint32_t at = start; at < end; ++at) {
        if (!inStuckSector(at)) {
            contents_[at] = 0xFF;
        }
    }
}

bool FlashChip::busy() const {
    if (operation_ == Operation::None)
        return false;
    if (operation_ == Operation::Erase && eraseNeverFinishes_)
        return true;
    return clock_->nowMicros() < busyUntil_;
}

void FlashChip::startOperation(Operation operation, uint64_t micros) {
    operation_ = operation;
    busyUntil_ = clock_->nowMicros() + micros;
    state_ = State::Read;
}

uint8_t FlashChip::read(uint32_t address) {
    if (busy()) {
        toggle_ = !toggle_;
        uint8_t dq7 = operation_ == Operation::Program ? (~programData_ & 0x80) : 0x00;
        return dq7 | (toggle_ ? 0x40 : 0x00);
    }
    operation_ = Operation::None;
    if (idMode_)
        return (address & 1) ? deviceId() : makerId();
    return contents_[address % contents_.size()];
}

void FlashChip::write(uint32_t address, uint8_t value) {
    if (busy())
        return;
    operation_ = Operation::None;
    const CommandAddresses at = commandAddresses(commands_);
    if (value == 0xF0 && state_ != State::ProgramSetup) {
        // Reset: leaves ID mode and any half-entered sequence.
        state_ = State::Read;
        idMode_ = false;
        return;
    }
    switch (state_) {
        case State::Read:
            state_ = (value == 0xAA && isCommandAddress(address, at.first)) ? State::Unlocked1
                                                                            : State::Read;
            return;
        case State::Unlocked1:
            state_ = (value == 0x55 && isCommandAddress(address, at.second)) ? State::Unlocked2
                                                                             : State::Read;
            return;
        case State::Unlocked2:
            state_ = State::Read;
            if (!isCommandAddress(address, at.first))
                return;
            if (value == 0xA0)
                state_ = State::ProgramSetup;
            else if (value == 0x80)
                state_ = State::EraseSetup;
            else if (value == 0x90)
                idMode_ = true;
            return;
        case State::ProgramSetup: {
            // Programming can only clear bits; only an erase sets them again.
            const uint32_t offset = address % contents_.size();
            if (!inStuckSector(offset)) {
                contents_[offset] &= value;
            }
            programData_ = value;
            startOperation(Operation::Program, kProgramMicros);
            return;
        }
        case State::EraseSetup:
            state_ = (value == 0xAA && isCommandAddress(address, at.first)) ? State::EraseUnlocked1
                                                                            : State::Read;
            return;
        case State::EraseUnlocked1:
            state_ = (value == 0x55 && isCommandAddress(address, at.second)) ? State::EraseUnlocked2
                                                                             : State::Read;
            return;
        case State::EraseUnlocked2:
            state_ = State::Read;
            if (value == 0x10 && isCommandAddress(address, at.first)) {
                eraseRange(0, static_cast<uint32_t>(contents_.size()));
                startOperation(Operation::Erase, kChipEraseMicros);
            } else if (value == 0x30) {
                const uint32_t sector = std::min<uint32_t>(kSectorSize, contents_.size());
                const uint32_t start = (address % contents_.size()) / sector * sector;
                const uint32_t end = std::min<uint32_t>(start + sector, contents_.size());
                eraseRange(start, end);
                startOperation(Operation::Erase, kSectorEraseMicros);
            }
            return;
    }
}

void FlashChip::resetCommandState() {
    state_ = State::Read;
    idMode_ = false;
}

uint8_t FlashChip::makerId() const {
    return commands_ == FlashCommandSet::Sst ? 0xBF : 0x01;
}

uint8_t FlashChip::deviceId() const {
    if (commands_ == FlashCommandSet::Amd)
        return 0x20;
    if (contents_.size() > 256 * 1024)
        return 0xB7;
    if (contents_.size() > 128 * 1024)
        return 0xB6;
    return 0xB5;
}

}  // namespace emu

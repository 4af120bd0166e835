#include "emulator/DumperFirmware.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device/CommandFrame.h"
#include "device/Crc16.h"
#include "emulator/EmulatedDumper.h"
#include "emulator/FirmwareImages.h"

namespace emu {

namespace {

constexpr uint32_t kFlashSize = 64 * 1024;  // 0x08000000-0x0800FFFF
constexpr uint32_t kApplicationOffset = frame::kApplicationBase - frame::kFlashBase;
constexpr uint32_t kApplicationSize = frame::kApplicationBanks * frame::kBankSize;
const uint8_t kBootBytes[4] = {'B', 'O', 'O', 'T'};

// State file: magic, format version, flags, link key, the whole program flash.
const uint8_t kStateMagic[8] = {'F', 'C', 'E', 'M', 'U', 'S', 'T', 0x1A};
constexpr uint8_t kStateVersion = 1;
constexpr uint8_t kStateBootloader = 0x01;  // the next power-on starts the bootloader
constexpr uint8_t kStateLegacy = 0x02;      // the bootloader is the legacy build
constexpr size_t kStateHeaderSize = 8 + 1 + 1 + 8;

std::string hex(uint32_t v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, v);
    return text;
}

}  // namespace

DumperFirmware::DumperFirmware(const EmulatorOptions& options)
    : flash_(kFlashSize, 0xFF),
      legacyBootloader_(options.legacyBootloader || options.bootMode == BootMode::BootloaderLegacy),
      failingBank_(options.failingBank),
      failLinkKey_(options.failLinkKey) {
    std::memcpy(linkKey_, options.linkKey, sizeof linkKey_);
    const std::vector<uint8_t> bootloader = bootloaderContents(options.knownBootloader);
    std::copy(bootloader.begin(), bootloader.end(), flash_.begin());
    if (options.firmwareVersion > 0) {
        const std::vector<uint8_t> image = applicationImage(options.firmwareVersion);
        std::copy(image.begin(), image.end(), flash_.begin() + kApplicationOffset);
    }
    // Asked for the application with none in flash, the dumper stays in its bootloader.
    bootloaderRunning_ = options.bootMode != BootMode::Application || applicationVersion() == 0;
}

int DumperFirmware::applicationVersion() const {
    return applicationImageVersion(flash_.data() + kApplicationOffset, kApplicationSize);
}

bool DumperFirmware::startsInBootloader() const {
    const bool wanted = bootTargetSet_ ? bootToBootloader_ : bootloaderRunning_;
    return wanted || applicationVersion() == 0;
}

std::vector<uint8_t> DumperFirmware::saveState() const {
    std::vector<uint8_t> state(kStateMagic, kStateMagic + sizeof kStateMagic);
    state.push_back(kStateVersion);
    state.push_back(static_cast<uint8_t>((startsInBootloader() ? kStateBootloader : 0) |
                                         (legacyBootloader_ ? kStateLegacy : 0)));
    state.insert(state.end(), linkKey_, linkKey_ + sizeof linkKey_);
    state.insert(state.end(), flash_.begin(), flash_.end());
    return state;
}

bool DumperFirmware::restoreState(const std::vector<uint8_t>& state, std::string* error) {
    if (state.size() != kStateHeaderSize + kFlashSize ||
        !std::equal(kStateMagic, kStateMagic + sizeof kStateMagic, state.begin())) {
        *error = "not a state file of the emulated dumper";
        return false;
    }
    if (state[8] != kStateVersion) {
        *error = "state file format " + std::to_string(state[8]) + " is not known here";
        return false;
    }
    const uint8_t flags = state[9];
    legacyBootloader_ = (flags & kStateLegacy) != 0;
    std::copy_n(state.begin() + 10, sizeof linkKey_, linkKey_);
    std::copy(state.begin() + kStateHeaderSize, state.end(), flash_.begin());
    bootloaderRunning_ = (flags & kStateBootloader) != 0 || applicationVersion() == 0;
    bootToBootloader_ = false;
    bootTargetSet_ = false;
    updating_ = false;
    return true;
}

std::string DumperFirmware::identity() const {
    if (bootloaderRunning_) {
        return legacyBootloader_ ? "BOOT0301_NES" : "BOOT_NES_V2_400";
    }
    return "NES_PCB02_FW" + std::to_string(applicationVersion());
}

DumperFirmware::Outcome DumperFirmware::execute(const uint8_t* frame, std::string* text) {
    const uint32_t parameter = frame::getLe32(frame + frame::kParameterOffset);
    switch (frame[2]) {
        case frame::kReadLinkKey:
            return readLinkKey(text);
        case frame::kSetBootTarget:
            return setBootTarget(frame, text);
        case frame::kBeginUpdate:
            return beginUpdate(text);
        case frame::kEraseBank:
            return eraseBank(parameter, text);
        case frame::kReadBankCrc:
            return readBankCrc(parameter, text);
        case frame::kWriteBank:
            return writeBank(frame, text);
        case frame::kRestartDevice:
            return restart(text);
        default:
            *text = "unknown system opcode " + hex(frame[2], 2);
            return Outcome::Rejected;
    }
}

void DumperFirmware::setAnswer(const uint8_t* data, uint32_t length) {
    std::memset(answer_, 0, sizeof answer_);
    std::memcpy(answer_, data, length);
}

DumperFirmware::Outcome DumperFirmware::readLinkKey(std::string* text) {
    if (failLinkKey_) {
        answerFails_ = true;
        *text = "readLinkKey: no answer (fault)";
        return Outcome::Done;
    }
    // Key block: the link key, then its complement.
    uint8_t block[16];
    for (int i = 0; i < 8; ++i) {
        block[i] = linkKey_[i];
        block[8 + i] = static_cast<uint8_t>(~linkKey_[i]);
    }
    setAnswer(block, sizeof block);
    char keyText[17];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(keyText + 2 * i, 3, "%02X", linkKey_[i]);
    }
    *text = std::string("readLinkKey -> ") + keyText;
    return Outcome::Done;
}

DumperFirmware::Outcome DumperFirmware::setBootTarget(const uint8_t* frame, std::string* text) {
    const uint8_t* code = frame + frame::kParameterOffset;
    if (std::memcmp(code, kBootBytes, 4) == 0) {
        bootToBootloader_ = true;
        bootTargetSet_ = true;
        *text = "setBootTarget BOOT (bootloader after the next restart)";
        return Outcome::Done;
    }
    const uint32_t value = frame::getLe32(code);
    if (value == 0xFFFFFFFF || value == 0) {
        bootToBootloader_ = false;
        bootTargetSet_ = true;
        *text = "setBootTarget " + hex(value, 8) + " (application after the next restart)";
        return Outcome::Done;
    }
    *text = "setBootTarget: unknown boot target " + hex(value, 8);
    return Outcome::Rejected;
}

DumperFirmware::Outcome DumperFirmware::beginUpdate(std::string* text) {
    if (!bootloaderRunning_) {
        *text = "beginUpdate ignored: the application is running";
        return Outcome::Ignored;
    }
    updating_ = true;
    *text = "beginUpdate";
    return Outcome::Done;
}

int DumperFirmware::applicationBank(uint32_t address) {
    if (address < frame::kApplicationBase ||
        address >= frame::kApplicationBase + kApplicationSize) {
        return -1;
    }
    return static_cast<int>((address - frame::kApplicationBase) / frame::kBankSize);
}

bool DumperFirmware::updateAllowed(std::string* text, const char* what) const {
    if (!bootloaderRunning_) {
        *text = std::string(what) + " ignored: the application is running";
        return false;
    }
    if (!updating_) {
        *text = std::string(what) + " ignored: no beginUpdate since the bootloader started";
        return false;
    }
    return true;
}

DumperFirmware::Outcome DumperFirmware::eraseBank(uint32_t address, std::string* text) {
    const int bank = applicationBank(address);
    if (bank < 0 || address % frame::kBankSize != 0) {
        *text = "eraseBank " + hex(address, 8) + ": not a bank of the application area";
        return Outcome::Rejected;
    }
    if (!updateAllowed(text, "eraseBank")) {
        return Outcome::Ignored;
    }
    std::fill_n(flash_.begin() + (address - frame::kFlashBase), frame::kBankSize, 0xFF);
    *text = "eraseBank " + hex(address, 8) + " (application bank " + std::to_string(bank) + ")";
    return Outcome::Done;
}

DumperFirmware::Outcome DumperFirmware::readBankCrc(uint32_t address, std::string* text) {
    if (address < frame::kFlashBase || address - frame::kFlashBase >= kFlashSize ||
        address % frame::kBankSize != 0) {
        *text = "readBankCrc " + hex(address, 8) + ": not a bank of the program flash";
        return Outcome::Rejected;
    }
    const uint16_t crc = calcCrc16(flash_.data() + (address - frame::kFlashBase), frame::kBankSize);
    const uint8_t answer[2] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)};
    setAnswer(answer, sizeof answer);
    *text = "readBankCrc " + hex(address, 8) + " -> " + hex(crc, 4);
    return Outcome::Done;
}

DumperFirmware::Outcome DumperFirmware::writeBank(const uint8_t* frame, std::string* text) {
    const uint32_t address = frame::getLe32(frame + frame::kParameterOffset);
    const uint32_t length = frame::getLe16(frame + frame::kBankLengthOffset);
    const int bank = applicationBank(address);
    if (length == 0 || length > frame::kMaxBankChunk) {
        *text = "writeBank " + hex(address, 8) + ": bad length " + std::to_string(length);
        return Outcome::Rejected;
    }
    const uint32_t inBank = (address - frame::kFlashBase) % frame::kBankSize;
    if (bank < 0 || inBank + length > frame::kBankSize) {
        *text = "writeBank " + hex(address, 8) + "+" + std::to_string(length) +
                ": not inside one bank of the application area";
        return Outcome::Rejected;
    }
    if (!updateAllowed(text, "writeBank")) {
        return Outcome::Ignored;
    }
    *text = "writeBank " + hex(address, 8) + "+" + std::to_string(length) + " (application bank " +
            std::to_string(bank) + ")";
    if (bank == failingBank_) {
        *text += ": did not take (fault)";
        return Outcome::Done;
    }
    // The host masks the image with the link key, byte k of a bank with key[k mod 8].
    uint8_t* cell = flash_.data() + (address - frame::kFlashBase);
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t value = frame[frame::kDataOffset + i] ^ linkKey_[(inBank + i) % 8];
        cell[i] &= value;  // flash programming only clears bits
    }
    return Outcome::Done;
}

DumperFirmware::Outcome DumperFirmware::restart(std::string* text) {
    bootloaderRunning_ = bootToBootloader_ || applicationVersion() == 0;
    bootToBootloader_ = false;
    bootTargetSet_ = false;
    updating_ = false;
    answerFails_ = false;
    std::memset(answer_, 0, sizeof answer_);
    ++restarts_;
    *text = "restartDevice -> " + identity();
    return Outcome::Done;
}

}  // namespace emu

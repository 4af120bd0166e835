#include "device/DeviceCommands.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "device/CommandFrame.h"
#include "device/DumperLink.h"
#include "device/DumperProcess.h"
#include "device/FlashCipher.h"

namespace {

constexpr DeviceOps kDeviceOps = {readData,           readData,     ppuWriteBytes, cpuWriteBytes,
                                  cpuWriteFlashBytes, prgFlashData, chrFlashData,  ramWriteBytes};

std::vector<uint8_t> frames(uint32_t count) {
    return std::vector<uint8_t>(count * frame::kSize);
}

uint32_t send(std::vector<uint8_t>& buffer) {
    return sendCommand(buffer.data(), static_cast<uint32_t>(buffer.size()));
}

void putCartridgeHeader(uint8_t* f, uint8_t opcode, uint32_t address, uint32_t length) {
    f[1] = frame::kCartridgeClass;
    f[2] = opcode;
    frame::putLe16(f + frame::kAddressOffset, address & 0xFFFF);
    frame::putLe16(f + frame::kLengthOffset, length & 0xFFFF);
}

void putSystemHeader(uint8_t* f, uint8_t opcode, uint32_t parameter) {
    f[1] = frame::kSystemClass;
    f[2] = opcode;
    frame::putLe32(f + frame::kParameterOffset, parameter);
}

// One single-byte write frame per pair.
uint32_t writeBatch(uint8_t opcode, const uint32_t* addresses, const uint32_t* values,
                    uint32_t count) {
    std::vector<uint8_t> buffer = frames(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* f = buffer.data() + i * frame::kSize;
        putCartridgeHeader(f, opcode, addresses[i], 1);
        f[frame::kDataOffset] = static_cast<uint8_t>(values[i]);
    }
    return send(buffer);
}

// Flash data in 480-byte chunks, each chunk's first 8 bytes enciphered. A chunk
// shorter than 8 bytes is padded with zeros to one block and carries the whole
// enciphered block; its length field still says how many bytes are data.
uint32_t flashData(uint8_t opcode, uint32_t address, const uint8_t* data, uint32_t count) {
    const uint32_t chunks = (count + frame::kMaxFlashChunk - 1) / frame::kMaxFlashChunk;
    std::vector<uint8_t> buffer = frames(chunks);
    DumperProcess& process = dumperProcess();
    std::lock_guard<std::mutex> lock(process.cipherMutex);
    for (uint32_t i = 0; i < chunks; ++i) {
        uint8_t* f = buffer.data() + i * frame::kSize;
        const uint32_t start = i * frame::kMaxFlashChunk;
        const uint32_t length = std::min<uint32_t>(frame::kMaxFlashChunk, count - start);
        putCartridgeHeader(f, opcode, address + start, length);
        std::memcpy(f + frame::kDataOffset, data + start, length);
        // Flash data never goes out in clear: without a working cipher nothing is sent.
        if (!process.flashCipher().encipher(f + frame::kDataOffset)) {
            return 0;
        }
    }
    return send(buffer);
}

}  // namespace

const DeviceOps* deviceOps() {
    return dumperProcess().deviceOpsFilled.load() ? &kDeviceOps : nullptr;
}

uint32_t initDevice(uint8_t oldAdapter) {
    dumperProcess().deviceOpsFilled.store(true);
    std::vector<uint8_t> buffer = frames(1);
    buffer[1] = frame::kCartridgeClass;
    buffer[2] = frame::kInitDevice;
    buffer[frame::kFlagOffset] = oldAdapter;
    buffer[frame::kDataOffset] = oldAdapter;
    return send(buffer);
}

uint32_t readData(uint32_t address, uint8_t* buffer, uint32_t length) {
    return readDeviceFile(dumperFilePath(kDataFileName), buffer, length, address);
}

uint32_t cpuWriteBytes(const uint32_t* addresses, const uint32_t* values, uint32_t count) {
    return writeBatch(frame::kCpuWriteBytes, addresses, values, count);
}

uint32_t cpuWriteFlashBytes(const uint32_t* addresses, const uint32_t* values, uint32_t count) {
    return writeBatch(frame::kCpuWriteFlashBytes, addresses, values, count);
}

uint32_t ppuWriteBytes(const uint32_t* addresses, const uint32_t* values, uint32_t count) {
    return writeBatch(frame::kPpuWriteBytes, addresses, values, count);
}

uint32_t ramWriteBytes(uint32_t address, const uint8_t* data, uint32_t count) {
    std::vector<uint8_t> buffer = frames(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* f = buffer.data() + i * frame::kSize;
        putCartridgeHeader(f, frame::kCpuWriteBytes, address + i, 1);
        f[frame::kDataOffset] = data[i];
    }
    return send(buffer);
}

uint32_t prgFlashData(uint32_t address, const uint8_t* data, uint32_t count) {
    return flashData(frame::kPrgFlashData, address, data, count);
}

uint32_t chrFlashData(uint32_t address, const uint8_t* data, uint32_t count) {
    return flashData(frame::kChrFlashData, address, data, count);
}

uint32_t flashConfigure(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3) {
    std::vector<uint8_t> buffer = frames(1);
    buffer[1] = frame::kCartridgeClass;
    buffer[2] = frame::kFlashConfigure;
    const uint32_t values[4] = {value0, value1, value2, value3};
    for (int i = 0; i < 4; ++i) {
        frame::putLe16(buffer.data() + frame::kDataOffset + 4 * i, values[i] & 0xFFFF);
    }
    return send(buffer);
}

bool readLinkKey(uint8_t* buffer, uint32_t length) {
    DumperConversation lock(dumperConversationMutex());
    std::vector<uint8_t> f = frames(1);
    putSystemHeader(f.data(), frame::kReadLinkKey, 0);
    if (send(f) == 0) {
        return false;
    }
    return readDeviceFile(dumperFilePath(kIdentityFileName), buffer, length, 0) != 0;
}

uint32_t setBootTarget(uint32_t code) {
    std::vector<uint8_t> f = frames(1);
    uint32_t parameter = 0;
    if (code == frame::kBootToBootloader) {
        parameter = 0x544F4F42;  // "BOOT" in bytes 3-6
    } else if (code == frame::kBootToApplication) {
        parameter = 0xFFFFFFFF;
    }
    putSystemHeader(f.data(), frame::kSetBootTarget, parameter);
    return send(f);
}

uint32_t beginUpdate() {
    std::vector<uint8_t> f = frames(1);
    putSystemHeader(f.data(), frame::kBeginUpdate, 0);
    return send(f);
}

uint32_t eraseBank(uint32_t flashAddress) {
    std::vector<uint8_t> f = frames(1);
    putSystemHeader(f.data(), frame::kEraseBank, flashAddress);
    return send(f);
}

uint16_t readBankCrc(uint32_t flashAddress) {
    DumperConversation lock(dumperConversationMutex());
    std::vector<uint8_t> f = frames(1);
    putSystemHeader(f.data(), frame::kReadBankCrc, flashAddress);
    send(f);
    uint8_t answer[2] = {};
    if (readDeviceFile(dumperFilePath(kIdentityFileName), answer, 2, 0) == 0) {
        return 0;
    }
    return static_cast<uint16_t>(answer[0] | (answer[1] << 8));
}

bool queryBankCrc(uint32_t flashAddress, uint16_t* crc) {
    DumperConversation lock(dumperConversationMutex());
    std::vector<uint8_t> f = frames(1);
    putSystemHeader(f.data(), frame::kReadBankCrc, flashAddress);
    // An answer read after a command that was not written is the last command's.
    uint8_t answer[2] = {};
    if (send(f) == 0 || readDeviceFile(dumperFilePath(kIdentityFileName), answer, 2, 0) == 0) {
        *crc = 0;
        return false;
    }
    *crc = static_cast<uint16_t>(answer[0] | (answer[1] << 8));
    return true;
}

uint32_t writeBank(uint32_t flashAddress, const uint8_t* data, uint32_t count) {
    const uint32_t chunks = (count + frame::kMaxBankChunk - 1) / frame::kMaxBankChunk;
    std::vector<uint8_t> buffer = frames(chunks);
    for (uint32_t i = 0; i < chunks; ++i) {
        uint8_t* f = buffer.data() + i * frame::kSize;
        const uint32_t start = i * frame::kMaxBankChunk;
        const uint32_t length = std::min<uint32_t>(frame::kMaxBankChunk, count - start);
        putSystemHeader(f, frame::kWriteBank, flashAddress + start);
        frame::putLe16(f + frame::kBankLengthOffset, length);
        std::memcpy(f + frame::kDataOffset, data + start, length);
    }
    return send(buffer);
}

uint32_t restartDevice() {
    std::vector<uint8_t> f = frames(1);
    putSystemHeader(f.data(), frame::kRestartDevice, 0);
    return send(f);
}

bool keyFlashCipher(const uint8_t linkKey[8]) {
    DumperProcess& process = dumperProcess();
    std::lock_guard<std::mutex> lock(process.cipherMutex);
    return process.flashCipher().setKey(linkKey);
}

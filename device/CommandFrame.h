// Layout of the 512-byte command frames that the application writes into the
// dumper's command file, shared by the host side (device/) and the emulated
// dumper (emulator/). Multi-byte fields are little-endian except the CRC.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frame {

constexpr size_t kSize = 512;
constexpr uint8_t kMarker = 0x5A;
constexpr size_t kCrcOffset = 510;  // bytes 510-511, high byte first

constexpr uint8_t kCartridgeClass = 0x0E;
constexpr uint8_t kSystemClass = 0xF0;

// Cartridge frames (class 0x0E).
constexpr size_t kFlagOffset = 3;     // initDevice only
constexpr size_t kAddressOffset = 4;  // 32 bits, 16 used
constexpr size_t kLengthOffset = 8;   // 32 bits, at most 480
constexpr size_t kDataOffset = 12;    // data bytes (also system frames)
constexpr size_t kMaxFlashChunk = 480;

// System frames (class 0xF0).
constexpr size_t kParameterOffset = 3;   // 32 bits: flash address or boot code
constexpr size_t kBankLengthOffset = 7;  // 16 bits, writeBank only
constexpr size_t kMaxBankChunk = 256;

enum CartridgeOpcode : uint8_t {
    kInitDevice = 0x01,
    kCpuWriteBytes = 0x05,
    kCpuWriteFlashBytes = 0x06,
    kPpuWriteBytes = 0x08,
    kPrgFlashData = 0x09,
    kChrFlashData = 0x0A,
    kFlashConfigure = 0x0B,
};

enum SystemOpcode : uint8_t {
    kReadLinkKey = 0x04,
    kSetBootTarget = 0x07,
    kBeginUpdate = 0x0A,
    kEraseBank = 0xE0,
    kReadBankCrc = 0xE2,
    kWriteBank = 0xE4,
    kRestartDevice = 0xFF,
};

// Boot target codes of setBootTarget.
constexpr uint32_t kBootToBootloader = 0x81;   // bytes "BOOT"
constexpr uint32_t kBootToApplication = 0x80;  // legacy bootloader, bytes FF FF FF FF
constexpr uint32_t kBootV2Application = 0x00;  // "BOOT_NES_V2_400" bootloader

// The dumper's program flash: 1024-byte banks from 0x08000000; the bootloader
// occupies the first six, the application area 20 banks from 0x08004000.
constexpr uint32_t kFlashBase = 0x08000000;
constexpr uint32_t kBankSize = 1024;
constexpr uint32_t kBootloaderBanks = 6;
constexpr uint32_t kApplicationBase = 0x08004000;
constexpr uint32_t kApplicationBanks = 20;
constexpr uint16_t kErasedBankCrc = 0xC084;

// Sets the marker and the CRC of one frame.
void stamp(uint8_t* frame);
// True when the marker is in place and the CRC matches bytes 0-509.
bool isValid(const uint8_t* frame);

inline void putLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putLe32(uint8_t* p, uint32_t v) {
    putLe16(p, v);
    putLe16(p + 2, v >> 16);
}
inline uint16_t getLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t getLe32(const uint8_t* p) {
    return static_cast<uint32_t>(getLe16(p)) | (static_cast<uint32_t>(getLe16(p + 2)) << 16);
}

}  // namespace frame

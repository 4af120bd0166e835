// Every command the application sends to the dumper, the process-wide table of
// device operations through which the script natives reach the cartridge, and
// the flash cipher. Each command builds its frames in a zeroed buffer and sends
// them in one write; results are bytes written (0 on failure) or a flag.
#pragma once

#include <cstdint>

struct DeviceOps {
    uint32_t (*cpuRead)(uint32_t address, uint8_t* buffer, uint32_t length);
    uint32_t (*ppuRead)(uint32_t address, uint8_t* buffer, uint32_t length);
    uint32_t (*ppuWrite)(const uint32_t* addresses, const uint32_t* values, uint32_t count);
    uint32_t (*cpuWrite)(const uint32_t* addresses, const uint32_t* values, uint32_t count);
    uint32_t (*cpuWriteFlash)(const uint32_t* addresses, const uint32_t* values, uint32_t count);
    uint32_t (*prgFlash)(uint32_t address, const uint8_t* data, uint32_t count);
    uint32_t (*chrFlash)(uint32_t address, const uint8_t* data, uint32_t count);
    uint32_t (*ramWrite)(uint32_t address, const uint8_t* data, uint32_t count);
};

// The table, or nullptr while no initDevice has been sent in this process
// (or since resetDumperProcess, DumperLink.h).
const DeviceOps* deviceOps();

// Cartridge commands (class 0x0E).
uint32_t initDevice(uint8_t oldAdapter);
uint32_t readData(uint32_t address, uint8_t* buffer, uint32_t length);
uint32_t cpuWriteBytes(const uint32_t* addresses, const uint32_t* values, uint32_t count);
uint32_t cpuWriteFlashBytes(const uint32_t* addresses, const uint32_t* values, uint32_t count);
uint32_t ppuWriteBytes(const uint32_t* addresses, const uint32_t* values, uint32_t count);
uint32_t ramWriteBytes(uint32_t address, const uint8_t* data, uint32_t count);
uint32_t prgFlashData(uint32_t address, const uint8_t* data, uint32_t count);
uint32_t chrFlashData(uint32_t address, const uint8_t* data, uint32_t count);
uint32_t flashConfigure(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3);

// System commands (class 0xF0).
bool readLinkKey(uint8_t* buffer, uint32_t length);
uint32_t setBootTarget(uint32_t code);
uint32_t beginUpdate();
uint32_t eraseBank(uint32_t flashAddress);
uint16_t readBankCrc(uint32_t flashAddress);
// The same query, false when the command or its answer did not get through
// (the plain one reads 0 then, which a caller cannot tell from a CRC).
bool queryBankCrc(uint32_t flashAddress, uint16_t* crc);
uint32_t writeBank(uint32_t flashAddress, const uint8_t* data, uint32_t count);
uint32_t restartDevice();

// Keys the process-wide flash cipher with the 8-byte link key.
// False when the cipher cannot be used (libgcrypt could not open or key it):
// flash data commands then send nothing.
bool keyFlashCipher(const uint8_t linkKey[8]);

// The cartridge description that every operation needs, with how a run is
// asked to check and head what it reads. One type for everyone who holds
// one: the settings panel shows one, fcdumper-cli builds one from its
// options, the Info flow sets in one what it identified, a launch copies one
// into the worker, and a run's report records the one it used.
#pragma once

#include <cstdint>

// Mirroring codes, as the game database and the iNES header writer use them;
// 2 is not used.
constexpr int kMirrorVertical = 0;
constexpr int kMirrorHorizontal = 1;
constexpr int kMirrorAuto = 3;
constexpr int kMirrorFourScreen = 4;

// The defaults are the settings panel's start values, the first entry of
// every list.
struct CartridgeSettings {
    int mmcType = 0;  // mapper number 0-255
    int mirType = kMirrorAuto;
    int prgSize = 16384;  // bytes
    int chrSize = 0;      // bytes; 0: no CHR ROM
    int ramSize = 0;      // bytes; 0: no save RAM
    bool oldAdapter = false;
    // The identified cartridge's PRG CRC-32 (Info); 0 when it is not known.
    uint32_t prgCRC = 0;

    // How a dump is checked and headed (not part of the panel's lists).
    int passes = 0;  // 0: a second read when the catalogue does not know the dump; 1 or 2
    bool nes2Header = false;
    // Write RAM: keep the cartridge's save before writing; Write RAM and
    // FLASH: read the cartridge back afterwards.
    bool backup = true;
    bool verify = true;
    // A dump finds the PRG or CHR size from the cartridge (DumpSizes.h).
    bool autoPrgSize = false;
    bool autoChrSize = false;
};

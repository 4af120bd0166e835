// What a 16-byte iNES or NES 2.0 header says, as the catalogue's headers and
// dumped images carry it. NES 2.0 is told by (byte 7 & 0x0C) == 0x08; an iNES
// header has no submapper and no RAM sizes.
#pragma once

#include <cstdint>

struct HeaderFields {
    bool nes2 = false;
    int mapper = 0;        // 0-255 for iNES, 0-4095 for NES 2.0
    int submapper = 0;     // NES 2.0 only
    uint64_t prgSize = 0;  // bytes
    uint64_t chrSize = 0;  // bytes of CHR ROM
    int mirroring = 1;     // settings code: 0 vertical, 1 horizontal, 4 four-screen
    bool battery = false;
    bool trainer = false;
    // NES 2.0 only, bytes.
    uint32_t prgRam = 0;
    uint32_t prgNvram = 0;
    uint32_t chrRam = 0;
    uint32_t chrNvram = 0;
};

HeaderFields decodeHeader(const uint8_t* header);

// The save-RAM size the settings take from a header: 8 KiB when it has a
// battery or PRG-NVRAM, else none.
int headerRamSize(const HeaderFields& fields);

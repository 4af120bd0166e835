// What a 16-byte iNES or NES 2.0 header says, as the catalogue's headers,
// dumped images and images offered for flashing carry it. NES 2.0 is told by
// (byte 7 & 0x0C) == 0x08; an iNES header has no submapper and no RAM sizes.
// An iNES header with other bits 3-2 of byte 7, or with anything in bytes
// 12-15, was written by an old tool that filled bytes 7-15 with text (often
// "DiskDude!"): only the low nibble of its mapper number counts.
#pragma once

#include <cstdint>

struct HeaderFields {
    bool nes2 = false;
    bool archaic = false;  // iNES with bytes 7-15 not to be trusted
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

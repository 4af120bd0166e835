// What the NES 2.0 XML database says of one game, and the 16-byte NES 2.0
// header those fields make. Sizes are bytes.
#pragma once

#include <QString>

#include <cstdint>

struct Nes20Fields {
    int mapper = 0;     // 0-4095
    int submapper = 0;  // 0-15
    QString
        mirroring;  // the database's letter: "H", "V", "4", or "0"/"1" on the boards that use them
    bool battery = false;
    uint64_t prgRom = 0;
    uint64_t chrRom = 0;
    uint64_t prgRam = 0;
    uint64_t prgNvram = 0;
    uint64_t chrRam = 0;
    uint64_t chrNvram = 0;
    bool trainer = false;
    int miscRoms = 0;     // how many miscellaneous ROMs follow the CHR
    int consoleType = 0;  // 0 NES/Famicom, 1 Vs. System, 2 PlayChoice-10, 3 and up extended types
    int region = 0;       // 0 NTSC, 1 PAL, 2 multiple, 3 Dendy
    int vsHardware = 0;
    int vsPpu = 0;
    int expansion = 0;  // default expansion device
};

// False when a value does not fit the header (a size it cannot express, a
// number out of range, an unknown mirroring letter); `header` is then untouched.
bool buildNes20Header(const Nes20Fields& fields, uint8_t header[16]);

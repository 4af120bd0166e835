// Identifying a cartridge by its tail CRC: the record a lookup fills, and the
// lookup over the built-in game database (or another pair of tables, for tests).
#pragma once

#include <cstdint>

#include "identification/GameDatabase.h"

// Filled by lookupCartridge. The caller clears it first (CartridgeInfo info{});
// the lookup sets only what it finds. A number the database does not know has
// its bit in `unknown` and must not be used; an unknown text is absent. The texts point into the
// tables, which live as long as the program, and are never copied.
struct CartridgeInfo {
    const char16_t* title;       // ROM entry
    const char16_t* date;        // release entry
    const char16_t* publisher;   // release entry
    const char16_t* localTitle;  // release entry
    int32_t mirroring;           // ROM entry, replaced by the release entry's
    uint32_t prgCrc;             // ROM entry
    uint32_t prgSize;            // ROM entry, bytes
    uint32_t chrCrc;             // ROM entry
    uint32_t chrSize;            // ROM entry, bytes
    int32_t mapper;              // ROM entry, replaced by the release entry's
    const char16_t* saveText;    // release entry
    uint32_t battery;            // ROM entry: 1 battery-backed save memory
    uint32_t unknown;            // UnknownField bits of the values above
};

// The PRG size in bytes of the cartridge whose tail CRC is `tailCrc`, or 0 when
// it is not in the database (also when its entry's PRG size is 0 or unknown).
uint32_t lookupCartridge(uint32_t tailCrc, CartridgeInfo& info);
uint32_t lookupCartridge(const GameDatabase& database, uint32_t tailCrc, CartridgeInfo& info);

// The first release entry with this PRG CRC-32, or nullptr.
const ReleaseEntry* findRelease(const GameDatabase& database, uint32_t prgCrc);

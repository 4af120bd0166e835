// The built-in game database: the ROM table, looked up by tail CRC, and the
// release table of Japanese releases, joined on the PRG CRC-32. Both are
// constant data generated at build time from data/gamedb/GameDatabase.txt;
// nothing is read at run time. Texts are zero-terminated UTF-16 in read-only
// data; a null text is one the source does not know.
#pragma once

#include <cstddef>
#include <cstdint>

// Bits of an entry's `unknown` word: the numbers the source does not know
// (written `?` there). Such a field holds 0, which means nothing: a size of 0
// is not "none", a mapper of 0 is not NROM.
enum UnknownField : uint32_t {
    kUnknownMirroring = 1u << 0,
    kUnknownBattery = 1u << 1,
    kUnknownPrgCrc = 1u << 2,
    kUnknownPrgSize = 1u << 3,
    kUnknownChrCrc = 1u << 4,
    kUnknownChrSize = 1u << 5,
    kUnknownMapper = 1u << 6,
};

struct RomEntry {
    const char16_t* title;  // e.g. u"Donkey Kong (Japan)"
    uint32_t mirroring;     // 0 vertical, 1 horizontal, 3 auto, 4 four-screen
    uint32_t battery;       // 1: battery-backed save memory; data only
    uint32_t prgCrc;        // CRC-32 of the whole PRG ROM; key into the release table
    uint32_t prgSize;       // bytes; 0: the entry counts as not found
    uint32_t chrCrc;        // 0 where there is no CHR ROM
    uint32_t chrSize;       // bytes; 0 where there is no CHR ROM
    uint32_t tailCrc;       // CRC-32 of CPU $E000-$FFFF at power-on; the lookup key
    uint32_t mapper;
    uint32_t unknown = 0;  // UnknownField bits
};

struct ReleaseEntry {
    const char16_t* title;       // English title; data only
    const char16_t* date;        // "1983/7/15", "1983/??/??"
    const char16_t* publisher;   // in Japanese
    const char16_t* localTitle;  // Japanese title, often with a version mark
    uint32_t mirroring;          // replaces the ROM entry's
    uint32_t prgCrc;             // the join key
    uint32_t prgSizeKb;          // data only
    uint32_t chrCrc;             // data only
    uint32_t chrSizeKb;          // data only
    uint32_t mapper;             // replaces the ROM entry's
    const char16_t* saveText;    // "-" (none), "SRAM 8KB", "EEP 1Kb", "??", ...
    uint32_t unknown = 0;        // UnknownField bits (mirroring, sizes, CHR CRC, mapper)
};

// A pair of tables, scanned in entry order: the first match wins.
struct GameDatabase {
    const RomEntry* romEntries;
    size_t romCount;
    const ReleaseEntry* releaseEntries;
    size_t releaseCount;
};

// The tables compiled into the program (defined by the generated source).
const GameDatabase& builtInGameDatabase();

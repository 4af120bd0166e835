// What checking a dump compares: the bytes of two reads of the same cartridge,
// and the settings a dump was made with against the header the catalogue
// lists for it.
#pragma once

#include <cstdint>
#include <vector>

struct CartridgeSettings;
struct HeaderFields;

// A run of PRG or CHR bytes in which the two reads differ, as offsets inside
// that area (the first and the last differing byte).
struct DifferingRange {
    bool chr = false;
    uint32_t first = 0;
    uint32_t last = 0;
};

struct ReadComparison {
    uint64_t differingBytes = 0;
    std::vector<DifferingRange> ranges;  // in image order, PRG first
};

// Compares two reads of PRG followed by CHR (`prgSize` + `chrSize` bytes each).
// Differing bytes less than `mergeGap` bytes apart share a range, so a bit
// flipped every few bytes reads as one range, not thousands.
ReadComparison compareReads(const uint8_t* first, const uint8_t* second, uint32_t prgSize,
                            uint32_t chrSize, uint32_t mergeGap = 256);

// Whether the catalogue's header lists another mapper, PRG or CHR size,
// mirroring or battery (a save-RAM size) than the settings of a dump.
// Mirroring AUTO leaves mirroring to the board and agrees with any.
bool settingsDifferFromHeader(const CartridgeSettings& settings, const HeaderFields& header);

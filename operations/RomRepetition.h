// The repetition rule for a dumped ROM area: a cartridge read at more than it
// holds gives its contents again and again, because the chip ignores the
// address lines it does not have. Whole halves are compared, never single
// banks, since games repeat banks of their own.
#pragma once

#include <cstdint>

// The smallest power of two, not below `minimum`, whose repetition makes up
// the whole `size` bytes at `data`: while the area's two halves are equal,
// the first half stands for it. `size` itself when the halves differ, when it
// is not above `minimum`, or when it is not a power of two; 0 for an empty area.
uint32_t repeatingSize(const uint8_t* data, uint32_t size, uint32_t minimum);

// The least a dump keeps of each area: the iNES header counts PRG in 16 KiB
// and CHR in 8 KiB.
constexpr uint32_t kSmallestPrgUnit = 16384;
constexpr uint32_t kSmallestChrUnit = 8192;

// Synthetic cartridges that the game database knows: an NROM image whose top
// 8 KiB (CPU $E000-$FFFF) carry a chosen tail CRC.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "identification/Crc32.h"

// A generated NROM image (header included) whose last 8 KiB of PRG have the
// CRC-32 `tailCrc`.
inline std::vector<uint8_t> nromImageWithTail(uint32_t tailCrc, uint32_t prgSize = 16384) {
    constexpr size_t kHeader = 16;
    constexpr size_t kTail = 8192;
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = prgSize;
    spec.chrSize = 8192;
    spec.forceTailCrc = true;
    spec.tailCrc = tailCrc;
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    if (image.size() >= kHeader + prgSize) {
        EXPECT_EQ(calcCrc32(image.data() + kHeader + prgSize - kTail, kTail), tailCrc);
    }
    return image;
}

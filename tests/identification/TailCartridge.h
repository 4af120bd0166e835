// Synthetic cartridges that the game database knows: an NROM image whose top
// 8 KiB (CPU $E000-$FFFF) are made to carry a chosen tail CRC.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "identification/Crc32.h"

// Sets the 4 bytes at `pos` so that the CRC-32 of `data` becomes `target`. The
// CRC is affine in those 32 bits, so one solve over GF(2) finds them.
inline void forceCrc32(std::vector<uint8_t>& data, size_t pos, uint32_t target) {
    auto crcWith = [&](uint32_t x) {
        for (int k = 0; k < 4; ++k) {
            data[pos + static_cast<size_t>(k)] = static_cast<uint8_t>(x >> (8 * k));
        }
        return calcCrc32(data.data(), static_cast<uint32_t>(data.size()));
    };
    const uint32_t base = crcWith(0);
    uint32_t pivotVector[32] = {};
    uint32_t pivotInput[32] = {};
    for (int i = 0; i < 32; ++i) {
        uint32_t v = crcWith(1u << i) ^ base;
        uint32_t input = 1u << i;
        for (int bit = 31; bit >= 0 && v; --bit) {
            if (!((v >> bit) & 1)) {
                continue;
            }
            if (!pivotVector[bit]) {
                pivotVector[bit] = v;
                pivotInput[bit] = input;
                break;
            }
            v ^= pivotVector[bit];
            input ^= pivotInput[bit];
        }
    }
    uint32_t want = target ^ base;
    uint32_t x = 0;
    for (int bit = 31; bit >= 0; --bit) {
        if ((want >> bit) & 1) {
            want ^= pivotVector[bit];
            x ^= pivotInput[bit];
        }
    }
    crcWith(x);
}

// A generated NROM image (header included) whose last 8 KiB of PRG have the
// CRC-32 `tailCrc`; the 4 bytes just before the vectors are given up for it.
inline std::vector<uint8_t> nromImageWithTail(uint32_t tailCrc, uint32_t prgSize = 16384) {
    constexpr size_t kHeader = 16;
    constexpr size_t kTail = 8192;
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = prgSize;
    spec.chrSize = 8192;
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    if (image.size() < kHeader + prgSize) {
        return image;
    }
    std::vector<uint8_t> tail(image.begin() + kHeader + prgSize - kTail,
                              image.begin() + kHeader + prgSize);
    forceCrc32(tail, kTail - 10, tailCrc);
    EXPECT_EQ(calcCrc32(tail.data(), kTail), tailCrc);
    std::copy(tail.begin(), tail.end(), image.begin() + kHeader + prgSize - kTail);
    return image;
}

// Generated .nes images for the shell's tests and the screenshot driver, and a
// way to make a generated cartridge identify as a database entry: its top
// 8 KiB get four bytes that give them the entry's tail CRC.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "identification/Crc32.h"

namespace shelltest {

constexpr uint32_t kTailLength = 8192;

// Patches four bytes at `at` inside data[0, length) so that the CRC-32 of the
// whole range becomes `crc`. The CRC is affine in the patched bits, so the
// 32 bits are solved for over GF(2).
inline bool forceCrc32(uint8_t* data, uint32_t length, uint32_t at, uint32_t crc) {
    if (at + 4 > length) {
        return false;
    }
    auto setWord = [&](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            data[at + i] = static_cast<uint8_t>(word >> (8 * i));
        }
    };
    setWord(0);
    const uint32_t base = calcCrc32(data, length);
    std::array<uint32_t, 32> column{};  // effect of each patched bit on the CRC
    for (int bit = 0; bit < 32; ++bit) {
        setWord(1u << bit);
        column[bit] = calcCrc32(data, length) ^ base;
    }
    // Gauss-Jordan elimination on rows (effect, patch bits).
    std::array<std::pair<uint32_t, uint32_t>, 32> rows{};
    for (int bit = 0; bit < 32; ++bit) {
        rows[bit] = {column[bit], 1u << bit};
    }
    uint32_t want = crc ^ base;
    uint32_t patch = 0;
    for (int pivot = 31, row = 0; pivot >= 0; --pivot) {
        int found = -1;
        for (int r = row; r < 32; ++r) {
            if (rows[r].first >> pivot & 1) {
                found = r;
                break;
            }
        }
        if (found < 0) {
            continue;
        }
        std::swap(rows[row], rows[found]);
        for (int r = 0; r < 32; ++r) {
            if (r != row && (rows[r].first >> pivot & 1)) {
                rows[r].first ^= rows[row].first;
                rows[r].second ^= rows[row].second;
            }
        }
        if (want >> pivot & 1) {
            want ^= rows[row].first;
            patch ^= rows[row].second;
        }
        ++row;
    }
    setWord(patch);
    return want == 0 && calcCrc32(data, length) == crc;
}

// A generated cartridge as a .nes image, or an empty vector.
inline std::vector<uint8_t> makeCartridge(const emu::CartridgeSpec& spec) {
    std::vector<uint8_t> image;
    std::string error;
    if (!emu::generateCartridge(spec, &image, &error)) {
        return {};
    }
    return image;
}

// Gives the last 8 KiB of PRG (what an NROM board shows at $E000) the tail
// CRC `crc`, patching bytes in the middle of the bank so that the vectors and
// the bank table stay.
inline bool forceTailCrc(std::vector<uint8_t>& image, uint32_t prgSize, uint32_t crc) {
    if (image.size() < 16 + prgSize || prgSize < kTailLength) {
        return false;
    }
    return forceCrc32(image.data() + 16 + prgSize - kTailLength, kTailLength, 0x1000, crc);
}

inline bool writeFile(const QString& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline std::vector<uint8_t> readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace shelltest

// Generated .nes images for the shell's tests and the screenshot driver, and
// their files. A cartridge identifies as a database entry when its spec asks
// for the entry's tail CRC (CartridgeSpec::forceTailCrc).
#pragma once

#include <QString>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"

namespace shelltest {

// A generated cartridge as a .nes image, or an empty vector.
inline std::vector<uint8_t> makeCartridge(const emu::CartridgeSpec& spec) {
    std::vector<uint8_t> image;
    std::string error;
    if (!emu::generateCartridge(spec, &image, &error)) {
        return {};
    }
    return image;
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

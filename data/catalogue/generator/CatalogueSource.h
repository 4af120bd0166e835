// The ROM catalogue's source (nes-catalogue.txt beside this folder): reading
// it with line-exact error messages and turning it into the C++ table that is
// compiled into the program. Plain C++, no Qt: it runs at build time.
//
// Syntax: entries separated by blank lines, each entry two lines:
//   <image name>.nes
//   <CRC1>,<CRC2>,<HEADER>
// CRC1 is the CRC-32 of PRG followed by CHR, CRC2 the tail CRC (the 8 KiB at
// CPU $E000 after power-on; 00000000 where it is unknown), HEADER the image's
// 16-byte header as 32 hexadecimal digits. CRC1 must be unique: a dump is
// verified by it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace catalogue {

struct SourceEntry {
    int line = 0;      // of the name
    std::string name;  // without ".nes"
    uint32_t romCrc = 0;
    uint32_t tailCrc = 0;
    std::array<uint8_t, 16> header{};
};

struct SourceError {
    int line = 0;  // 1-based
    std::string message;
};

// Reads the whole source. On failure returns false with the first error.
bool parseCatalogueSource(const std::string& text, std::vector<SourceEntry>* entries,
                          SourceError* error);

// The C++ source of the table: defines builtInCatalogue() of
// identification/Catalogue.h, entries in source order.
std::string generateCatalogueSource(const std::vector<SourceEntry>& entries,
                                    const std::string& sourceName);

}  // namespace catalogue

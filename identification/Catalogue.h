// The ROM catalogue: 7,381 NES/Famicom ROM images, each with the CRC-32 of its
// PRG followed by its CHR, its tail CRC and its 16-byte header. Constant data
// generated at build time from data/catalogue/nes-catalogue.txt. A dump is
// verified by the whole-ROM CRC; Info falls back to the tail CRC when the game
// database does not know a cartridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CatalogueEntry {
    const char* name;  // UTF-8 image name without ".nes", e.g. "Donkey Kong (Japan)"
    uint32_t romCrc;   // CRC-32 of PRG followed by CHR; unique
    uint32_t tailCrc;  // CRC-32 of CPU $E000-$FFFF at power-on; 0 where unknown
    uint8_t header[16];
};

struct Catalogue {
    const CatalogueEntry* entries;
    size_t count;
};

// The table compiled into the program (defined by the generated source).
const Catalogue& builtInCatalogue();

// The entry whose PRG+CHR has this CRC-32, or nullptr.
const CatalogueEntry* findCatalogueImage(const Catalogue& catalogue, uint32_t romCrc);

// Every entry with this tail CRC, in catalogue order; none for 0, which the
// catalogue writes where it does not know the tail.
std::vector<const CatalogueEntry*> findCatalogueTail(const Catalogue& catalogue, uint32_t tailCrc);

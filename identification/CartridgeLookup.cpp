#include "identification/CartridgeLookup.h"

const ReleaseEntry* findRelease(const GameDatabase& database, uint32_t prgCrc) {
    for (size_t i = 0; i < database.releaseCount; ++i) {
        if (database.releaseEntries[i].prgCrc == prgCrc) {
            return &database.releaseEntries[i];
        }
    }
    return nullptr;
}

uint32_t lookupCartridge(const GameDatabase& database, uint32_t tailCrc, CartridgeInfo& info) {
    for (size_t i = 0; i < database.romCount; ++i) {
        const RomEntry& rom = database.romEntries[i];
        if (rom.tailCrc != tailCrc) {
            continue;
        }
        info.title = rom.title;
        info.mirroring = static_cast<int32_t>(rom.mirroring);
        info.prgCrc = rom.prgCrc;
        info.prgSize = rom.prgSize;
        info.chrCrc = rom.chrCrc;
        info.chrSize = rom.chrSize;
        info.mapper = static_cast<int32_t>(rom.mapper);
        info.battery = rom.battery;
        info.unknown = rom.unknown;
        break;
    }
    // Covers both a key without an entry and an entry of which only the title is known.
    if (info.prgSize == 0 || (info.unknown & kUnknownPrgSize)) {
        return 0;
    }
    if (info.unknown & kUnknownPrgCrc) {
        return info.prgSize;  // nothing to join on
    }
    // Only the PRG CRC joins: versions that differ in CHR alone share a release entry.
    if (const ReleaseEntry* release = findRelease(database, info.prgCrc)) {
        info.date = release->date;
        info.publisher = release->publisher;
        info.localTitle = release->localTitle;
        info.saveText = release->saveText;
        // The release entry's mirroring and mapper replace the ROM entry's
        // where it knows them.
        if (!(release->unknown & kUnknownMirroring)) {
            info.mirroring = static_cast<int32_t>(release->mirroring);
            info.unknown &= ~kUnknownMirroring;
        }
        if (!(release->unknown & kUnknownMapper)) {
            info.mapper = static_cast<int32_t>(release->mapper);
            info.unknown &= ~kUnknownMapper;
        }
    }
    return info.prgSize;
}

uint32_t lookupCartridge(uint32_t tailCrc, CartridgeInfo& info) {
    return lookupCartridge(builtInGameDatabase(), tailCrc, info);
}

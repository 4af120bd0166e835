// What a cartridge is called, by its tail CRC, for the names of the files
// kept for it: the game database's title, else the name the catalogue's
// candidates share.
#pragma once

#include <QString>

#include <cstdint>

// Empty when neither knows the tail CRC, or the catalogue's candidates are
// called differently.
QString cartridgeNameForTail(uint32_t tailCrc);

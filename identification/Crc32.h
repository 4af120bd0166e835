// The standard CRC-32 (IEEE 802.3, as zlib and PNG compute it), used for the
// tail CRC that identifies a cartridge and for the PRG/CHR checksums of a dump.
#pragma once

#include <cstdint>

uint32_t calcCrc32(const uint8_t* data, uint32_t length);

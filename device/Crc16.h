// CRC-16 of the dumper's command frames and program-flash banks: polynomial 0x1021,
// initial value 0, not reflected, no final XOR (the XMODEM variant; check value
// 0x31C3 for "123456789"). Computed byte by byte through the standard table.
#pragma once

#include <cstddef>
#include <cstdint>

uint16_t calcCrc16(const uint8_t* data, size_t length);

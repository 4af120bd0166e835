// The checksums the preservation world lists for an NES image: CRC-32, SHA-1
// and SHA-256 of the ROM without its header (PRG followed by CHR), as No-Intro's
// headerless DATs give them. libgcrypt computes the hashes.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct RomChecksums {
    uint64_t size = 0;  // bytes hashed
    uint32_t crc32 = 0;
    QByteArray sha1;    // 20 bytes; empty when libgcrypt refused the hash
    QByteArray sha256;  // 32 bytes; empty likewise
};

RomChecksums computeRomChecksums(const uint8_t* data, uint64_t length);

// SHA-1 of a range (20 bytes), empty when libgcrypt refused it.
QByteArray sha1Of(const uint8_t* data, uint64_t length);

// The three lines a dump and `verify` print, translated in the context
// "FamicomThread": CRC-32 as eight lower-case hex digits, the hashes in
// lower-case hex.
QStringList romChecksumLines(const RomChecksums& sums);

// Catalogue files a user brings: Logiqx XML DATs as No-Intro publishes them
// (headerless NES: a rom's size, CRC-32 and SHA-1 cover PRG followed by CHR)
// and the NES 2.0 XML database (per game its PRG and CHR checksums and the
// board: mapper, submapper, mirroring, RAM sizes, region, ...). Read with
// QXmlStreamReader; nothing in them is fetched or run.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

struct UserCatalogueEntry {
    QString name;          // the game's name, e.g. "Super Game (Japan)"
    int file = 0;          // index into the list of files read (UserCatalogueSet::files)
    uint64_t romSize = 0;  // PRG + CHR bytes
    uint32_t romCrc = 0;   // CRC-32 of PRG followed by CHR
    QByteArray romSha1;    // 20 bytes, empty when the file gives none
    // The NES 2.0 database lists PRG and CHR apart: their SHA-1 (empty when
    // not given) and where the PRG ends.
    uint64_t prgSize = 0;
    QByteArray prgSha1;
    QByteArray chrSha1;
    bool hasHeader = false;  // the database's fields made a whole NES 2.0 header
    std::array<uint8_t, 16> header{};
};

struct CatalogueFileReading {
    bool ok = false;
    std::vector<UserCatalogueEntry> entries;
    // Why the file was refused, and the line the reader stood on.
    QString problem;
    qint64 line = 0;
};

// Reads a DAT or an NES 2.0 database; any other XML, XML that is not well
// formed, and a DAT of headered images (most of its rom sizes 16 bytes past a
// multiple of 1 KiB), are refused. A rom that the DAT lists without a CRC-32 or as a bad
// dump ("nodump", "baddump") is passed over; a checksum or size that does not
// parse refuses the file. Problems are translated in the context "MainTab".
CatalogueFileReading readCatalogueFile(QIODevice& in);

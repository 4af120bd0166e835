#include "identification/RomChecksums.h"

#include <QCoreApplication>
#include <QStringList>

#include <gcrypt.h>
#include <zlib.h>

#include <algorithm>

#include "device/GcryptLibrary.h"

namespace {

QByteArray digest(int algorithm, const uint8_t* data, uint64_t length) {
    initGcryptLibrary();
    gcry_md_hd_t handle = nullptr;
    if (gcry_md_open(&handle, algorithm, 0) != 0) {
        return QByteArray();
    }
    // gcry_md_write takes a size_t; feed large ranges in pieces all the same.
    constexpr uint64_t kPiece = 1u << 30;
    for (uint64_t done = 0; done < length; done += kPiece) {
        gcry_md_write(handle, data + done, static_cast<size_t>(std::min(kPiece, length - done)));
    }
    const unsigned char* value = gcry_md_read(handle, algorithm);
    QByteArray out;
    if (value != nullptr) {
        out = QByteArray(reinterpret_cast<const char*>(value),
                         static_cast<int>(gcry_md_get_algo_dlen(algorithm)));
    }
    gcry_md_close(handle);
    return out;
}

uint32_t crc32Of(const uint8_t* data, uint64_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    constexpr uint64_t kPiece = 1u << 30;
    for (uint64_t done = 0; done < length; done += kPiece) {
        crc = crc32(crc, data + done, static_cast<uInt>(std::min(kPiece, length - done)));
    }
    return static_cast<uint32_t>(crc);
}

QString tr(const char* text) {
    return QCoreApplication::translate("FamicomThread", text);
}

QString hashText(const QByteArray& hash) {
    return hash.isEmpty() ? tr("not available (libgcrypt refused it)")
                          : QString::fromLatin1(hash.toHex());
}

}  // namespace

RomChecksums computeRomChecksums(const uint8_t* data, uint64_t length) {
    RomChecksums sums;
    sums.size = length;
    sums.crc32 = crc32Of(data, length);
    sums.sha1 = digest(GCRY_MD_SHA1, data, length);
    sums.sha256 = digest(GCRY_MD_SHA256, data, length);
    return sums;
}

QByteArray sha1Of(const uint8_t* data, uint64_t length) {
    return digest(GCRY_MD_SHA1, data, length);
}

QStringList romChecksumLines(const RomChecksums& sums) {
    return {tr("ROM CRC-32 (PRG+CHR, no header): ") +
                QStringLiteral("%1").arg(sums.crc32, 8, 16, QLatin1Char('0')),
            tr("ROM SHA-1: ") + hashText(sums.sha1), tr("ROM SHA-256: ") + hashText(sums.sha256)};
}

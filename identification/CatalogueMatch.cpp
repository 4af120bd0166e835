#include "identification/CatalogueMatch.h"

#include <QCoreApplication>

#include "identification/RomChecksums.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("FamicomThread", text);
}

enum class Evidence { Refuted, CrcOnly, Sha1 };

// What the entry's SHA-1 values say of the dump. A hash libgcrypt refused
// neither confirms nor refutes.
Evidence weigh(const UserCatalogueEntry& entry, const uint8_t* rom, const RomChecksums& sums) {
    bool confirmed = false;
    auto compare = [&confirmed](const QByteArray& listed, const QByteArray& computed) {
        if (listed.isEmpty() || computed.isEmpty()) {
            return true;
        }
        confirmed = true;
        return listed == computed;
    };
    if (!compare(entry.romSha1, sums.sha1)) {
        return Evidence::Refuted;
    }
    if (!entry.prgSha1.isEmpty() && !compare(entry.prgSha1, sha1Of(rom, entry.prgSize))) {
        return Evidence::Refuted;
    }
    if (!entry.chrSha1.isEmpty() &&
        !compare(entry.chrSha1, sha1Of(rom + entry.prgSize, sums.size - entry.prgSize))) {
        return Evidence::Refuted;
    }
    return confirmed ? Evidence::Sha1 : Evidence::CrcOnly;
}

}  // namespace

const uint8_t* CatalogueVerdict::listedHeader() const {
    if (!verified()) {
        return nullptr;
    }
    if (userHeader != nullptr) {
        return userHeader->header.data();
    }
    return builtIn != nullptr ? builtIn->header : nullptr;
}

QString CatalogueVerdict::headerSource() const {
    return verified() && userHeader != nullptr ? set->fileName(*userHeader) : QString();
}

CatalogueVerdict matchCatalogues(const uint8_t* rom, const RomChecksums& sums,
                                 const Catalogue& builtIn,
                                 std::shared_ptr<const UserCatalogueSet> user) {
    CatalogueVerdict verdict;
    verdict.builtIn = findCatalogueImage(builtIn, sums.crc32);
    verdict.set = std::move(user);
    if (!verdict.set) {
        return verdict;
    }
    const UserCatalogueEntry* crcOnly = nullptr;
    const UserCatalogueEntry* crcOnlyHeader = nullptr;
    for (const UserCatalogueEntry* entry : findUserImages(*verdict.set, sums.crc32, sums.size)) {
        switch (weigh(*entry, rom, sums)) {
            case Evidence::Refuted:
                verdict.refuted.push_back(entry);
                break;
            case Evidence::Sha1:
                if (verdict.user == nullptr) {
                    verdict.user = entry;
                }
                if (verdict.userHeader == nullptr && entry->hasHeader) {
                    verdict.userHeader = entry;
                }
                break;
            case Evidence::CrcOnly:
                if (crcOnly == nullptr) {
                    crcOnly = entry;
                }
                if (crcOnlyHeader == nullptr && entry->hasHeader) {
                    crcOnlyHeader = entry;
                }
                break;
        }
    }
    // An entry that lists no SHA-1 cannot outweigh one whose SHA-1 refutes the
    // dump: the CRC-32 and size they share are all the first one has.
    if (verdict.refuted.empty()) {
        if (verdict.user == nullptr) {
            verdict.user = crcOnly;
        }
        if (verdict.userHeader == nullptr) {
            verdict.userHeader = crcOnlyHeader;
        }
    }
    return verdict;
}

CatalogueVerdict matchCatalogues(const uint8_t* rom, const RomChecksums& sums) {
    return matchCatalogues(rom, sums, builtInCatalogue(), userCatalogues());
}

QStringList verdictLines(const CatalogueVerdict& verdict) {
    if (verdict.user != nullptr) {
        return {tr("Verified: ") + verdict.user->name +
                tr(" (from %1)").arg(verdict.set->fileName(*verdict.user))};
    }
    if (verdict.verified()) {
        return {tr("Verified: ") + QString::fromUtf8(verdict.builtIn->name)};
    }
    QStringList lines;
    for (const UserCatalogueEntry* entry : verdict.refuted) {
        lines << tr("CRC-32 and size match %1 (from %2), but the SHA-1 differs: not verified.")
                     .arg(entry->name, verdict.set->fileName(*entry));
    }
    return lines;
}

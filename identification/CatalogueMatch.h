// Whether a dump is a known good image: the compiled-in catalogue knows it by
// the CRC-32 of its PRG followed by its CHR; a user's catalogue file knows it
// by that CRC-32 and its size, confirmed by SHA-1 where the file gives one. A
// CRC-32 match whose SHA-1 differs is stronger evidence than a CRC-32 alone:
// the dump is then not verified, whatever the compiled-in catalogue or a file
// that lists no SHA-1 says; only another entry's SHA-1 that agrees verifies it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "identification/Catalogue.h"
#include "identification/UserCatalogues.h"

struct RomChecksums;

struct CatalogueVerdict {
    const CatalogueEntry* builtIn = nullptr;  // the compiled-in entry with this CRC-32
    // The user's entry that verifies the dump (one confirmed by SHA-1 first),
    // and the first one whose NES 2.0 database fields make a header.
    const UserCatalogueEntry* user = nullptr;
    const UserCatalogueEntry* userHeader = nullptr;
    // Entries whose CRC-32 and size agree but whose SHA-1 does not.
    std::vector<const UserCatalogueEntry*> refuted;
    std::shared_ptr<const UserCatalogueSet> set;  // keeps the user's entries alive

    bool verified() const { return user != nullptr || (builtIn != nullptr && refuted.empty()); }
    // The header the catalogues list for a verified dump: the NES 2.0
    // database's, else the compiled-in one's; nullptr when there is none.
    const uint8_t* listedHeader() const;
    // Where listedHeader came from: the file name, empty for the compiled-in catalogue.
    QString headerSource() const;
};

// `rom` is PRG followed by CHR, `sums` its checksums.
CatalogueVerdict matchCatalogues(const uint8_t* rom, const RomChecksums& sums,
                                 const Catalogue& builtIn,
                                 std::shared_ptr<const UserCatalogueSet> user);
// The same against the compiled-in catalogue and the current user catalogues.
CatalogueVerdict matchCatalogues(const uint8_t* rom, const RomChecksums& sums);

// "Verified: <name>", with " (from <file>)" when a user's file verified it;
// for a dump that is not verified the lines that say why the SHA-1 refuted it
// (none when nothing matched). Translated in the context "FamicomThread".
QStringList verdictLines(const CatalogueVerdict& verdict);

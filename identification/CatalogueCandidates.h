// Info's fallback when the game database does not know the tail CRC: the
// catalogue's entries with that tail CRC, printed as candidates, and the
// settings taken from their headers when they all agree on them.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct Catalogue;
struct UserCatalogueSet;
struct CartridgeSettings;

struct CatalogueCandidates {
    int count = 0;       // entries with the tail CRC
    bool agree = false;  // the settings were set from their headers
    QString name;        // what the cartridge may be called; empty when the names differ
    int mapper = -1;     // the mapper every candidate names; -1 when none or they differ
};

// Says "Catalogue: <name>" for each candidate (at most 10, then how many more)
// and whether the settings were set (each field, as the headers list it). Texts in the context
// "MainTab". Where a user's NES 2.0 database lists a candidate's image (same CRC-32 and size), its
// header stands in for the catalogue's, and the line names the file.
CatalogueCandidates consultCatalogue(const Catalogue& catalogue, uint32_t tailCrc,
                                     const std::function<void(const QString&)>& say,
                                     CartridgeSettings& settings,
                                     const UserCatalogueSet* user = nullptr);

// The name several candidates share: the whole name when they are all the
// same image name, else the title before the first " (" when they share it.
QString commonCandidateName(const QStringList& names);

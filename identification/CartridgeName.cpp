#include "identification/CartridgeName.h"

#include <QStringList>

#include <vector>

#include "identification/CartridgeLookup.h"
#include "identification/Catalogue.h"
#include "identification/CatalogueCandidates.h"

QString cartridgeNameForTail(uint32_t tailCrc) {
    CartridgeInfo info{};
    if (lookupCartridge(tailCrc, info) != 0 && info.title != nullptr) {
        return QString::fromUtf16(info.title);
    }
    QStringList names;
    for (const CatalogueEntry* entry : findCatalogueTail(builtInCatalogue(), tailCrc)) {
        names << QString::fromUtf8(entry->name);
    }
    return commonCandidateName(names);
}

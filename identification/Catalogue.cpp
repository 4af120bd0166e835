#include "identification/Catalogue.h"

const CatalogueEntry* findCatalogueImage(const Catalogue& catalogue, uint32_t romCrc) {
    for (size_t i = 0; i < catalogue.count; ++i) {
        if (catalogue.entries[i].romCrc == romCrc) {
            return &catalogue.entries[i];
        }
    }
    return nullptr;
}

std::vector<const CatalogueEntry*> findCatalogueTail(const Catalogue& catalogue, uint32_t tailCrc) {
    std::vector<const CatalogueEntry*> found;
    if (tailCrc == 0) {
        return found;
    }
    for (size_t i = 0; i < catalogue.count; ++i) {
        if (catalogue.entries[i].tailCrc == tailCrc) {
            found.push_back(&catalogue.entries[i]);
        }
    }
    return found;
}

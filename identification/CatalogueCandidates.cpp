#include "identification/CatalogueCandidates.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

#include "identification/Catalogue.h"
#include "identification/HeaderFields.h"
#include "identification/InfoFlow.h"
#include "identification/UserCatalogues.h"

namespace {

constexpr int kShownCandidates = 10;
constexpr int kLastMapper = 255;

QString tr(const char* text) {
    return QCoreApplication::translate("MainTab", text);
}

struct ListedSettings {
    int mapper;
    int mirroring;
    uint64_t prgSize;
    uint64_t chrSize;
    int ramSize;

    bool operator==(const ListedSettings& o) const {
        return mapper == o.mapper && mirroring == o.mirroring && prgSize == o.prgSize &&
               chrSize == o.chrSize && ramSize == o.ramSize;
    }
};

ListedSettings listedSettings(const uint8_t* header) {
    const HeaderFields f = decodeHeader(header);
    return {f.mapper, f.mirroring, f.prgSize, f.chrSize, headerRamSize(f)};
}

// A user's NES 2.0 database entry for the same image, with a header, or nullptr.
const UserCatalogueEntry* userHeaderFor(const CatalogueEntry& entry, const UserCatalogueSet* user) {
    if (user == nullptr) {
        return nullptr;
    }
    const HeaderFields f = decodeHeader(entry.header);
    for (const UserCatalogueEntry* listed :
         findUserImages(*user, entry.romCrc, f.prgSize + f.chrSize)) {
        if (listed->hasHeader) {
            return listed;
        }
    }
    return nullptr;
}

// A size for the settings' select operations; one no list has when it does not fit.
int selectable(uint64_t bytes) {
    return bytes > 0x7FFFFFFF ? -1 : static_cast<int>(bytes);
}

QString titleOf(const QString& name) {
    const int paren = name.indexOf(QStringLiteral(" ("));
    return paren < 0 ? name : name.left(paren);
}

}  // namespace

QString commonCandidateName(const QStringList& names) {
    if (names.isEmpty()) {
        return QString();
    }
    if (names.count(names.front()) == names.size()) {
        return names.front();
    }
    const QString title = titleOf(names.front());
    for (const QString& name : names) {
        if (titleOf(name) != title) {
            return QString();
        }
    }
    return title;
}

CatalogueCandidates consultCatalogue(const Catalogue& catalogue, uint32_t tailCrc,
                                     const std::function<void(const QString&)>& say,
                                     CartridgeSettings& settings, const UserCatalogueSet* user) {
    CatalogueCandidates result;
    const std::vector<const CatalogueEntry*> found = findCatalogueTail(catalogue, tailCrc);
    result.count = static_cast<int>(found.size());
    if (found.empty()) {
        return result;
    }
    QStringList names;
    std::vector<const uint8_t*> headers;
    QStringList sources;
    for (const CatalogueEntry* entry : found) {
        names << QString::fromUtf8(entry->name);
        const UserCatalogueEntry* listed = userHeaderFor(*entry, user);
        headers.push_back(listed != nullptr ? listed->header.data() : entry->header);
        sources << (listed != nullptr ? user->fileName(*listed) : QString());
    }
    for (int i = 0; i < names.size() && i < kShownCandidates; ++i) {
        say(tr("Catalogue: ") + names[i] +
            (sources[i].isEmpty() ? QString() : tr(" (header from %1)").arg(sources[i])));
    }
    if (names.size() > kShownCandidates) {
        say(tr("... and %1 more in the catalogue.").arg(names.size() - kShownCandidates));
    }
    result.name = commonCandidateName(names);

    const ListedSettings first = listedSettings(headers.front());
    result.mapper = first.mapper;
    for (const uint8_t* header : headers) {
        if (listedSettings(header).mapper != first.mapper) {
            result.mapper = -1;
        }
    }
    for (const uint8_t* header : headers) {
        if (!(listedSettings(header) == first)) {
            say(tr("The catalogue's candidates differ in their settings; choose them by hand."));
            return result;
        }
    }
    if (first.mapper > kLastMapper) {
        say(tr("The catalogue lists mapper %1, which the settings do not offer.")
                .arg(first.mapper));
        return result;
    }
    settings.mmcType = first.mapper;
    settings.prgSize = selectable(first.prgSize);
    settings.chrSize = selectable(first.chrSize);
    settings.mirType = first.mirroring;
    // Without CHR the whole-ROM CRC is the PRG CRC; otherwise it is not known.
    settings.prgCRC = found.size() == 1 && first.chrSize == 0 ? found.front()->romCrc : 0;
    settings.ramSize = first.ramSize;
    say(tr("Settings taken from the catalogue."));
    result.agree = true;
    return result;
}

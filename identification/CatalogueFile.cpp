#include "identification/CatalogueFile.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

#include "identification/Nes20Header.h"

namespace {

constexpr uint64_t kInesHeaderBytes = 16;

QString tr(const char* text) {
    return QCoreApplication::translate("MainTab", text);
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHex(const QStringRef& text) {
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        if (!isAsciiDigit(c) && !(lower >= QLatin1Char('a') && lower <= QLatin1Char('f'))) {
            return false;
        }
    }
    return true;
}

// The attributes of one element, read with the checks every format needs.
// A value that is given but does not parse raises an error on the reader.
class Attributes {
public:
    explicit Attributes(QXmlStreamReader& reader)
        : reader_(reader), attributes_(reader.attributes()) {}

    bool has(const char* name) const { return attributes_.hasAttribute(QLatin1String(name)); }
    QString text(const char* name) const {
        return attributes_.value(QLatin1String(name)).toString();
    }

    uint64_t number(const char* name, uint64_t fallback = 0) {
        if (!has(name)) {
            return fallback;
        }
        bool ok = false;
        const QStringRef value = attributes_.value(QLatin1String(name));
        const qulonglong n = value.toULongLong(&ok, 10);
        if (!ok || !isAsciiDigit(value.at(0))) {
            fail(name);
            return fallback;
        }
        return n;
    }
    int small(const char* name) {
        const uint64_t n = number(name);
        return n > 0xFFFF ? -1 : static_cast<int>(n);
    }
    uint32_t crc(const char* name) {
        const QStringRef value = attributes_.value(QLatin1String(name));
        if (value.isEmpty() || value.size() > 8 || !isHex(value)) {
            fail(name);
            return 0;
        }
        return value.toUInt(nullptr, 16);
    }
    QByteArray sha1(const char* name) {
        if (!has(name)) {
            return QByteArray();
        }
        const QStringRef value = attributes_.value(QLatin1String(name));
        if (value.size() != 40 || !isHex(value)) {
            fail(name);
            return QByteArray();
        }
        return QByteArray::fromHex(value.toLatin1());
    }

private:
    void fail(const char* name) {
        if (!reader_.hasError()) {
            reader_.raiseError(tr("the attribute %1 of <%2> does not parse")
                                   .arg(QLatin1String(name), reader_.name().toString()));
        }
    }

    QXmlStreamReader& reader_;
    QXmlStreamAttributes attributes_;
};

// What a DAT's roms say of the form it lists: a headered DAT's sizes are 16
// bytes more than a multiple of 1 KiB, its checksums cover the header too.
struct DatForm {
    int roms = 0;
    int headered = 0;
    qint64 firstHeaderedLine = 0;
};

// <datafile><game name="..."><rom name size crc md5 sha1 status/>... A DAT may
// say <machine> for <game>.
void readDat(QXmlStreamReader& reader, std::vector<UserCatalogueEntry>* out, DatForm* form) {
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("game") && reader.name() != QLatin1String("machine")) {
            reader.skipCurrentElement();
            continue;
        }
        const QString game = reader.attributes().value(QLatin1String("name")).toString();
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("rom")) {
                reader.skipCurrentElement();
                continue;
            }
            Attributes rom(reader);
            const QString status = rom.text("status");
            const bool listed = rom.has("crc") && rom.has("size") &&
                                status != QLatin1String("nodump") &&
                                status != QLatin1String("baddump");
            UserCatalogueEntry entry;
            entry.name = game.isEmpty() ? rom.text("name") : game;
            if (listed) {
                entry.romSize = rom.number("size");
                entry.romCrc = rom.crc("crc");
                entry.romSha1 = rom.sha1("sha1");
                ++form->roms;
                if (entry.romSize > kInesHeaderBytes && entry.romSize % 1024 == kInesHeaderBytes &&
                    form->headered++ == 0) {
                    form->firstHeaderedLine = reader.lineNumber();
                }
            }
            reader.skipCurrentElement();
            if (listed && !reader.hasError()) {
                out->push_back(entry);
            }
        }
    }
}

// The database names a game in the comment that opens it, as a path of its
// own collection: "NES\Licensed\Super Game (Japan).nes".
QString nameFromComment(const QString& comment) {
    QString name = comment.trimmed();
    const int slash = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf('/'));
    name = name.mid(slash + 1);
    if (name.endsWith(QLatin1String(".nes"), Qt::CaseInsensitive)) {
        name.chop(4);
    }
    return name;
}

struct Nes20Game {
    Nes20Fields fields;
    bool hasPrg = false;
    bool hasPcb = false;
    uint32_t prgCrc = 0;
    uint32_t chrCrc = 0;
    QByteArray prgSha1;
    QByteArray chrSha1;
    QString name;
};

void readNes20Element(QXmlStreamReader& reader, Nes20Game* game) {
    Attributes a(reader);
    Nes20Fields& f = game->fields;
    const QStringRef element = reader.name();
    if (element == QLatin1String("prgrom")) {
        game->hasPrg = true;
        f.prgRom = a.number("size");
        game->prgCrc = a.crc("crc32");
        game->prgSha1 = a.sha1("sha1");
    } else if (element == QLatin1String("chrrom")) {
        f.chrRom = a.number("size");
        game->chrCrc = a.crc("crc32");
        game->chrSha1 = a.sha1("sha1");
    } else if (element == QLatin1String("prgram")) {
        f.prgRam = a.number("size");
    } else if (element == QLatin1String("prgnvram")) {
        f.prgNvram = a.number("size");
    } else if (element == QLatin1String("chrram")) {
        f.chrRam = a.number("size");
    } else if (element == QLatin1String("chrnvram")) {
        f.chrNvram = a.number("size");
    } else if (element == QLatin1String("trainer")) {
        f.trainer = true;
    } else if (element == QLatin1String("miscrom")) {
        f.miscRoms = a.small("number");
    } else if (element == QLatin1String("pcb")) {
        game->hasPcb = true;
        f.mapper = a.small("mapper");
        f.submapper = a.small("submapper");
        f.mirroring = a.text("mirroring");
        f.battery = a.number("battery") != 0;
    } else if (element == QLatin1String("console")) {
        f.consoleType = a.small("type");
        f.region = a.small("region");
    } else if (element == QLatin1String("vs")) {
        f.vsHardware = a.small("hardware");
        f.vsPpu = a.small("ppu");
    } else if (element == QLatin1String("expansion")) {
        f.expansion = a.small("type");
    }
    reader.skipCurrentElement();
}

// <nes20db><game><!-- name --><prgrom size crc32 sha1/><chrrom .../><pcb .../>...
void readNes20(QXmlStreamReader& reader, std::vector<UserCatalogueEntry>* out) {
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("game")) {
            reader.skipCurrentElement();
            continue;
        }
        const qint64 line = reader.lineNumber();
        Nes20Game game;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                break;
            }
            if (token == QXmlStreamReader::Comment && game.name.isEmpty()) {
                game.name = nameFromComment(reader.text().toString());
            } else if (token == QXmlStreamReader::StartElement) {
                readNes20Element(reader, &game);
            }
        }
        if (reader.hasError() || !game.hasPrg) {
            continue;  // a game without PRG checksums cannot be matched
        }
        UserCatalogueEntry entry;
        entry.name = game.name.isEmpty() ? tr("game at line %1").arg(line) : game.name;
        entry.prgSize = game.fields.prgRom;
        entry.romSize = game.fields.prgRom + game.fields.chrRom;
        entry.romCrc = game.prgCrc;
        if (game.fields.chrRom != 0) {
            entry.romCrc = static_cast<uint32_t>(
                crc32_combine(game.prgCrc, game.chrCrc, static_cast<z_off_t>(game.fields.chrRom)));
        }
        entry.prgSha1 = game.prgSha1;
        entry.chrSha1 = game.chrSha1;
        entry.hasHeader = game.hasPcb && buildNes20Header(game.fields, entry.header.data());
        out->push_back(entry);
    }
}

}  // namespace

CatalogueFileReading readCatalogueFile(QIODevice& in) {
    CatalogueFileReading result;
    QXmlStreamReader reader(&in);
    const bool rooted = reader.readNextStartElement();
    DatForm form;
    if (rooted) {
        if (reader.name() == QLatin1String("datafile")) {
            readDat(reader, &result.entries, &form);
        } else if (reader.name() == QLatin1String("nes20db")) {
            readNes20(reader, &result.entries);
        } else {
            reader.raiseError(
                tr("<%1> is neither a Logiqx DAT nor the NES 2.0 database").arg(reader.name()));
        }
    }
    // Whatever follows the root element must still be well formed.
    while (!reader.hasError() && !reader.atEnd()) {
        reader.readNext();
    }
    // Most of its roms with a header: the DAT for headered images, whose
    // checksums no dump's headerless ROM can match.
    if (!reader.hasError() && form.headered * 2 > form.roms) {
        result.entries.clear();
        result.problem =
            tr("it lists images with their 16-byte iNES header, whose checksums "
               "match no dump: use No-Intro's headerless DAT");
        result.line = form.firstHeaderedLine;
        return result;
    }
    if (reader.hasError()) {
        result.entries.clear();
        // Before its first element the file is no XML we know at all.
        result.problem =
            rooted
                ? reader.errorString()
                : tr("not a Logiqx XML DAT or NES 2.0 XML database (%1)").arg(reader.errorString());
        result.line = reader.lineNumber();
        return result;
    }
    result.ok = true;
    return result;
}

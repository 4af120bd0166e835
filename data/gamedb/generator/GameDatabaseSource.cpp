#include "data/gamedb/generator/GameDatabaseSource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>

namespace gamedb {

namespace {

constexpr int kRomFieldCount = 9;
constexpr int kReleaseFieldCount = 11;
constexpr const char* kIncompleteMark = "incomplete";

const char* const kRomFieldNames[kRomFieldCount] = {"title",    "mirroring", "battery",
                                                    "PRG CRC",  "PRG size",  "CHR CRC",
                                                    "CHR size", "tail CRC",  "mapper"};
const char* const kReleaseFieldNames[kReleaseFieldCount] = {
    "title",    "date",    "publisher", "local title", "mirroring", "PRG CRC",
    "PRG size", "CHR CRC", "CHR size",  "mapper",      "save text"};

struct MirroringName {
    const char* name;
    uint32_t code;
};
const MirroringName kMirroringNames[] = {
    {"VERTICAL", 0}, {"HORIZONTAL", 1}, {"AUTO", 3}, {"4-SCREEN", 4}};

// Every save text the release table knows.
const char* const kSaveTexts[] = {"-",       "SRAM 8KB", "?KB",       "SRAM 2KB",  "??",
                                  "EEP 1Kb", "EEP 2Kb",  "SRAM 32KB", "SRAM 16KB", "SRAM 4KB"};

struct Token {
    std::string text;
    bool quoted = false;
};

// A field that failed to parse: the caller adds the line and field number.
struct FieldError {
    std::string message;
};

// Decodes UTF-8 into code points; false on any malformed, overlong or
// surrogate sequence.
bool decodeUtf8(const std::string& text, std::vector<uint32_t>* codePoints) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t cp = 0;
        int extra = 0;
        uint32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= text.size() && extra != 0) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        codePoints->push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Splits a line into tokens; a '#' outside quotes ends the line.
bool tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '#') {
            break;
        }
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        *error = "only \\\" and \\\\ may follow a backslash in a text";
                        return false;
                    }
                    token.text += line[i++];
                    continue;
                }
                token.text += d;
            }
            if (!closed) {
                *error = "a text is not closed with '\"'";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
                *error = "a blank must follow the closing '\"' of a text";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
                if (line[i] == '"') {
                    *error = "a '\"' inside a word; texts must be quoted as a whole";
                    return false;
                }
                token.text += line[i++];
            }
        }
        tokens->push_back(token);
    }
    return true;
}

bool isUnknown(const Token& token) {
    return !token.quoted && token.text == "?";
}

bool parseText(const Token& token, Text* out, FieldError* error) {
    if (isUnknown(token)) {
        out->reset();
        return true;
    }
    if (!token.quoted) {
        error->message = "expected a quoted text or ?, found '" + token.text + "'";
        return false;
    }
    std::vector<uint32_t> codePoints;
    if (!decodeUtf8(token.text, &codePoints)) {
        error->message = "the text is not valid UTF-8";
        return false;
    }
    for (uint32_t cp : codePoints) {
        if (cp < 0x20 || cp == 0x7F) {
            error->message = "the text holds a control character";
            return false;
        }
    }
    *out = token.text;
    return true;
}

bool parseCrc(const Token& token, Word* out, FieldError* error) {
    if (isUnknown(token)) {
        out->reset();
        return true;
    }
    const std::string& s = token.text;
    const bool hex = !token.quoted && s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!hex) {
        error->message = "expected a CRC-32 of 8 hexadecimal digits or ?, found '" + s + "'";
        return false;
    }
    *out = static_cast<uint32_t>(std::stoul(s, nullptr, 16));
    return true;
}

bool parseDecimal(const Token& token, uint32_t maximum, Word* out, FieldError* error) {
    if (isUnknown(token)) {
        out->reset();
        return true;
    }
    const std::string& s = token.text;
    const bool digits =
        !token.quoted && !s.empty() && s.size() <= 10 &&
        std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        error->message = "expected a decimal number or ?, found '" + s + "'";
        return false;
    }
    const unsigned long long value = std::stoull(s);
    if (value > maximum) {
        error->message = s + " is above the largest value, " + std::to_string(maximum);
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}

bool parseMirroring(const Token& token, Word* out, FieldError* error) {
    if (isUnknown(token)) {
        out->reset();
        return true;
    }
    for (const MirroringName& m : kMirroringNames) {
        if (!token.quoted && token.text == m.name) {
            *out = m.code;
            return true;
        }
    }
    error->message =
        "expected VERTICAL, HORIZONTAL, AUTO, 4-SCREEN or ?, found '" + token.text + "'";
    return false;
}

// year/month/day without leading zeros; unknown parts as question marks.
bool isValidDate(const std::string& date) {
    const size_t a = date.find('/');
    const size_t b = a == std::string::npos ? a : date.find('/', a + 1);
    if (b == std::string::npos || date.find('/', b + 1) != std::string::npos) {
        return false;
    }
    const std::string year = date.substr(0, a);
    const std::string month = date.substr(a + 1, b - a - 1);
    const std::string day = date.substr(b + 1);
    const bool yearOk = year.size() == 4 && std::all_of(year.begin(), year.end(), [](char c) {
                            return (c >= '0' && c <= '9') || c == '?';
                        });
    auto partOk = [](const std::string& part, int maximum) {
        if (part == "??") {
            return true;
        }
        if (part.empty() || part.size() > 2 || part[0] == '0' ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        return std::stoi(part) <= maximum;
    };
    return yearOk && partOk(month, 12) && partOk(day, 31);
}

// Drops the trailing `incomplete` and checks that it stands exactly where a
// field is unknown.
bool checkIncompleteMark(std::vector<Token>* tokens, int fieldCount, const char* kind,
                         const char* const* names, std::string* error) {
    bool marked = false;
    if (static_cast<int>(tokens->size()) == fieldCount + 1 && !tokens->back().quoted &&
        tokens->back().text == kIncompleteMark) {
        marked = true;
        tokens->pop_back();
    }
    if (static_cast<int>(tokens->size()) != fieldCount) {
        std::string list;
        for (int i = 0; i < fieldCount; ++i) {
            list += (i ? ", " : "") + std::string(names[i]);
        }
        *error = std::string("a ") + kind + " row has " + std::to_string(fieldCount) + " fields (" +
                 list + "), optionally followed by 'incomplete'; this one has " +
                 std::to_string(tokens->size());
        return false;
    }
    const bool anyUnknown = std::any_of(tokens->begin(), tokens->end(), isUnknown);
    if (anyUnknown && !marked) {
        *error = "the row has unknown fields (?) but does not end with 'incomplete'";
        return false;
    }
    if (marked && !anyUnknown) {
        *error = "the row ends with 'incomplete' but every field is known";
        return false;
    }
    return true;
}

using FieldParser = std::function<bool(const Token&, FieldError*)>;

// Runs each field's parser in order and reports the first failure.
bool parseFields(const std::vector<Token>& tokens, const std::vector<FieldParser>& parsers,
                 const char* const* names, std::string* error) {
    for (size_t i = 0; i < parsers.size(); ++i) {
        FieldError fe;
        if (!parsers[i](tokens[i], &fe)) {
            *error = "field " + std::to_string(i + 1) + " (" + names[i] + "): " + fe.message;
            return false;
        }
    }
    return true;
}

FieldParser text(Text* out) {
    return [out](const Token& t, FieldError* e) { return parseText(t, out, e); };
}
FieldParser crc(Word* out) {
    return [out](const Token& t, FieldError* e) { return parseCrc(t, out, e); };
}
FieldParser decimal(Word* out, uint32_t maximum) {
    return
        [out, maximum](const Token& t, FieldError* e) { return parseDecimal(t, maximum, out, e); };
}
FieldParser mirroring(Word* out) {
    return [out](const Token& t, FieldError* e) { return parseMirroring(t, out, e); };
}
FieldParser date(Text* out) {
    return [out](const Token& t, FieldError* e) {
        if (!parseText(t, out, e)) {
            return false;
        }
        if (*out && !isValidDate(**out)) {
            e->message =
                "expected year/month/day without leading zeros, with ?? for an unknown "
                "part (\"1983/7/15\", \"1983/?\?/?\?\"), found \"" +
                **out + "\"";
            return false;
        }
        return true;
    };
}
FieldParser saveText(Text* out) {
    return [out](const Token& t, FieldError* e) {
        if (!parseText(t, out, e)) {
            return false;
        }
        if (*out && std::find(std::begin(kSaveTexts), std::end(kSaveTexts), **out) ==
                        std::end(kSaveTexts)) {
            e->message = "\"" + **out + "\" is not a known save text (";
            for (const char* known : kSaveTexts) {
                e->message += std::string(known == kSaveTexts[0] ? "" : ", ") + "\"" + known + "\"";
            }
            e->message += ")";
            return false;
        }
        return true;
    };
}

bool parseRomRow(std::vector<Token> tokens, RomRow* row, std::string* error) {
    if (!checkIncompleteMark(&tokens, kRomFieldCount, "ROM", kRomFieldNames, error)) {
        return false;
    }
    const std::vector<FieldParser> parsers = {
        text(&row->title),
        mirroring(&row->mirroring),
        decimal(&row->battery, 1),
        crc(&row->prgCrc),
        decimal(&row->prgSize, UINT32_MAX),
        crc(&row->chrCrc),
        decimal(&row->chrSize, UINT32_MAX),
        crc(&row->tailCrc),
        decimal(&row->mapper, 255),
    };
    return parseFields(tokens, parsers, kRomFieldNames, error);
}

bool parseReleaseRow(std::vector<Token> tokens, ReleaseRow* row, std::string* error) {
    if (!checkIncompleteMark(&tokens, kReleaseFieldCount, "release", kReleaseFieldNames, error)) {
        return false;
    }
    const std::vector<FieldParser> parsers = {
        text(&row->title),
        date(&row->date),
        text(&row->publisher),
        text(&row->localTitle),
        mirroring(&row->mirroring),
        crc(&row->prgCrc),
        decimal(&row->prgSizeKb, UINT32_MAX),
        crc(&row->chrCrc),
        decimal(&row->chrSizeKb, UINT32_MAX),
        decimal(&row->mapper, 255),
        saveText(&row->saveText),
    };
    if (!parseFields(tokens, parsers, kReleaseFieldNames, error)) {
        return false;
    }
    if (row->prgCrc && *row->prgCrc == 0) {
        // A ROM row whose PRG CRC we do not know carries 0, which must join nothing.
        *error = "field 6 (PRG CRC): 00000000 is not a PRG CRC a release can be joined on";
        return false;
    }
    return true;
}

// The name the [rom] section is ordered by: title + ".nes", ASCII letters folded.
std::string sortKey(const std::string& title) {
    std::string key = title + ".nes";
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

enum class Section { None, RomHead, Rom, Release };

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A C++ string literal of UTF-16 text: ASCII as it is, the rest as universal
// character names, so the generated file is plain ASCII. '?' is escaped so that
// dates like "19??/??/??" cannot form trigraphs.
std::string utf16Literal(const std::string& utf8) {
    std::vector<uint32_t> codePoints;
    decodeUtf8(utf8, &codePoints);  // validated when the source was read
    std::string out = "u\"";
    for (uint32_t cp : codePoints) {
        char buffer[16];
        if (cp == '"' || cp == '\\' || cp == '?') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp <= 0xFFFF) {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(cp));
            out += buffer;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(cp));
            out += buffer;
        }
    }
    return out + "\"";
}

std::string textField(const Text& text) {
    return text ? utf16Literal(*text) : "nullptr";
}

std::string hexField(const Word& word) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08Xu", static_cast<unsigned>(word.value_or(0)));
    return buffer;
}

std::string decimalField(const Word& word) {
    return std::to_string(word.value_or(0)) + "u";
}

// The entry's `unknown` word as a trailing initializer (", kUnknownMapper |
// ..."), or nothing when every field is known.
std::string unknownField(std::initializer_list<std::pair<const Word*, const char*>> fields) {
    std::string out;
    for (const auto& field : fields) {
        if (!field.first->has_value()) {
            out += (out.empty() ? ", " : " | ") + std::string(field.second);
        }
    }
    return out;
}

std::string rowComment(int line, bool incomplete) {
    return "  // line " + std::to_string(line) + (incomplete ? ", incomplete" : "");
}

bool isIncomplete(const RomRow& r) {
    return !r.title || !r.mirroring || !r.battery || !r.prgCrc || !r.prgSize || !r.chrCrc ||
           !r.chrSize || !r.tailCrc || !r.mapper;
}

bool isIncomplete(const ReleaseRow& r) {
    return !r.title || !r.date || !r.publisher || !r.localTitle || !r.mirroring || !r.prgCrc ||
           !r.prgSizeKb || !r.chrCrc || !r.chrSizeKb || !r.mapper || !r.saveText;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

bool parseDatabaseSource(const std::string& text, DatabaseSource* source, SourceError* error) {
    DatabaseSource result;
    std::vector<RomRow> head;
    std::vector<RomRow> sorted;
    Section section = Section::None;
    std::set<std::string> seenSections;
    // The last [rom] row with a title, which the next one must not precede.
    std::string lastTitle;
    int lastTitleLine = 0;
    size_t pos = 0;
    int lineNumber = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        pos = 3;  // a byte-order mark some editors write
    }
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        auto fail = [&](const std::string& message) {
            error->line = lineNumber;
            error->message = message;
            return false;
        };
        const std::string bare = trimmed(line);
        if (!bare.empty() && bare.front() == '[') {
            if (bare == "[rom head]") {
                section = Section::RomHead;
            } else if (bare == "[rom]") {
                section = Section::Rom;
            } else if (bare == "[release]") {
                section = Section::Release;
            } else {
                return fail("unknown section " + bare +
                            " (expected [rom head], [rom] or [release])");
            }
            if (!seenSections.insert(bare).second) {
                return fail("the section " + bare + " appears a second time");
            }
            continue;
        }
        std::vector<Token> tokens;
        std::string message;
        if (!tokenize(line, &tokens, &message)) {
            return fail(message);
        }
        if (tokens.empty()) {
            continue;
        }
        switch (section) {
            case Section::None:
                return fail("a row before the first section ([rom head], [rom] or [release])");
            case Section::RomHead:
            case Section::Rom: {
                RomRow row;
                row.line = lineNumber;
                row.head = section == Section::RomHead;
                if (!parseRomRow(tokens, &row, &message)) {
                    return fail(message);
                }
                if (row.head) {
                    head.push_back(row);
                    break;
                }
                // Rows whose title we do not know have no place in the order.
                if (row.title) {
                    if (lastTitleLine > 0 && sortKey(lastTitle) > sortKey(*row.title)) {
                        return fail("\"" + *row.title + "\" must stand before \"" + lastTitle +
                                    "\" (line " + std::to_string(lastTitleLine) +
                                    "): the [rom] rows are in case-insensitive order of title + "
                                    "\".nes\"");
                    }
                    lastTitle = *row.title;
                    lastTitleLine = row.line;
                }
                sorted.push_back(row);
                break;
            }
            case Section::Release: {
                ReleaseRow row;
                row.line = lineNumber;
                if (!parseReleaseRow(tokens, &row, &message)) {
                    return fail(message);
                }
                result.releaseRows.push_back(row);
                break;
            }
        }
    }
    result.romRows = head;
    result.romRows.insert(result.romRows.end(), sorted.begin(), sorted.end());
    *source = std::move(result);
    return true;
}

bool isEmitted(const RomRow& row) {
    return row.tailCrc.has_value();
}
bool isEmitted(const ReleaseRow& row) {
    return row.prgCrc.has_value();
}

std::string generateTablesSource(const DatabaseSource& source, const std::string& sourceName) {
    std::string out;
    out += "// Generated from " + sourceName +
           " by fc-gamedb-gen: edit that file, not this one.\n"
           "// Unknown fields of incomplete rows are 0 with their bit set in `unknown`,\n"
           "// or an absent text.\n"
           "#include <iterator>\n\n"
           "#include \"identification/GameDatabase.h\"\n\n"
           "namespace {\n\n";
    size_t romCount = 0;
    std::string rom = "const RomEntry kRomEntries[] = {\n";
    for (const RomRow& r : source.romRows) {
        if (!isEmitted(r)) {
            rom += "    // line " + std::to_string(r.line) + " left out: its tail CRC is unknown\n";
            continue;
        }
        ++romCount;
        rom += "    {" + textField(r.title) + ", " + decimalField(r.mirroring) + ", " +
               decimalField(r.battery) + ", " + hexField(r.prgCrc) + ", " +
               decimalField(r.prgSize) + ", " + hexField(r.chrCrc) + ", " +
               decimalField(r.chrSize) + ", " + hexField(r.tailCrc) + ", " +
               decimalField(r.mapper) +
               unknownField({{&r.mirroring, "kUnknownMirroring"},
                             {&r.battery, "kUnknownBattery"},
                             {&r.prgCrc, "kUnknownPrgCrc"},
                             {&r.prgSize, "kUnknownPrgSize"},
                             {&r.chrCrc, "kUnknownChrCrc"},
                             {&r.chrSize, "kUnknownChrSize"},
                             {&r.mapper, "kUnknownMapper"}}) +
               "}," + rowComment(r.line, isIncomplete(r)) + "\n";
    }
    rom += "};\n\n";
    size_t releaseCount = 0;
    std::string release = "const ReleaseEntry kReleaseEntries[] = {\n";
    for (const ReleaseRow& r : source.releaseRows) {
        if (!isEmitted(r)) {
            release +=
                "    // line " + std::to_string(r.line) + " left out: its PRG CRC is unknown\n";
            continue;
        }
        ++releaseCount;
        release += "    {" + textField(r.title) + ", " + textField(r.date) + ", " +
                   textField(r.publisher) + ", " + textField(r.localTitle) + ", " +
                   decimalField(r.mirroring) + ", " + hexField(r.prgCrc) + ", " +
                   decimalField(r.prgSizeKb) + ", " + hexField(r.chrCrc) + ", " +
                   decimalField(r.chrSizeKb) + ", " + decimalField(r.mapper) + ", " +
                   textField(r.saveText) +
                   unknownField({{&r.mirroring, "kUnknownMirroring"},
                                 {&r.prgSizeKb, "kUnknownPrgSize"},
                                 {&r.chrCrc, "kUnknownChrCrc"},
                                 {&r.chrSizeKb, "kUnknownChrSize"},
                                 {&r.mapper, "kUnknownMapper"}}) +
                   "}," + rowComment(r.line, isIncomplete(r)) + "\n";
    }
    release += "};\n\n";
    // A C++ array cannot be empty; an empty table is a null pointer and 0.
    if (romCount > 0) {
        out += rom;
    }
    if (releaseCount > 0) {
        out += release;
    }
    out += "constexpr GameDatabase kDatabase{\n";
    out += romCount > 0 ? "    kRomEntries, std::size(kRomEntries),\n" : "    nullptr, 0,\n";
    out += releaseCount > 0 ? "    kReleaseEntries, std::size(kReleaseEntries),\n"
                            : "    nullptr, 0,\n";
    out +=
        "};\n\n}  // namespace\n\n"
        "const GameDatabase& builtInGameDatabase() { return kDatabase; }\n";
    return out;
}

std::string formatRomRow(const RomRow& row) {
    auto word = [](const Word& w) { return w ? std::to_string(*w) : std::string("?"); };
    auto crcText = [](const Word& w) {
        if (!w) {
            return std::string("?");
        }
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(*w));
        return std::string(buffer);
    };
    std::string mirroringText = "?";
    for (const MirroringName& m : kMirroringNames) {
        if (row.mirroring && *row.mirroring == m.code) {
            mirroringText = m.name;
        }
    }
    std::string out = (row.title ? quoted(*row.title) : "?") + " " + mirroringText + " " +
                      word(row.battery) + " " + crcText(row.prgCrc) + " " + word(row.prgSize) +
                      " " + crcText(row.chrCrc) + " " + word(row.chrSize) + " " +
                      crcText(row.tailCrc) + " " + word(row.mapper);
    if (isIncomplete(row)) {
        out += std::string(" ") + kIncompleteMark;
    }
    return out;
}

}  // namespace gamedb

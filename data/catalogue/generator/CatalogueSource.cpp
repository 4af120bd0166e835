#include "data/catalogue/generator/CatalogueSource.h"

#include <cstdio>
#include <map>

namespace catalogue {

namespace {

constexpr const char* kImageSuffix = ".nes";
constexpr size_t kHeaderDigits = 32;
constexpr uint8_t kMagic[4] = {0x4E, 0x45, 0x53, 0x1A};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool parseCrc(const std::string& text, uint32_t* value) {
    if (text.size() != 8) {
        return false;
    }
    uint32_t v = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0) {
            return false;
        }
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    *value = v;
    return true;
}

bool parseHeader(const std::string& text, std::array<uint8_t, 16>* header) {
    if (text.size() != kHeaderDigits) {
        return false;
    }
    for (size_t i = 0; i < header->size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        (*header)[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a checkout with Windows line ends
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool fail(SourceError* error, int line, const std::string& message) {
    if (error) {
        error->line = line;
        error->message = message;
    }
    return false;
}

bool parseName(const std::string& line, int number, SourceEntry* entry, SourceError* error) {
    const std::string suffix = kImageSuffix;
    if (line.size() <= suffix.size() ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return fail(error, number, "an entry starts with its image name, ending in \".nes\"");
    }
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7F) {
            return fail(error, number, "the image name holds a control character");
        }
    }
    entry->line = number;
    entry->name = line.substr(0, line.size() - suffix.size());
    return true;
}

bool parseData(const std::string& line, int number, SourceEntry* entry, SourceError* error) {
    const size_t first = line.find(',');
    const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (second == std::string::npos || line.find(',', second + 1) != std::string::npos) {
        return fail(error, number, "expected CRC1,CRC2,HEADER");
    }
    if (!parseCrc(line.substr(0, first), &entry->romCrc)) {
        return fail(error, number, "CRC1 must be 8 hexadecimal digits");
    }
    if (!parseCrc(line.substr(first + 1, second - first - 1), &entry->tailCrc)) {
        return fail(error, number, "CRC2 must be 8 hexadecimal digits");
    }
    if (!parseHeader(line.substr(second + 1), &entry->header)) {
        return fail(error, number, "HEADER must be 32 hexadecimal digits");
    }
    for (size_t i = 0; i < sizeof kMagic; ++i) {
        if (entry->header[i] != kMagic[i]) {
            return fail(error, number, "HEADER does not start with the iNES magic 4E45531A");
        }
    }
    return true;
}

std::string hexWord(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08Xu", value);
    return text;
}

// A C++ string literal; anything but printable ASCII as an octal escape.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

}  // namespace

bool parseCatalogueSource(const std::string& text, std::vector<SourceEntry>* entries,
                          SourceError* error) {
    const std::vector<std::string> lines = splitLines(text);
    std::map<uint32_t, int> romCrcLines;
    std::vector<SourceEntry> out;
    size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        SourceEntry entry;
        const int nameLine = static_cast<int>(i) + 1;
        if (!parseName(lines[i], nameLine, &entry, error)) {
            return false;
        }
        if (i + 1 >= lines.size() || lines[i + 1].empty()) {
            return fail(error, nameLine, "the image name is not followed by its CRC line");
        }
        if (!parseData(lines[i + 1], nameLine + 1, &entry, error)) {
            return false;
        }
        if (i + 2 < lines.size() && !lines[i + 2].empty()) {
            return fail(error, nameLine + 2, "entries are separated by a blank line");
        }
        const auto [at, added] = romCrcLines.emplace(entry.romCrc, nameLine + 1);
        if (!added) {
            return fail(error, nameLine + 1,
                        "CRC1 " + hexWord(entry.romCrc).substr(2, 8) + " is already on line " +
                            std::to_string(at->second));
        }
        out.push_back(std::move(entry));
        i += 2;
    }
    *entries = std::move(out);
    return true;
}

std::string generateCatalogueSource(const std::vector<SourceEntry>& entries,
                                    const std::string& sourceName) {
    std::string out;
    out += "// Generated from " + sourceName + " by fc-catalogue-gen. Do not edit.\n";
    out += "#include \"identification/Catalogue.h\"\n\nnamespace {\n\n";
    out += "const CatalogueEntry kEntries[] = {\n";
    for (const SourceEntry& e : entries) {
        out += "    {" + literal(e.name) + ", " + hexWord(e.romCrc) + ", " + hexWord(e.tailCrc) +
               ", {";
        for (size_t b = 0; b < e.header.size(); ++b) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "%s0x%02X", b ? ", " : "", e.header[b]);
            out += byte;
        }
        out += "}},\n";
    }
    if (entries.empty()) {
        out += "    {\"\", 0u, 0u, {}},  // an array cannot be empty; not counted\n";
    }
    out += "};\n\n}  // namespace\n\n";
    out += "const Catalogue& builtInCatalogue() {\n";
    out +=
        "    static const Catalogue catalogue{kEntries, " + std::to_string(entries.size()) + "};\n";
    out += "    return catalogue;\n}\n";
    return out;
}

}  // namespace catalogue

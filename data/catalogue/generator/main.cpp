// fc-catalogue-gen SOURCE OUTPUT: reads the ROM catalogue and writes the C++
// table. Run by the build; a malformed entry stops the build with
// "SOURCE:LINE: error: ..." and leaves OUTPUT as it was.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/catalogue/generator/CatalogueSource.h"
#include "device/DumperLink.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fc-catalogue-gen SOURCE OUTPUT\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot be read\n", sourcePath.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<catalogue::SourceEntry> entries;
    catalogue::SourceError error;
    if (!catalogue::parseCatalogueSource(text.str(), &entries, &error)) {
        std::fprintf(stderr, "%s:%d: error: %s\n", sourcePath.c_str(), error.line,
                     error.message.c_str());
        return 1;
    }
    const size_t slash = sourcePath.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);

    // writeHostFile goes through a temporary file, so a failed run never
    // leaves half a table behind.
    const std::string generated = catalogue::generateCatalogueSource(entries, name);
    const auto* bytes = reinterpret_cast<const uint8_t*>(generated.data());
    const auto length = static_cast<uint32_t>(generated.size());
    if (writeHostFile(outputPath, bytes, length) != length) {
        std::fprintf(stderr, "%s: error: cannot be written\n", outputPath.c_str());
        return 1;
    }
    return 0;
}

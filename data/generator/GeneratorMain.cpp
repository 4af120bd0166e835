#include "data/generator/GeneratorMain.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "device/DumperLink.h"

int runGenerator(int argc, char** argv, const char* tool, const Generate& generate) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT\n", tool);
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

    const size_t slash = sourcePath.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    std::string generated;
    GeneratorError error;
    if (!generate(text.str(), name, &generated, &error)) {
        std::fprintf(stderr, "%s:%d: error: %s\n", sourcePath.c_str(), error.line,
                     error.message.c_str());
        return 1;
    }
    // writeHostFile goes through a temporary file, so a failed run never
    // leaves half a table behind.
    const auto* bytes = reinterpret_cast<const uint8_t*>(generated.data());
    const auto length = static_cast<uint32_t>(generated.size());
    if (writeHostFile(outputPath, bytes, length) != length) {
        std::fprintf(stderr, "%s: error: cannot be written\n", outputPath.c_str());
        return 1;
    }
    return 0;
}

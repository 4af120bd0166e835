// Build-time tool: checks a firmware package file and writes the C++ source of
// the constant table that builtInFirmwarePackage() returns.
// Usage: fc_package_table PACKAGE OUTPUT.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "device/DumperLink.h"
#include "firmware/FirmwarePackage.h"

namespace {

void writeCrcs(std::ostream& out, const uint16_t* crcs, int count) {
    out << "    {";
    for (int i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%s0x%04X", i ? ", " : "", crcs[i]);
        out << text;
    }
    out << "},\n";
}

std::string tableSource(const FirmwarePackage& package, const std::string& from) {
    std::ostringstream out;
    out << "// Generated at build time from " << from << "; do not edit.\n"
        << "#include \"firmware/FirmwarePackage.h\"\n\n"
        << "namespace {\n\nconst FirmwarePackage kPackage = {\n";
    writeCrcs(out, package.bankCrcs, kFirmwareBankCount);
    out << "    {";
    for (size_t i = 0; i < kFirmwareImageSize; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X,", package.image[i]);
        out << (i % 16 ? " " : "\n        ") << text;
    }
    out << "\n    },\n";
    writeCrcs(out, package.bootloaderCrcs, kBootloaderBankCount);
    char flags[32];
    std::snprintf(flags, sizeof flags, "    0x%08Xu,\n", package.flags);
    out << flags << "};\n\n}  // namespace\n\n"
        << "const FirmwarePackage* builtInFirmwarePackage() {\n    return &kPackage;\n}\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACKAGE OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read the firmware package\n", input.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    static FirmwarePackage package;
    std::string error;
    if (!parseFirmwarePackage(bytes.data(), bytes.size(), &package, &error)) {
        std::fprintf(stderr, "%s: not a usable firmware package: %s\n", input.c_str(),
                     error.c_str());
        return 1;
    }
    // writeHostFile goes through a temporary file, so a failed run never
    // leaves half a table behind.
    const std::string generated = tableSource(package, input);
    const auto* text = reinterpret_cast<const uint8_t*>(generated.data());
    const auto length = static_cast<uint32_t>(generated.size());
    if (writeHostFile(output, text, length) != length) {
        std::fprintf(stderr, "%s: cannot write\n", output.c_str());
        return 1;
    }
    return 0;
}

// The command line of fcdumper-emu: its commands and their options,
// parsed into the structures the emulator and the cartridge generator take.
// Kept apart from main() so that the parsing can be tested.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "emulator/EmulatedDumper.h"

namespace emu {

struct MountCommand {
    std::string mountPoint;
    EmulatorOptions options;
    bool foreground = false;
};

struct GenerateCommand {
    CartridgeSpec spec;
    std::string output;
};

// The text of --help.
std::string emulatorUsage();

// The text of `fcdumper-emu boards`: a header line, then one tab-separated
// line per board the emulator carries, by mapper number: mapper, board,
// submappers, PRG, CHR ROM, CHR RAM, save, what $E000 shows at power-on.
std::string boardListing();

// Arguments after "mount". Paths in the options are made absolute, since the
// daemon leaves its working folder when it detaches.
bool parseMountArguments(const std::vector<std::string>& args, MountCommand* command,
                         std::string* error);
// Arguments after "generate".
bool parseGenerateArguments(const std::vector<std::string>& args, GenerateCommand* command,
                            std::string* error);
// "32768", "32K", "32KiB", "1M", "1MiB": bytes; false for anything else.
bool parseSize(const std::string& text, uint32_t* bytes);

}  // namespace emu

#pragma once

#include <string>
#include <vector>

// fcdumper-cli dump, read-ram, write-ram and flash: the cartridge operations
// of the FC tab, with the settings as options.
int runDumpCommand(const std::vector<std::string>& args);
int runReadRamCommand(const std::vector<std::string>& args);
int runWriteRamCommand(const std::vector<std::string>& args);
int runFlashCommand(const std::vector<std::string>& args);

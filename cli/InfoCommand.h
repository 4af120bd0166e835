#pragma once

#include <string>
#include <vector>

// fcdumper-cli info [--old-adapter]: identifies the cartridge in the dumper as
// the Info button does and prints the settings it chose as dump options.
int runInfoCommand(const std::vector<std::string>& args);

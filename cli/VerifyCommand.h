#pragma once

#include <string>
#include <vector>

// fcdumper-cli verify FILE.nes: looks a dumped image up in the ROM catalogue
// and compares its header with the catalogue's, field by field.
int runVerifyCommand(const std::vector<std::string>& args);

#pragma once

#include <string>
#include <vector>

// fcdumper-cli db-entry FILE.nes [--title TEXT]: prints the game database row
// of a ROM image.
int runDbEntryCommand(const std::vector<std::string>& args);

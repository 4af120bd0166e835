#pragma once

#include <string>
#include <vector>

// fcdumper-cli devices: lists the removable volumes and marks the dumper.
int runDevicesCommand(const std::vector<std::string>& args);

#pragma once

#include <string>
#include <vector>

// fcdumper-cli update-firmware: one firmware update attempt, as the Update tab runs it.
int runUpdateFirmwareCommand(const std::vector<std::string>& args);

#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/DevicesCommand.h"
#include "cli/UpdateFirmwareCommand.h"

// One row per subcommand, in the order --help lists them.
const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        {"devices", "devices",
         "Lists the removable volumes in the order they are examined, marks the first\n"
         "one that holds a dumper, and prints its label and identity.\n"
         "Exit status: 0 when a dumper is found, 1 when none, 2 on a usage error.",
         runDevicesCommand},
        {"update-firmware", "update-firmware",
         "Runs one firmware update attempt on the dumper, as the Update tab does: reboots\n"
         "it into its bootloader where it can (run the command again afterwards) or\n"
         "rewrites its firmware bank by bank. A build without a firmware package refuses.\n"
         "Exit status: 0 when the attempt ended normally, 1 on failure, 2 on a usage error.",
         runUpdateFirmwareCommand},
    };
    return commands;
}

int usageError(const CliCommand& command, const std::string& message) {
    std::fprintf(stderr, "fcdumper-cli: %s\nusage: fcdumper-cli %s\n", message.c_str(),
                 command.synopsis);
    return kExitUsage;
}

#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/DevicesCommand.h"

// One row per subcommand, in the order --help lists them.
const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        {"devices", "devices",
         "Lists the removable volumes in the order they are examined, marks the first\n"
         "one that holds a dumper, and prints its label and identity.\n"
         "Exit status: 0 when a dumper is found, 1 when none, 2 on a usage error.",
         runDevicesCommand},
    };
    return commands;
}

int usageError(const CliCommand& command, const std::string& message) {
    std::fprintf(stderr, "fcdumper-cli: %s\nusage: fcdumper-cli %s\n", message.c_str(),
                 command.synopsis);
    return kExitUsage;
}

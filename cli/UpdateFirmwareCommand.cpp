#include "cli/UpdateFirmwareCommand.h"

#include <QString>
#include <cstdio>
#include <utility>

#include "cli/CliCommand.h"
#include "firmware/FirmwarePackage.h"
#include "firmware/FirmwareUpdater.h"

int runUpdateFirmwareCommand(const std::vector<std::string>& args) {
    if (!args.empty()) {
        for (const CliCommand& c : cliCommands()) {
            if (std::string(c.name) == "update-firmware") {
                return usageError(c, "unexpected argument '" + args.front() + "'");
            }
        }
        return kExitUsage;
    }
    FirmwareUpdateHooks hooks;
    hooks.log = [](const QString& text) {
        // The console shows "\r\n" as an empty paragraph; a terminal wants one newline.
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (line == QStringLiteral("\n")) {
            line.clear();
        }
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    hooks.progress = [](int, int) {};
    FirmwareUpdater updater(builtInFirmwarePackage(), std::move(hooks));
    const int err = updater.run();
    std::printf("%s\n", err == 1 ? ">Success!" : ">Operation failure.");
    return err == 1 ? kExitSuccess : kExitFailure;
}

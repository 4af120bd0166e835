#include "cli/DevicesCommand.h"

#include <cstdio>

#include "cli/CliCommand.h"
#include "device/DeviceText.h"
#include "device/DumperLink.h"
#include "device/platform/VolumeLayer.h"

namespace {

std::string identityText(const DumperState& state) {
    // NUL-terminated by design
    return printableDeviceText(reinterpret_cast<const char*>(state.deviceIdentity));
}

}  // namespace

int runDevicesCommand(const std::vector<std::string>& args) {
    if (!args.empty()) {
        for (const CliCommand& c : cliCommands()) {
            if (std::string(c.name) == "devices") {
                return usageError(c, "unexpected argument '" + args.front() + "'");
            }
        }
        return kExitUsage;
    }
    DumperConversation conversation(dumperConversationMutex());
    platform::VolumeLayer& layer = platform::volumeLayer();
    const uint32_t mask = layer.driveMask();
    char dumper = 0;
    int removable = 0;
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        if (!(mask & (1u << (letter - 'A'))) || !layer.isRemovable(letter)) {
            continue;
        }
        ++removable;
        std::string label;
        layer.volumeLabel(letter, &label);
        const bool passes = checkDrive(letter);
        const char* mark = passes && !dumper ? "dumper" : passes ? "dumper (not used)" : "-";
        std::printf("%c: %-24s label \"%s\"  %s", letter,
                    printableDeviceText(layer.rootPath(letter)).c_str(),
                    printableDeviceText(label).c_str(), mark);
        if (passes) {
            std::printf("  identity \"%s\"", identityText(dumperState()).c_str());
            if (!dumper) {
                dumper = letter;
            }
        }
        std::printf("\n");
    }
    if (removable == 0) {
        std::printf("No removable volumes.\n");
    }
    // Only identities are read here, which disturbs no other program's
    // conversation: the dumper is not held.
    if (!dumper || !checkDrive(dumper)) {
        std::printf("No dumper found.\n");
        return kExitFailure;
    }
    const DumperState& state = dumperState();
    std::printf("Dumper: %c: label \"%s\" identity \"%s\"\n", state.driveLetter,
                printableDeviceText(state.driverLabel).c_str(), identityText(state).c_str());
    return kExitSuccess;
}

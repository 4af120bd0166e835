// fcdumper-emu: mounts an emulated dumper as a volume, writes synthetic
// cartridges, writes the reference firmware package, and lists its boards.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ProgramVersion.h"
#include "device/DumperLink.h"
#include "emulator/CartridgeGenerator.h"
#include "emulator/EmulatorCommandLine.h"
#include "emulator/FirmwareImages.h"
#include "emulator/FuseFrontEnd.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "fcdumper-emu: %s\nTry 'fcdumper-emu --help'.\n", message.c_str());
    return kExitUsage;
}

int runMount(const std::vector<std::string>& args) {
    emu::MountCommand command;
    std::string error;
    if (!emu::parseMountArguments(args, &command, &error)) {
        return usageError(error);
    }
    emu::EmulatedDumper dumper;
    if (!dumper.start(command.options, &error)) {
        std::fprintf(stderr, "fcdumper-emu: %s\n", error.c_str());
        return kExitFailure;
    }
    const bool served = emu::serveMount(dumper, command.mountPoint, command.foreground, &error);
    if (!served) {
        std::fprintf(stderr, "fcdumper-emu: %s\n", error.c_str());
    }
    std::string stopError;
    if (!dumper.stop(&stopError)) {
        std::fprintf(stderr, "fcdumper-emu: %s\n", stopError.c_str());
        return kExitFailure;
    }
    return served ? kExitSuccess : kExitFailure;
}

int runGenerate(const std::vector<std::string>& args) {
    emu::GenerateCommand command;
    std::string error;
    if (!emu::parseGenerateArguments(args, &command, &error)) {
        return usageError(error);
    }
    std::vector<uint8_t> image;
    if (!emu::generateCartridge(command.spec, &image, &error)) {
        std::fprintf(stderr, "fcdumper-emu: %s\n", error.c_str());
        return kExitFailure;
    }
    if (writeHostFile(command.output, image.data(), static_cast<uint32_t>(image.size())) !=
        image.size()) {
        std::fprintf(stderr, "fcdumper-emu: cannot write %s\n", command.output.c_str());
        return kExitFailure;
    }
    std::printf("Wrote %s (%zu bytes)\n", command.output.c_str(), image.size());
    return kExitSuccess;
}

int runFirmwarePackage(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        return usageError("firmware-package needs exactly one FILE");
    }
    const std::vector<uint8_t> package = emu::firmwarePackage();
    if (writeHostFile(args[0], package.data(), static_cast<uint32_t>(package.size())) !=
        package.size()) {
        std::fprintf(stderr, "fcdumper-emu: cannot write %s\n", args[0].c_str());
        return kExitFailure;
    }
    std::printf("Wrote %s (firmware package, version %d)\n", args[0].c_str(),
                emu::kReferencePackageVersion);
    return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usageError("no command given");
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(emu::emulatorUsage().c_str(), stdout);
        return kExitSuccess;
    }
    if (command == "--version") {
        std::printf("fcdumper-emu " FC_VERSION "\n" FC_LICENSE_NOTICE);
        return kExitSuccess;
    }
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(emu::emulatorUsage().c_str(), stdout);
            return kExitSuccess;
        }
    }
    if (command == "mount") {
        return runMount(args);
    }
    if (command == "generate") {
        return runGenerate(args);
    }
    if (command == "firmware-package") {
        return runFirmwarePackage(args);
    }
    if (command == "boards") {
        if (!args.empty()) {
            return usageError("boards takes no arguments");
        }
        std::fputs(emu::boardListing().c_str(), stdout);
        return kExitSuccess;
    }
    return usageError("unknown command '" + command + "'");
}

// What a dumper answers, as input: the identity, the label, the cartridge's
// bytes and the answer area, served by an in-memory volume to the Info flow
// and to the firmware update.
#include <QCoreApplication>

#include <map>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/platform/VolumeLayer.h"
#include "firmware/FirmwarePackage.h"
#include "firmware/FirmwareUpdater.h"
#include "identification/InfoFlow.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// One removable volume at E: whose reads come from the input, in turn.
class AnswerVolume : public platform::VolumeLayer {
public:
    std::string label;
    std::vector<uint8_t> answers;
    size_t next = 0;
    int failEvery = 0;  // every nth transfer fails (0: none)
    int transfers = 0;

    uint32_t driveMask() override { return 1u << ('E' - 'A'); }
    bool isRemovable(char letter) override { return letter == 'E'; }
    bool volumeLabel(char, std::string* out) override {
        *out = label;
        return true;
    }
    std::string rootPath(char letter) override { return std::string(1, letter) + ":"; }
    std::string filePath(char letter, const char* name) override {
        return std::string(1, letter) + ":/" + name;
    }
    platform::IoStatus readUncached(const std::string&, uint32_t, uint8_t* buffer, uint32_t length,
                                    uint32_t* delivered) override {
        *delivered = 0;
        if (failing()) {
            return platform::IoStatus::DeviceError;
        }
        for (uint32_t i = 0; i < length; ++i) {
            buffer[i] = answers.empty() ? 0 : answers[next++ % answers.size()];
        }
        // Now and then a short read.
        *delivered =
            answers.empty() ? length : length - (answers[next % answers.size()] % 2) * (length / 2);
        return platform::IoStatus::Ok;
    }
    platform::IoStatus writeReplacing(const std::string&, const uint8_t*, uint32_t length,
                                      uint32_t* written) override {
        *written = failing() ? 0 : length;
        return *written == length ? platform::IoStatus::Ok : platform::IoStatus::DeviceError;
    }

private:
    bool failing() { return failEvery > 0 && ++transfers % failEvery == 0; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    AnswerVolume volume;
    const uint8_t labelLength = input.byte() % 64;
    const std::vector<uint8_t> label = input.bytes(labelLength);
    volume.label.assign(label.begin(), label.end());
    volume.failEvery = input.byte() % 16;
    const bool firmware = input.byte() & 1;
    volume.answers = input.rest();

    platform::setVolumeLayer(&volume);
    resetDumperProcess();
    if (firmware) {
        FirmwareUpdateHooks hooks;
        hooks.log = [](const QString&) {};
        hooks.progress = [](int, int) {};
        int64_t now = 0;
        hooks.sleep = [&now](int ms) { now += ms; };
        hooks.clockMs = [&now] { return now; };
        FirmwareUpdater(builtInFirmwarePackage(), std::move(hooks)).run();
    } else {
        CartridgeSettings settings;
        runInfoFlow(InfoFlowOutput{[](const QString&) {}, [] {}, nullptr, nullptr}, settings);
    }
    platform::setVolumeLayer(nullptr);
    resetDumperProcess();
    return 0;
}

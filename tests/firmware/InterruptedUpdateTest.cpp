// A firmware update can always be finished: the cable pulled after every single
// transaction of a full update, or a bank that does not take, and then the
// dumper plugged in again from the state it kept. Runs the real update
// procedure against the in-process emulated dumper on a simulated clock; the
// mount tests play a sample of the same cases through fcdumper-emu and
// fcdumper-cli.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "device/DumperLink.h"
#include "emulator/EmulatedDumper.h"
#include "emulator/EmulatedVolumeLayer.h"
#include "emulator/FirmwareImages.h"
#include "firmware/FirmwarePackage.h"
#include "firmware/FirmwareUpdater.h"
#include "tests/firmware/ReferencePackage.h"

namespace {

constexpr size_t kApplicationOffset = 0x4000;  // of the program flash
constexpr int kRunsAfterReplug = 3;

// Lines by which a run says the dumper holds the package's firmware.
bool claimsCurrentFirmware(const QStringList& lines) {
    return lines.contains("Update firmware successful.") ||
           lines.contains("Firmware is the last one.") ||
           lines.contains("Not need update firmware.");
}

// Where the dumper starts: in either bootloader, or in its application on
// either bootloader (rebooted into it by the first run).
enum class Start { Bootloader, Application, LegacyBootloader, ApplicationOnLegacyBootloader };

const char* startName(Start start) {
    switch (start) {
        case Start::Bootloader:
            return "FromTheBootloader";
        case Start::Application:
            return "FromTheApplication";
        case Start::LegacyBootloader:
            return "FromTheLegacyBootloader";
        case Start::ApplicationOnLegacyBootloader:
            return "FromTheApplicationOnTheLegacyBootloader";
    }
    return "";
}

void PrintTo(Start start, std::ostream* out) {
    *out << startName(start);
}

// One dumper across plug sessions: each session starts it from the state the
// last one kept (or the start options the first time) and stops it. The state
// stays in memory, as a state file would hold it (the emulator tests cover the
// file itself).
class PluggedDumper {
public:
    explicit PluggedDumper(Start start) {
        options_.firmwareVersion = 304;
        options_.bootMode = start == Start::Bootloader         ? emu::BootMode::BootloaderV2
                            : start == Start::LegacyBootloader ? emu::BootMode::BootloaderLegacy
                                                               : emu::BootMode::Application;
        options_.legacyBootloader = start == Start::ApplicationOnLegacyBootloader;
    }
    ~PluggedDumper() { unplug(); }

    // Plugs it in, with faults for this session only.
    bool plug(int unplugAfter, int failingBank, std::string* error) {
        emu::EmulatorOptions options = options_;
        options.unplugAfter = unplugAfter;
        options.failingBank = failingBank;
        if (!dumper_.start(options, error)) {
            return false;
        }
        layer_.attach('E', &dumper_);
        platform::setVolumeLayer(&layer_);
        resetDumperProcess();
        return true;
    }
    void unplug() {
        platform::setVolumeLayer(nullptr);
        layer_.detach('E');
        std::vector<uint8_t> state = dumper_.savedState();
        if (!state.empty()) {
            options_.state = std::move(state);
        }
        std::string error;
        EXPECT_TRUE(dumper_.stop(&error)) << error;
        resetDumperProcess();
    }

    // One update run on the simulated clock. False (with a message) when it
    // claimed the package's firmware while a bank of the area differs.
    bool update(int* err, std::string* failure) {
        QStringList lines;
        FirmwareUpdateHooks hooks;
        hooks.log = [&](const QString& text) { lines << text; };
        hooks.progress = [](int, int) {};
        hooks.sleep = [this](int ms) { nowMs_ += ms; };
        hooks.clockMs = [this] { return nowMs_; };
        *err = FirmwareUpdater(&referencePackage(), std::move(hooks)).run();
        if (claimsCurrentFirmware(lines) && !areaHoldsPackage()) {
            *failure = "the run claimed the new firmware over a differing area:\n" +
                       lines.join('\n').toStdString();
            return false;
        }
        return true;
    }

    bool pluggedIn() const { return dumper_.pluggedIn(); }
    bool areaHoldsPackage() const {
        const std::vector<uint8_t> flash = dumper_.programFlash();
        const FirmwarePackage& p = referencePackage();
        return std::equal(p.image, p.image + kFirmwareImageSize,
                          flash.begin() + kApplicationOffset);
    }
    // The dumper runs the package's application.
    bool done() const {
        return !dumper_.inBootloader() && dumper_.identity() == "NES_PCB02_FW305" &&
               areaHoldsPackage();
    }

private:
    emu::EmulatorOptions options_;
    emu::EmulatedDumper dumper_;
    emu::EmulatedVolumeLayer layer_;
    int64_t nowMs_ = 0;
};

// First session with the fault: update runs as a user would repeat them (two
// at most: a reboot into the bootloader, then the update) while the dumper is
// there. Then a replug from the saved state and at most three more runs. An
// empty result means the case ended with the package's application running.
std::string playCase(Start start, int unplugAfter, int failingBank, bool* faultStruck) {
    PluggedDumper dumper(start);
    std::string failure;
    int err = 0;
    if (!dumper.plug(unplugAfter, failingBank, &failure)) {
        return "first plug: " + failure;
    }
    for (int run = 0; run < 2 && dumper.pluggedIn() && !dumper.done(); ++run) {
        if (!dumper.update(&err, &failure)) {
            return "first session: " + failure;
        }
        if (err == 0) {
            break;
        }
    }
    *faultStruck = !dumper.pluggedIn() || !dumper.done();
    dumper.unplug();

    if (!dumper.plug(-1, -1, &failure)) {
        return "replug: " + failure;
    }
    for (int run = 0; run < kRunsAfterReplug && !dumper.done(); ++run) {
        if (!dumper.update(&err, &failure)) {
            return "after the replug: " + failure;
        }
    }
    return dumper.done() ? std::string() : "not running the new application after the replug";
}

class InterruptedUpdateTest : public ::testing::TestWithParam<Start> {};

TEST_P(InterruptedUpdateTest, CablePulledAfterAnyTransactionCanBeFinished) {
    // N counts up until the fault no longer strikes: the whole update fit in N.
    bool struck = true;
    int n = 0;
    for (; struck && n < 2000; ++n) {
        const std::string failure = playCase(GetParam(), n, -1, &struck);
        ASSERT_EQ(failure, "") << "unplugged after " << n << " transactions";
    }
    // A full update is a few hundred transactions; the sweep must have reached its end.
    EXPECT_LT(n, 2000);
    EXPECT_GT(n, 150);
}

TEST_P(InterruptedUpdateTest, BankThatDidNotTakeIsWrittenByTheNextRun) {
    for (int bank = 0; bank < kFirmwareBankCount; ++bank) {
        bool struck = false;
        const std::string failure = playCase(GetParam(), -1, bank, &struck);
        EXPECT_EQ(failure, "") << "failing bank " << bank;
        EXPECT_TRUE(struck) << "failing bank " << bank;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, InterruptedUpdateTest,
                         ::testing::Values(Start::Bootloader, Start::Application,
                                           Start::LegacyBootloader,
                                           Start::ApplicationOnLegacyBootloader),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             return std::string(startName(info.param));
                         });

}  // namespace

// A firmware update cut off by a pulled cable or a bank that did not take, then
// finished after a replug, played as a user would: fcdumper-emu mounted with
// --state, fcdumper-cli update-firmware, unmount, mount again from the state.
// Every run takes the update's real waits (about 3 s), so this plays a sample
// of the cases; the firmware tests sweep every transaction in-process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/MountedDumper.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace testsupport;

constexpr size_t kStateFlashOffset = 18;       // after magic, format, flags and link key
constexpr size_t kApplicationOffset = 0x4000;  // of the program flash
constexpr size_t kImageSize = 20480;
constexpr size_t kPackageImageOffset = 40;  // after the 20 bank CRCs

bool claimsCurrentFirmware(const std::string& output) {
    return output.find("Update firmware successful.") != std::string::npos ||
           output.find("Firmware is the last one.") != std::string::npos ||
           output.find("Not need update firmware.") != std::string::npos;
}

struct MountedCase {
    const char* name;
    std::string start;  // the dumper before the update
    std::string fault;  // for the first session only
};

class FirmwareUpdateMountTest : public MountTestBase {
protected:
    // The application area as the state file holds it; empty when unreadable.
    std::vector<uint8_t> areaInState() const {
        const std::vector<uint8_t> state = readBytes(statePath());
        if (state.size() < kStateFlashOffset + kApplicationOffset + kImageSize) {
            return {};
        }
        const auto area = state.begin() + kStateFlashOffset + kApplicationOffset;
        return std::vector<uint8_t>(area, area + kImageSize);
    }
    bool stateStartsInBootloader() const {
        const std::vector<uint8_t> state = readBytes(statePath());
        return state.size() > 9 && (state[9] & 0x01) != 0;
    }
    std::vector<uint8_t> packageImage() const {
        const std::vector<uint8_t> package =
            readBytes(std::string(FC_TEST_DATA_DIR) + "/../data/firmware/emulated-dumper.fwpkg");
        if (package.size() < kPackageImageOffset + kImageSize) {
            return {};
        }
        return std::vector<uint8_t>(package.begin() + kPackageImageOffset,
                                    package.begin() + kPackageImageOffset + kImageSize);
    }

    // One plug session: mount, make sure the program's dumper is this one,
    // run update-firmware (again only after a reboot into the bootloader, at
    // most `maxRuns` times), unmount. Sets *skip when another dumper would be
    // talked to instead.
    void session(const std::string& options, int maxRuns, std::vector<std::string>* outputs,
                 bool* skip) {
        ASSERT_TRUE(emulator_.start("--label " + shellQuoted(label_) + " --state " +
                                    shellQuoted(statePath()) + " " + options));
        const std::string devices = cli("devices").out;
        if (devices.find("Dumper: ") == std::string::npos ||
            devices.find("label \"" + label_ + "\" identity") == std::string::npos) {
            *skip = true;
            ADD_FAILURE() << "the program's dumper is not the emulated one:\n" << devices;
        }
        for (int r = 0; r < maxRuns && !*skip; ++r) {
            const ProgramResult update = cli("update-firmware");
            const std::string output = update.out + update.err;
            outputs->push_back(output);
            if (output.find("Reboot success.") == std::string::npos) {
                break;
            }
        }
        ASSERT_TRUE(emulator_.unmount());
        int status = -1;
        ASSERT_TRUE(emulator_.waitForExit(std::chrono::seconds(10), &status));
        EXPECT_EQ(status, 0) << "the state could not be written";
    }

    // A run that claims the new firmware ends its session: the state written
    // at the unmount shows what the dumper held when it said so.
    void expectNoFalseClaim(const std::vector<std::string>& outputs) {
        for (const std::string& output : outputs) {
            if (claimsCurrentFirmware(output)) {
                EXPECT_EQ(areaInState(), packageImage())
                    << "claimed the new firmware over a differing area:\n"
                    << output;
            }
        }
    }

    void play(const MountedCase& c) {
        SCOPED_TRACE(c.name);
        std::remove(statePath().c_str());
        std::vector<std::string> outputs;
        bool skip = false;
        session(c.start + " " + c.fault, 2, &outputs, &skip);
        ASSERT_FALSE(skip);
        expectNoFalseClaim(outputs);
        ASSERT_FALSE(outputs.empty());
        EXPECT_FALSE(claimsCurrentFirmware(outputs.back())) << "the fault did not strike";

        // Plugged in again: at most three more runs finish the update.
        outputs.clear();
        session("", 3, &outputs, &skip);
        ASSERT_FALSE(skip);
        expectNoFalseClaim(outputs);
        ASSERT_FALSE(outputs.empty());
        EXPECT_TRUE(claimsCurrentFirmware(outputs.back())) << outputs.back();
        EXPECT_EQ(areaInState(), packageImage());
        EXPECT_FALSE(stateStartsInBootloader());
    }

    std::string statePath() const { return emulator_.path("dumper.state").string(); }

    MountedDumper emulator_;
    const std::string label_ = "Update Test " + std::to_string(getpid());
};

const char* const kFromBootloader = "--boot bootloader-v2 --firmware-version 304";
const char* const kFromApplication = "--firmware-version 304";
const char* const kFromLegacyBootloader = "--boot bootloader-legacy --firmware-version 304";

// A full update from the bootloader is 6 + 20 bank CRC queries, then the banks
// (about 200 transactions); from the application a reboot run of about 20
// comes first. Each session's device check reads the identity twice more, so
// a full update from the legacy bootloader sends its boot target as
// transaction 191.
TEST_F(FirmwareUpdateMountTest, PulledCableThenReplugFinishesTheUpdate) {
    const MountedCase cases[] = {
        {"bootloader: out before the bank queries end", kFromBootloader, "--unplug-after 25"},
        {"bootloader: out among the bank writes", kFromBootloader, "--unplug-after 120"},
        {"application: out in the reboot run", kFromApplication, "--unplug-after 14"},
        {"application: out in the update run", kFromApplication, "--unplug-after 150"},
        // The whole area written, then out before the last bank's check or
        // the boot target: the legacy bootloader must still be sent to the
        // application after the replug.
        {"legacy bootloader: out at the last bank's check", kFromLegacyBootloader,
         "--unplug-after 188"},
        {"legacy bootloader: out at its answer", kFromLegacyBootloader, "--unplug-after 189"},
        {"legacy bootloader: out at the boot target", kFromLegacyBootloader, "--unplug-after 190"},
    };
    for (const MountedCase& c : cases) {
        play(c);
    }
}

TEST_F(FirmwareUpdateMountTest, BankThatDidNotTakeIsWrittenAfterTheReplug) {
    const MountedCase cases[] = {
        {"bootloader: bank 5 fails", kFromBootloader, "--failing-bank 5"},
        {"application: bank 0 fails", kFromApplication, "--failing-bank 0"},
    };
    for (const MountedCase& c : cases) {
        play(c);
    }
}

}  // namespace

// The update procedure end to end against the emulated dumper: classification,
// reboots, the bank-by-bank rewrite and its failures, on a simulated clock.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "device/DumperLink.h"
#include "emulator/EmulatedDumper.h"
#include "emulator/EmulatedVolumeLayer.h"
#include "firmware/FirmwarePackage.h"
#include "firmware/FirmwareUpdater.h"
#include "tests/firmware/RecordingVolumeLayer.h"
#include "tests/firmware/ReferencePackage.h"

namespace {

struct RunResult {
    QStringList lines;
    std::vector<std::pair<int, int>> progress;
    int err = -1;
};

QStringList deviceInformation(const QString& identity) {
    return {"--Device information--", "Driver label: RA Zavizo", "Device firmware: " + identity,
            "\r\n"};
}

std::vector<std::string> bootloaderQueries() {
    return {"crc 0x08000000", "crc 0x08000400", "crc 0x08000800",
            "crc 0x08000C00", "crc 0x08001000", "crc 0x08001400"};
}

std::vector<std::string> lastBankQueries() {
    return {"crc 0x08007400", "crc 0x08007800", "crc 0x08007C00"};
}

// A dumper in its bootloader has its whole application area checked.
std::vector<std::string> allBankQueries() {
    std::vector<std::string> queries;
    for (int j = 0; j < 20; ++j) {
        char text[24];
        std::snprintf(text, sizeof text, "crc 0x%08X", 0x08004000 + j * 0x400);
        queries.push_back(text);
    }
    return queries;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string bankAddress(int j) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", 0x08004000 + j * 0x400);
    return text;
}

emu::EmulatorOptions application(int version) {
    emu::EmulatorOptions options;
    options.firmwareVersion = version;
    return options;
}

emu::EmulatorOptions bootloader(int applicationVersion, bool legacy = false) {
    emu::EmulatorOptions options;
    options.firmwareVersion = applicationVersion;
    options.bootMode = legacy ? emu::BootMode::BootloaderLegacy : emu::BootMode::BootloaderV2;
    return options;
}

class FirmwareUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDumperProcess();
        platform::setVolumeLayer(&recorder_);
    }
    void TearDown() override {
        platform::setVolumeLayer(nullptr);
        resetDumperProcess();
    }

    void plug(const emu::EmulatorOptions& options) {
        std::string error;
        ASSERT_TRUE(dumper_.start(options, &error)) << error;
        emulated_.attach('E', &dumper_);
    }

    // One run on the simulated clock: every sleep moves it on at once.
    RunResult run(const FirmwarePackage* package = &referencePackage()) {
        RunResult result;
        FirmwareUpdateHooks hooks;
        hooks.log = [&](const QString& text) { result.lines << text; };
        hooks.progress = [&](int ile, int max) {
            result.progress.emplace_back(ile, max);
            if (onProgress) {
                onProgress(ile);
            }
        };
        hooks.sleep = [this](int ms) {
            nowMs_ += ms;
            recorder_.recordSleep(ms);
        };
        hooks.clockMs = [this] { return nowMs_; };
        recorder_.timeline.clear();
        result.err = FirmwareUpdater(package, std::move(hooks)).run();
        return result;
    }

    std::string identityNow() {
        EXPECT_TRUE(findDumper(dumperState().driveLetter));
        return reinterpret_cast<const char*>(dumperState().deviceIdentity);
    }

    std::vector<std::string> commandsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : recorder_.timeline) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    emu::EmulatedDumper dumper_;
    emu::EmulatedVolumeLayer emulated_;
    RecordingVolumeLayer recorder_{emulated_};
    int64_t nowMs_ = 0;
    std::function<void(int step)> onProgress;
};

std::vector<std::pair<int, int>> bankProgress() {
    std::vector<std::pair<int, int>> steps;
    for (int step = 1; step <= 20; ++step) {
        steps.emplace_back(step, 21);
    }
    steps.emplace_back(1, 1);
    return steps;
}

QStringList bankLines(const char* text, int from, int to) {
    QStringList lines;
    for (int j = from; j >= to; --j) {
        lines << QString(text) + QString::number(j);
    }
    return lines;
}

TEST_F(FirmwareUpdaterTest, BuildWithoutPackageRefusesBeforeSendingAnything) {
    plug(bootloader(300));
    const std::vector<uint8_t> flashBefore = dumper_.programFlash();
    const RunResult r = run(nullptr);
    EXPECT_EQ(r.lines, QStringList{"This build carries no firmware package."});
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.progress, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(recorder_.timeline.empty());
    EXPECT_EQ(dumper_.programFlash(), flashBefore);
}

// The emulated dumper's package never goes to a real dumper, whatever it runs;
// a dumper maker's package (no flags block) does.
TEST_F(FirmwareUpdaterTest, EmulatorPackageIsRefusedToARealDumperBeforeAnyCommand) {
    ASSERT_NE(referencePackage().flags & kPackageForEmulatedDumper, 0u);
    auto makers = std::make_unique<FirmwarePackage>(referencePackage());
    makers->flags = 0;
    for (const emu::EmulatorOptions& options : {bootloader(300), application(304)}) {
        plug(options);
        recorder_.posesAsRealDumper = true;
        const std::vector<uint8_t> flashBefore = dumper_.programFlash();
        const RunResult refused = run();
        EXPECT_EQ(refused.lines,
                  deviceInformation(QString::fromStdString(dumper_.identity()))
                      << "This build carries the emulated dumper's firmware package; it is never "
                         "written to a real dumper. Nothing was sent.");
        EXPECT_EQ(refused.err, 0);
        EXPECT_TRUE(recorder_.timeline.empty());
        EXPECT_EQ(dumper_.programFlash(), flashBefore);

        const RunResult taken = run(makers.get());
        EXPECT_EQ(taken.err, 1);
        EXPECT_FALSE(recorder_.timeline.empty());
        std::string error;
        emulated_.detach('E');
        ASSERT_TRUE(dumper_.stop(&error)) << error;
        recorder_.posesAsRealDumper = false;
    }
}

TEST_F(FirmwareUpdaterTest, NoDumperIsReported) {
    const RunResult r = run();
    EXPECT_EQ(r.lines, QStringList{"Can not found RA Zavizo."});
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.progress, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(FirmwareUpdaterTest, CurrentVersionNeedsNoUpdateAfterTheBootloaderQueries) {
    plug(application(305));
    const RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation("NES_PCB02_FW305") << "Not need update firmware.");
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(recorder_.timeline, bootloaderQueries());
}

// Dumpers the procedure cannot or need not update from here: what it says, what
// it sends, and the run's outcome.
struct ClassificationCase {
    const char* name;
    emu::EmulatorOptions options;
    std::string identityOverride;  // empty: the emulated dumper's own
    QStringList messages;          // after the device information
    int err;
    bool asksLastBanks;
};

void PrintTo(const ClassificationCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> expectedQueries(const ClassificationCase& c) {
    std::vector<std::string> queries = bootloaderQueries();
    // A legacy bootloader identity has its bootloader banks asked twice.
    if (c.options.bootMode == emu::BootMode::BootloaderLegacy) {
        queries = concat({queries, bootloaderQueries()});
    }
    const bool bootloader = c.options.bootMode != emu::BootMode::Application;
    return c.asksLastBanks ? concat({queries, bootloader ? allBankQueries() : lastBankQueries()})
                           : queries;
}

class ClassificationTest : public FirmwareUpdaterTest,
                           public ::testing::WithParamInterface<ClassificationCase> {};

TEST_P(ClassificationTest, ReportsAndSendsNothingElse) {
    const ClassificationCase& c = GetParam();
    plug(c.options);
    recorder_.identityOverride = c.identityOverride;
    const std::string identity =
        c.identityOverride.empty() ? dumper_.identity() : c.identityOverride;
    const RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation(QString::fromStdString(identity)) + c.messages);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(recorder_.timeline, expectedQueries(c));
    EXPECT_EQ(r.progress, (std::vector<std::pair<int, int>>{{1, 1}}));
}

emu::EmulatorOptions unknownBootloader(emu::EmulatorOptions options) {
    options.knownBootloader = false;
    return options;
}

const QStringList kHoldButton = {"Please hold bootloader button on the dumper.",
                                 "Then reinsert the USB data cable.",
                                 "When reboot device finished,please update again."};

INSTANTIATE_TEST_SUITE_P(
    Dumpers, ClassificationTest,
    ::testing::Values(ClassificationCase{"VersionWithoutDigits",
                                         unknownBootloader(application(305)),
                                         "NES_PCB02_FW",
                                         {"Not support this device."},
                                         0,
                                         false},
                      ClassificationCase{"UnknownIdentity",
                                         unknownBootloader(application(305)),
                                         "SOMETHING_ELSE",
                                         {"Not support this device."},
                                         0,
                                         false},
                      ClassificationCase{"LegacyBootloaderOfUnknownBuild",
                                         unknownBootloader(bootloader(300, true)),
                                         "",
                                         {"Not support this device."},
                                         0,
                                         false},
                      ClassificationCase{"OldApplicationOnUnknownBootloader",
                                         unknownBootloader(application(304)), "", kHoldButton, 1,
                                         true},
                      ClassificationCase{"FutureVersion",
                                         unknownBootloader(application(1234)),
                                         "",
                                         {"Not need update firmware."},
                                         1,
                                         false}),
    [](const ::testing::TestParamInfo<ClassificationCase>& info) { return info.param.name; });

// Either bootloader over an area that already holds the package (an update cut
// off just before its restart leaves it so) is sent back to the application
// with its own boot target, without touching a bank.
TEST_F(FirmwareUpdaterTest, BootloaderWithCurrentFirmwareIsSentBackToIt) {
    const struct {
        bool legacy;
        const char* identity;
        std::vector<std::string> queries;
        const char* boot;
    } cases[] = {
        {false, "BOOT_NES_V2_400", bootloaderQueries(), "boot 0x00000000"},
        {true, "BOOT0301_NES", concat({bootloaderQueries(), bootloaderQueries()}),
         "boot 0xFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        emu::EmulatedDumper dumper;
        std::string error;
        ASSERT_TRUE(dumper.start(bootloader(305, c.legacy), &error)) << error;
        emulated_.attach('E', &dumper);
        resetDumperProcess();
        const RunResult r = run();
        EXPECT_EQ(r.lines, deviceInformation(c.identity) << "Firmware is the last one.");
        EXPECT_EQ(r.err, 1);
        EXPECT_EQ(recorder_.timeline, concat({c.queries, allBankQueries(), {c.boot, "restart"}}));
        EXPECT_EQ(identityNow(), "NES_PCB02_FW305");
        emulated_.detach('E');
    }
}

TEST_F(FirmwareUpdaterTest, OldApplicationIsRebootedIntoItsBootloaderThenUpdated) {
    plug(application(304));
    RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation("NES_PCB02_FW304")
                           << "Auto reboot device , please wait..."
                           << "When reboot device finished,please update again."
                           << "Reboot success. please update again.");
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(recorder_.timeline,
              concat({bootloaderQueries(),
                      lastBankQueries(),
                      {"boot 0x544F4F42", "sleep 1000", "restart", "sleep 1000"}}));
    EXPECT_EQ(identityNow(), "BOOT_NES_V2_400");

    r = run();
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.lines.back(), "Update firmware successful.");
    EXPECT_EQ(identityNow(), "NES_PCB02_FW305");
}

// A version without digits is an unknown identity: on the known bootloader it
// is rebooted like any application there.
TEST_F(FirmwareUpdaterTest, VersionWithoutDigitsOnKnownBootloaderIsRebooted) {
    plug(application(200));
    recorder_.identityOverride = "NES_PCB02_FW";
    const RunResult r = run();
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.lines.back(), "Reboot success. please update again.");
}

TEST_F(FirmwareUpdaterTest, FullUpdateThroughTheBootloader) {
    plug(bootloader(300));
    const RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation("BOOT_NES_V2_400")
                           << "Start update firmware."
                           << bankLines("Write Firmware success...bank:", 19, 0)
                           << "Update firmware successful.");
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.progress, bankProgress());

    const std::vector<std::string>& t = recorder_.timeline;
    const std::vector<std::string> start =
        concat({bootloaderQueries(),
                allBankQueries(),
                {"begin", "linkkey", "erase 0x08004000", "sleep 100", "crc 0x08008C00",
                 "erase 0x08008C00", "sleep 100", "write 0x08008C00", "crc 0x08008C00"}});
    ASSERT_GT(t.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + start.size()), start);
    // Bank 0 was erased up front and is not erased again, and written last.
    std::vector<std::string> writes;
    for (int j = 19; j >= 0; --j) {
        writes.push_back("write " + bankAddress(j));
    }
    EXPECT_EQ(commandsStartingWith("write"), writes);
    EXPECT_EQ(commandsStartingWith("erase").size(), 20u);
    const std::vector<std::string> end = {"write 0x08004000", "crc 0x08004000", "boot 0x00000000",
                                          "restart", "sleep 1000"};
    EXPECT_EQ(std::vector<std::string>(t.end() - end.size(), t.end()), end);
    EXPECT_EQ(nowMs_, 100 + 20 * 100 + 1000);

    // The dumper restarts into the new application.
    EXPECT_EQ(identityNow(), "NES_PCB02_FW305");
    EXPECT_EQ(run().lines.back(), "Not need update firmware.");
}

// A boot target or restart that never reached the dumper is a failure, on
// every path that sends one.
TEST_F(FirmwareUpdaterTest, RestartCommandsThatWereNotSentAreNotSuccess) {
    const struct {
        const char* what;
        emu::EmulatorOptions options;
        int opcode;
        const char* notSaid;
    } cases[] = {
        {"back to the application, boot target", bootloader(305), frame::kSetBootTarget, nullptr},
        {"back to the application, restart", bootloader(305), frame::kRestartDevice, nullptr},
        {"legacy back to the application, boot target", bootloader(305, true),
         frame::kSetBootTarget, nullptr},
        {"reboot into the bootloader, boot target", application(304), frame::kSetBootTarget,
         "Reboot success. please update again."},
        {"reboot into the bootloader, restart", application(304), frame::kRestartDevice,
         "Reboot success. please update again."},
        {"after the update, restart", bootloader(300), frame::kRestartDevice,
         "Update firmware successful."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emu::EmulatedDumper dumper;
        std::string error;
        ASSERT_TRUE(dumper.start(c.options, &error)) << error;
        emulated_.attach('E', &dumper);
        resetDumperProcess();
        recorder_.failingOpcode = c.opcode;
        const RunResult r = run();
        recorder_.failingOpcode = -1;
        EXPECT_EQ(r.err, 0);
        EXPECT_EQ(r.lines.back(),
                  "The dumper did not take the command to restart: reinsert the USB data cable.");
        if (c.notSaid) {
            EXPECT_FALSE(r.lines.contains(c.notSaid));
        }
        emulated_.detach('E');
    }
}

// A bank query that goes unanswered while the run classifies the dumper (its
// cable pulled) ends the run as a failure, instead of counting as a CRC that
// differs: that made a vanished dumper one to be rebooted by hand ("Please hold
// bootloader button", a run that succeeded), or one to reboot or update.
TEST_F(FirmwareUpdaterTest, UnansweredClassificationQueriesFailTheRun) {
    const struct {
        const char* what;
        emu::EmulatorOptions options;
        int unplugAfter;  // system commands
        bool queryNotWritten;
    } cases[] = {
        {"application, a bootloader query not written", application(304), -1, true},
        {"application, pulled during the bootloader queries", application(304), 3, false},
        {"application, pulled during the last-bank queries", application(304), 7, false},
        {"bootloader, pulled during the application-area queries", bootloader(300), 10, false},
        {"legacy bootloader, pulled during its first bootloader queries", bootloader(300, true), 2,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emu::EmulatedDumper dumper;
        std::string error;
        ASSERT_TRUE(dumper.start(c.options, &error)) << error;
        emulated_.attach('E', &dumper);
        resetDumperProcess();
        recorder_.failingOpcode = c.queryNotWritten ? frame::kReadBankCrc : -1;
        recorder_.unplugAfterCommands(c.unplugAfter);
        const RunResult r = run();
        recorder_.failingOpcode = -1;
        recorder_.unplugAfterCommands(-1);
        EXPECT_EQ(r.err, 0);
        EXPECT_EQ(r.lines.back(),
                  "The dumper stopped answering before the update could begin: reinsert the USB "
                  "data cable and update again.")
            << r.lines.join("|").toStdString();
        EXPECT_FALSE(r.lines.contains("Please hold bootloader button on the dumper."));
        // Nothing but queries was sent.
        for (const std::string& command : recorder_.timeline) {
            EXPECT_EQ(command.rfind("crc ", 0), 0u) << command;
        }
        emulated_.detach('E');
    }
}

// The identity is outside input: shown with its control characters escaped.
TEST_F(FirmwareUpdaterTest, IdentityIsShownWithControlCharactersEscaped) {
    plug(application(305));
    recorder_.identityOverride = "BAD\x1b]0;x\x07";
    const RunResult r = run();
    EXPECT_TRUE(r.lines.contains("Device firmware: BAD\\x1B]0;x\\x07"))
        << r.lines.join("|").toStdString();
}

TEST_F(FirmwareUpdaterTest, LegacyBootloaderIsSentToTheApplicationWithItsOwnCode) {
    plug(bootloader(300, true));
    const RunResult r = run();
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.lines.back(), "Update firmware successful.");
    EXPECT_EQ(commandsStartingWith("boot"), std::vector<std::string>{"boot 0xFFFFFFFF"});
    EXPECT_EQ(identityNow(), "NES_PCB02_FW305");
}

TEST_F(FirmwareUpdaterTest, BlankApplicationAreaIsWrittenWithoutErasing) {
    plug(bootloader(0));
    const RunResult r = run();
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(commandsStartingWith("erase"), std::vector<std::string>{"erase 0x08004000"});
    EXPECT_EQ(commandsStartingWith("write").size(), 20u);
    EXPECT_EQ(nowMs_, 100 + 20 * 100 + 1000);  // the wait stays when the erase is skipped
}

TEST_F(FirmwareUpdaterTest, BankThatDoesNotTakeFailsTheRestWithoutWriting) {
    emu::EmulatorOptions options = bootloader(300);
    options.failingBank = 10;
    plug(options);
    const RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation("BOOT_NES_V2_400")
                           << "Start update firmware."
                           << bankLines("Write Firmware success...bank:", 19, 11)
                           << bankLines("Write Firmware Error...bank:", 10, 0)
                           << "Upgrade firmware failed!");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.progress, bankProgress());
    std::vector<std::string> writes;
    for (int j = 19; j >= 10; --j) {
        writes.push_back("write " + bankAddress(j));
    }
    EXPECT_EQ(commandsStartingWith("write"), writes);
    // Banks 9-1 still held the old firmware and were erased; bank 0 was blank.
    EXPECT_EQ(commandsStartingWith("erase").size(), 1u + 19u);
    EXPECT_TRUE(commandsStartingWith("boot").empty());
    EXPECT_TRUE(commandsStartingWith("restart").empty());
    EXPECT_EQ(identityNow(), "BOOT_NES_V2_400");
}

TEST_F(FirmwareUpdaterTest, FailedLinkKeyTouchesNoBank) {
    emu::EmulatorOptions options = bootloader(300);
    options.failLinkKey = true;
    plug(options);
    const RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation("BOOT_NES_V2_400") << "Start update firmware."
                                                            << "Upgrade firmware failed!");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(recorder_.timeline,
              concat({bootloaderQueries(), allBankQueries(), {"begin", "linkkey"}}));
}

TEST_F(FirmwareUpdaterTest, UnpluggedMidUpdateFailsAndTheNextRunCompletesIt) {
    plug(bootloader(300));
    onProgress = [this](int step) {
        if (step == 5) {
            emulated_.detach('E');  // after banks 19-15
        }
    };
    RunResult r = run();
    EXPECT_EQ(r.lines, deviceInformation("BOOT_NES_V2_400")
                           << "Start update firmware."
                           << bankLines("Write Firmware success...bank:", 19, 15)
                           << bankLines("Write Firmware Error...bank:", 14, 0)
                           << "Upgrade firmware failed!");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.progress, bankProgress());

    onProgress = nullptr;
    emulated_.attach('E', &dumper_);
    r = run();
    // Banks 19-15 already match: no line, but the progress still counts them.
    EXPECT_EQ(r.lines, deviceInformation("BOOT_NES_V2_400")
                           << "Start update firmware."
                           << bankLines("Write Firmware success...bank:", 14, 0)
                           << "Update firmware successful.");
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.progress, bankProgress());
    EXPECT_EQ(identityNow(), "NES_PCB02_FW305");
}

TEST(FirmwareVersionTest, ParsesTheApplicationIdentity) {
    const struct {
        const char* identity;
        int version;
    } cases[] = {
        {"NES_PCB02_FW305", 305}, {"NES_PCB02_FW304", 304}, {"NES_PCB02_FW9999", 9999},
        {"NES_PCB02_FW", 0},      {"NES_PCB02_FW 42", 42},  {"NES_PCB02_FW\t+7", 7},
        {"NES_PCB02_FW-3", -3},   {"NES_PCB02_FW12ab", 12}, {"NES_PCB02_FWx305", 0},
        {"NES_PCB01_FW305", 0},   {"BOOT_NES_V2_400", 0},   {"", 0},
    };
    for (const auto& c : cases) {
        uint8_t identity[17] = {};
        std::memcpy(identity, c.identity, std::strlen(c.identity));
        EXPECT_EQ(firmwareVersion(identity), c.version) << c.identity;
    }
}

}  // namespace

// The emulated dumper's firmware side: identities, the bootloader, the bank
// commands and the reference firmware package, driven with the real system
// commands the update procedure sends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "device/CommandFrame.h"
#include "device/Crc16.h"
#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/FirmwareImages.h"
#include "emulator/ScopedEmulator.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the firmware update the way a host would and checks which program the dumper starts
// afterwards. The package supplies the expected bank CRCs, the application image and the CRCs of
// the known bootloader; writeBanks compares these with what readBankCrc reports. An update has a
// fixed order: choose the boot target, restart, find the dumper again, send beginUpdate, read the
// link key, write the banks, then choose the application and restart. The tests interrupt, repeat
// or break this sequence, and judge the result by the identity string and the bank CRCs.
constexpr uint32_t kPackageImage = 40;  // after the 20 expected CRCs
// The package is generated once and kept for the whole run, so pointers into it stay valid.
const std::vector<uint8_t>& package() {
    static const std::vector<uint8_t> p = emu::firmwarePackage();
    return p;
}
uint16_t expectedCrc(int bank) {
    // CRCs are two bytes each, low byte first: bank 3 is at bytes 6 and 7.
    return frame::getLe16(&package()[2 * bank]);
}
uint16_t knownBootloaderCrc(int bank) {
    // The bootloader table follows the image directly, so its position depends on
    // kApplicationImageSize.
    return frame::getLe16(&package()[kPackageImage + emu::kApplicationImageSize + 2 * bank]);
}
uint32_t applicationBank(int j) {
    return frame::kApplicationBase + j * frame::kBankSize;
}
uint32_t bootloaderBank(int b) {
    return frame::kFlashBase + b * frame::kBankSize;
}

// Returns what the last findDumper stored. After a restart, findDumper has to run again before
// this tells anything about the program now running.
std::string identity() {
    return reinterpret_cast<const char*>(dumperState().deviceIdentity);
}

// Writes application banks `from` down to `to` of the package the way the update
// does (skipping matching banks, erasing non-blank ones, masked data); returns
// false when a bank does not show its expected CRC afterwards.
bool writeBanks(const uint8_t key[8], int from, int to) {
    std::vector<uint8_t> masked(package().begin() + kPackageImage,
                                package().begin() + kPackageImage + emu::kApplicationImageSize);
    // The mask repeats every eight bytes from the start of the image, so byte 9 is combined with
    // key[1]. The dumper removes it with its own link key, and a wrong key would show as a CRC
    // mismatch.
    for (size_t i = 0; i < masked.size(); ++i)
        masked[i] ^= key[i % 8];
    bool ok = true;
    // Going downwards leaves bank 0 for last. If it was erased beforehand, an update that stops
    // early leaves the application incomplete, and the dumper stays in its bootloader.
    for (int j = from; j >= to; --j) {
        const uint16_t crc = readBankCrc(applicationBank(j));
        if (crc == expectedCrc(j))
            continue;
        // Flash has to be blank before it is written; a bank that already shows the erased CRC
        // does not need another erase.
        if (crc != frame::kErasedBankCrc)
            eraseBank(applicationBank(j));
        writeBank(applicationBank(j), masked.data() + j * frame::kBankSize, frame::kBankSize);
        // The CRC is read before the old result is combined, so each written bank is checked and
        // one failure neither ends the loop nor gets lost.
        ok = readBankCrc(applicationBank(j)) == expectedCrc(j) && ok;
    }
    return ok;
}

// Into the bootloader with beginUpdate sent and the link key read.
void enterUpdate(uint8_t key[8]) {
    ASSERT_GT(setBootTarget(frame::kBootToBootloader), 0u);
    ASSERT_GT(restartDevice(), 0u);
    ASSERT_TRUE(findDumper(0));
    ASSERT_EQ(identity(), "BOOT_NES_V2_400");
    ASSERT_GT(beginUpdate(), 0u);
    ASSERT_TRUE(readLinkKey(key, 8));
}

TEST(FirmwarePackageTest, CommittedPackageIsTheGeneratorsOutput) {
    std::ifstream in(std::string(FC_TEST_DATA_DIR) + "/../data/firmware/emulated-dumper.fwpkg",
                     std::ios::binary);
    ASSERT_TRUE(in) << "data/firmware/emulated-dumper.fwpkg missing";
    const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    EXPECT_EQ(committed.size(), emu::kFirmwarePackageSize);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both packages byte by byte; the
    // size check above gives the numbers.
    EXPECT_TRUE(committed == package())
        << "regenerate it with: fcdumper-emu firmware-package data/firmware/emulated-dumper.fwpkg";
}

TEST(FirmwarePackageTest, CrcTablesDescribeTheImageAndTheKnownBootloader) {
    const uint8_t* image = &package()[kPackageImage];
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(expectedCrc(j), calcCrc16(image + j * frame::kBankSize, frame::kBankSize)) << j;
    }
    const std::vector<uint8_t> bootloader = emu::bootloaderContents(true);
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(knownBootloaderCrc(b),
                  calcCrc16(bootloader.data() + b * frame::kBankSize, frame::kBankSize));
    }
    EXPECT_EQ(emu::applicationImageVersion(image, emu::kApplicationImageSize), 305);
    // Any damage, in any bank, makes the image invalid.
    for (size_t at : {size_t(0), size_t(9), size_t(12000), size_t(20479)}) {
        std::vector<uint8_t> damaged(image, image + emu::kApplicationImageSize);
        damaged[at] ^= 0x10;
        EXPECT_EQ(emu::applicationImageVersion(damaged.data(), damaged.size()), 0) << at;
    }
    EXPECT_NE(emu::applicationImage(304), emu::applicationImage(305));
}

TEST(EmulatedFirmwareTest, UpdateFrom304ThroughTheBootloaderEndsRunning305) {
    emu::EmulatorOptions options;
    options.firmwareVersion = 304;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "NES_PCB02_FW304");
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(readBankCrc(bootloaderBank(b)), knownBootloaderCrc(b)) << b;
    }
    // Banks in which 304 and 305 differ. Without this check the update below could pass without
    // changing anything.
    for (int j : {13, 14, 15}) {
        EXPECT_NE(readBankCrc(applicationBank(j)), expectedCrc(j)) << j;
    }

    // The application ignores bank commands.
    const uint16_t bank0 = readBankCrc(applicationBank(0));
    // Outside the bootloader the erase has no effect, and the unchanged CRC is the evidence.
    eraseBank(applicationBank(0));
    EXPECT_EQ(readBankCrc(applicationBank(0)), bank0);

    uint8_t key[8] = {};
    enterUpdate(key);
    EXPECT_TRUE(std::equal(key, key + 8, options.linkKey));
    // Bank 0 is erased first, so from here until the last write the application counts as
    // incomplete.
    eraseBank(applicationBank(0));
    EXPECT_EQ(readBankCrc(applicationBank(0)), frame::kErasedBankCrc);
    EXPECT_TRUE(writeBanks(key, 19, 0));

    setBootTarget(frame::kBootV2Application);
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "NES_PCB02_FW305");
    // The erase ignored by the application was still a well-formed command, so it does not count
    // as rejected.
    EXPECT_EQ(emulator.dumper().rejectedFrames(), 0);
}

// What a replug keeps: the program flash, the link key, the bootloader build and
// the side the dumper starts on; the start options no longer apply.
TEST(EmulatedFirmwareTest, StateFileCarriesTheDumperAcrossStarts) {
    TempDir dir;
    emu::EmulatorOptions first;
    first.firmwareVersion = 304;
    first.bootMode = emu::BootMode::BootloaderLegacy;
    const uint8_t key[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    std::copy(key, key + 8, first.linkKey);
    first.statePath = dir.file("dumper.state");
    std::vector<uint8_t> flash;
    {
        // This run has to end before the second emulator starts from the same state file.
        emu::ScopedEmulator emulator(first);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        ASSERT_TRUE(findDumper(0));
        uint8_t k[8] = {};
        beginUpdate();
        ASSERT_TRUE(readLinkKey(k, 8));
        eraseBank(applicationBank(7));  // an interrupted update: the area is not intact
        flash = emulator.dumper().programFlash();
    }
    // These options contradict the saved state on purpose: version, key and boot mode would each
    // give another result if they won over the file.
    emu::EmulatorOptions replug;  // application 305, default key: all replaced by the state
    replug.statePath = first.statePath;
    {
        emu::ScopedEmulator emulator(replug);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        ASSERT_TRUE(findDumper(0));
        // Both the saved legacy side and the erased bank 7 point to the bootloader, and its build
        // must be the saved one rather than the default.
        EXPECT_EQ(identity(), "BOOT0301_NES");
        EXPECT_EQ(emulator.dumper().programFlash(), flash);
        EXPECT_TRUE(std::equal(key, key + 8, emulator.dumper().linkKey()));
        uint8_t k[8] = {};
        ASSERT_TRUE(readLinkKey(k, 8));
        EXPECT_TRUE(std::equal(key, key + 8, k));
    }

    // A boot target set before the cable was pulled decides the next start.
    emu::EmulatorOptions application;
    application.firmwareVersion = 304;
    application.statePath = dir.file("application.state");
    {
        emu::ScopedEmulator emulator(application);
        ASSERT_TRUE(findDumper(0));
        // No restart follows, so the target has to be remembered in the state file until the next
        // start.
        setBootTarget(frame::kBootToBootloader);
    }
    {
        emu::ScopedEmulator emulator(application);
        ASSERT_TRUE(findDumper(0));
        EXPECT_EQ(identity(), "BOOT_NES_V2_400");
        setBootTarget(frame::kBootV2Application);
    }
    {
        emu::ScopedEmulator emulator(application);
        ASSERT_TRUE(findDumper(0));
        EXPECT_EQ(identity(), "NES_PCB02_FW304");
    }

    // A file that is not a state refuses the start, with the reason.
    std::ofstream(dir.file("bad.state")) << "not a state";
    emu::EmulatorOptions bad;
    bad.statePath = dir.file("bad.state");
    // The dumper is started directly, so the return value and the error text can be checked
    // without a volume around it.
    emu::EmulatedDumper dumper;
    std::string error;
    EXPECT_FALSE(dumper.start(bad, &error));
    EXPECT_NE(error.find("not a state file"), std::string::npos) << error;
}

TEST(EmulatedFirmwareTest, HalfWrittenApplicationBootsTheBootloader) {
    emu::EmulatorOptions options;
    options.firmwareVersion = 304;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    uint8_t key[8];
    enterUpdate(key);
    eraseBank(applicationBank(0));
    ASSERT_TRUE(writeBanks(key, 19, 10));  // cable pulled here: banks 9-1 old, bank 0 blank
    // The application is requested but is not intact, so the dumper has to fall back to its
    // bootloader.
    setBootTarget(frame::kBootV2Application);
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "BOOT_NES_V2_400");

    // Finishing the job later works.
    ASSERT_GT(beginUpdate(), 0u);
    // Banks 19 to 10 are already in place, and bank 0 is blank, so it is written without another
    // erase.
    EXPECT_TRUE(writeBanks(key, 9, 0));
    setBootTarget(frame::kBootV2Application);
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "NES_PCB02_FW305");
}

TEST(EmulatedFirmwareTest, BankCommandsNeedBeginUpdateInTheBootloader) {
    emu::EmulatorOptions options;
    options.bootMode = emu::BootMode::BootloaderV2;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "BOOT_NES_V2_400");
    const uint16_t before = readBankCrc(applicationBank(3));
    eraseBank(applicationBank(3));
    EXPECT_EQ(readBankCrc(applicationBank(3)), before);
    bool explained = false;
    // The whole log is searched because the CRC read after the erase has added a newer
    // transaction.
    for (const emu::Transaction& t : emulator.dumper().transactions()) {
        explained = explained || t.text.find("ignored: no beginUpdate") != std::string::npos;
    }
    EXPECT_TRUE(explained);
    // The bootloader does no cartridge work: the bus reads as nothing.
    uint8_t tail[512];
    ASSERT_EQ(readData(0xE000, tail, sizeof tail), sizeof tail);
    EXPECT_EQ(tail[0], 0xFF);
    // Without a new boot target, the restart goes to the (valid) application.
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "NES_PCB02_FW305");
}

TEST(EmulatedFirmwareTest, BootModesAndBootloaderBuilds) {
    struct Case {
        const char* what;
        int version;
        emu::BootMode boot;
        bool knownBootloader;
        const char* identity;
        bool bootloaderMatches;
    } cases[] = {
        {"application", 305, emu::BootMode::Application, true, "NES_PCB02_FW305", true},
        {"old application", 12, emu::BootMode::Application, true, "NES_PCB02_FW12", true},
        {"blank application area", 0, emu::BootMode::Application, true, "BOOT_NES_V2_400", true},
        {"v2 bootloader", 305, emu::BootMode::BootloaderV2, true, "BOOT_NES_V2_400", true},
        {"legacy bootloader", 304, emu::BootMode::BootloaderLegacy, true, "BOOT0301_NES", true},
        {"unknown bootloader build", 304, emu::BootMode::Application, false, "NES_PCB02_FW304",
         false},
    };
    // Version 0 stands for a blank application area, so the bootloader comes up even though the
    // application was asked for.
    for (const Case& c : cases) {
        emu::EmulatorOptions options;
        options.firmwareVersion = c.version;
        options.bootMode = c.boot;
        options.knownBootloader = c.knownBootloader;
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << c.what << ": " << emulator.error();
        ASSERT_TRUE(findDumper(0)) << c.what;
        EXPECT_EQ(identity(), c.identity) << c.what;
        bool matches = true;
        for (int b = 0; b < 6; ++b) {
            // One differing bank is enough to make the build unknown, and after it the remaining
            // banks are not read.
            matches = matches && readBankCrc(bootloaderBank(b)) == knownBootloaderCrc(b);
        }
        EXPECT_EQ(matches, c.bootloaderMatches) << c.what;
        if (c.version == 0) {
            EXPECT_EQ(readBankCrc(applicationBank(7)), frame::kErasedBankCrc);
        }
    }
}

// Starts with a blank area, so writeBanks has nothing to erase. The legacy bootloader is sent to
// the application with kBootToApplication, where the v2 tests use kBootV2Application.
TEST(EmulatedFirmwareTest, LegacyBootloaderReturnsToTheApplicationOnBootTarget80) {
    emu::EmulatorOptions options;
    options.firmwareVersion = 0;
    options.bootMode = emu::BootMode::BootloaderLegacy;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "BOOT0301_NES");
    ASSERT_GT(beginUpdate(), 0u);
    uint8_t key[8];
    ASSERT_TRUE(readLinkKey(key, 8));
    EXPECT_TRUE(writeBanks(key, 19, 0));
    setBootTarget(frame::kBootToApplication);
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "NES_PCB02_FW305");
    // Asked for the bootloader again, it is the legacy one still.
    setBootTarget(frame::kBootToBootloader);
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "BOOT0301_NES");
}

TEST(EmulatedFirmwareTest, FailingBankFaultFailsThatBankOnly) {
    emu::EmulatorOptions options;
    options.firmwareVersion = 304;
    options.failingBank = 7;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    uint8_t key[8];
    enterUpdate(key);
    eraseBank(applicationBank(0));
    // writeBanks reports the failure but carries on, so banks 6 to 0 are written although bank 7
    // failed.
    EXPECT_FALSE(writeBanks(key, 19, 0));
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(readBankCrc(applicationBank(j)) == expectedCrc(j), j != 7) << j;
    }
    // The erase worked and the write left nothing behind, so the bank reads as blank instead of
    // holding its old contents.
    EXPECT_EQ(readBankCrc(applicationBank(7)), frame::kErasedBankCrc);
    setBootTarget(frame::kBootV2Application);
    // A single bad bank makes the whole application invalid, so the restart ends in the
    // bootloader.
    restartDevice();
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(identity(), "BOOT_NES_V2_400");
}

TEST(EmulatedFirmwareTest, FailingLinkKeyGivesNoAnswerUntilTheNextCommand) {
    emu::EmulatorOptions options;
    options.failLinkKey = true;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    uint8_t key[16];
    // The fill value shows that a failed read leaves the caller's buffer untouched.
    std::fill(key, key + 16, 0xEE);
    EXPECT_FALSE(readLinkKey(key, 16));
    EXPECT_EQ(key[0], 0xEE);
    EXPECT_EQ(emulator.dumper().transactions().back().kind, emu::Transaction::Failed);
    // The failure ends with that one request: the next command gets its normal answer without a
    // restart or a new discovery.
    EXPECT_EQ(readBankCrc(bootloaderBank(0)), knownBootloaderCrc(0));
}

TEST(EmulatedFirmwareTest, KeyBlockCarriesTheLinkKeyFirst) {
    emu::EmulatorOptions options;
    const uint8_t custom[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::copy(custom, custom + 8, options.linkKey);
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    // The block is read with 16 bytes, but just the first eight are compared. That is why
    // enterUpdate can ask for 8 and still get the complete key.
    uint8_t block[16] = {};
    ASSERT_TRUE(readLinkKey(block, 16));
    EXPECT_TRUE(std::equal(custom, custom + 8, block));
}

}  // namespace

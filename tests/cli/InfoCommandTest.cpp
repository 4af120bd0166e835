// `fcdumper-cli info` end to end: fcdumper-emu serves a synthetic cartridge
// through a real FUSE mount and the CLI finds it through the Linux volume
// layer. Each test mounts in a fresh temporary folder and unmounts on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/MountedDumper.h"
#include "tests/support/TailCartridge.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using namespace testsupport;

class InfoCommand : public MountTestBase {};

const char* const kDeviceInformation =
    "--Device information--\n"
    "Driver label: RA Zavizo\n"
    "Device firmware: NES_PCB02_FW305\n"
    "\n";
const char* const kRule = "----------------------------------------------------------------\n";

TEST_F(InfoCommand, PrintsTheReportAndTheChosenSettingsAsDumpOptions) {
    const struct {
        uint32_t tailCrc;
        std::string cartridge;  // the report after the device information
        std::string options;
    } cases[] = {
        {0xA121D339,
         "\n--Cartridge information--\n"
         "Title: Donkey Kong (Japan)\n"
         "Description: ドンキーコング [V1.0]\n"
         "Publisher: 任天堂\n"
         "Year: 1983/7/15\n"
         "PRG Size: 16KB\n"
         "CHR Size: 8KB\n",
         "--mapper 0 --mirroring HORIZONTAL --prg 16K --chr 8K --ram NONE\n"},
        {0x689842E4, "", "--mapper 1 --mirroring AUTO --prg 512K --chr NONE --ram 8K\n"},
        // CHR size unknown: not offered, so pasting the line cannot choose CHR
        // NONE for a cartridge that has CHR ROM. No save memory known: none.
        {0x0403DEF9,
         "\n--Cartridge information--\n"
         "Title: Metro-Cross (Japan)\n"
         "Year: 1986/12/16\n"
         "PRG Size: 32KB\n"
         "CHR Size: ?\n"
         "Not in the database, check before dumping: CHR size\n",
         "--mapper 206 --mirroring VERTICAL --prg 32K --ram NONE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tailCrc);
        MountedDumper cartridge(nromImageWithTail(c.tailCrc));
        ASSERT_TRUE(cartridge.ok());
        const ProgramResult info = cli("info");
        const std::string& output = info.out;
        EXPECT_EQ(info.status, 0) << output << info.err;
        if (!c.cartridge.empty()) {
            EXPECT_EQ(output, kDeviceInformation + c.cartridge + kRule + c.options);
        } else {
            const std::string tail = kRule + c.options;
            ASSERT_GE(output.size(), tail.size()) << output;
            EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
        }
    }
}

// The options line, pasted after `fcdumper-cli dump FILE`, is accepted and
// dumps the cartridge with the settings Info chose.
TEST_F(InfoCommand, OptionsLinePastedIntoDumpDumpsTheCartridge) {
    constexpr uint32_t kTailCrc = 0xA121D339;
    MountedDumper cartridge(nromImageWithTail(kTailCrc));
    ASSERT_TRUE(cartridge.ok());
    const ProgramResult info = cli("info");
    ASSERT_EQ(info.status, 0) << info.out << info.err;
    std::string output = info.out;
    ASSERT_FALSE(output.empty());
    output.pop_back();
    const std::string options = output.substr(output.rfind('\n') + 1);
    ASSERT_EQ(options.rfind("--mapper ", 0), 0u) << options;

    const fs::path dumped = cartridge.path("dumped.nes");
    const ProgramResult dump = cli("dump " + shellQuoted(dumped.string()) + " " + options);
    EXPECT_EQ(dump.status, 0) << options << "\n" << dump.out << dump.err;
    const std::string file = readText(dumped);
    // Mapper 0, horizontal, 16 KiB PRG, 8 KiB CHR, no save RAM; then the cartridge.
    std::vector<uint8_t> expected = nromImageWithTail(kTailCrc);
    const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    std::copy(std::begin(header), std::end(header), expected.begin());
    EXPECT_TRUE(std::vector<uint8_t>(file.begin(), file.end()) == expected)
        << "the dump is " << file.size() << " bytes, the cartridge " << expected.size();
}

TEST_F(InfoCommand, UnknownCartridgeGivesItsTailCrcAndNoOptions) {
    MountedDumper cartridge(nromImageWithTail(0x0ABCDEF0));
    ASSERT_TRUE(cartridge.ok());
    const ProgramResult info = cli("info --old-adapter");
    EXPECT_EQ(info.status, 1) << info.err;
    // Without --mapper there is no board to probe it as.
    EXPECT_EQ(info.out, std::string(kDeviceInformation) +
                            "Cartridge information is not in built-in database.\n"
                            "Try manual-setting and dump.\n"
                            "Debug information: abcdef0\n"
                            "Give --mapper N to probe the PRG and CHR sizes as that board.\n" +
                            kRule);
}

// A tail CRC only the catalogue knows: its candidates are named, and the
// options line comes when they agree on the settings, or else from the probe
// of the board they share.
TEST_F(InfoCommand, CatalogueCandidatesGiveOptionsOnlyWhenTheyAgree) {
    const std::string lead = std::string(kDeviceInformation) +
                             "Cartridge information is not in built-in database.\n"
                             "Try manual-setting and dump.\n";
    {
        MountedDumper cartridge(nromImageWithTail(0x58EE116B));
        ASSERT_TRUE(cartridge.ok());
        const ProgramResult info = cli("info");
        EXPECT_EQ(info.status, 0) << info.out << info.err;
        EXPECT_EQ(info.out,
                  lead +
                      "Debug information: 58ee116b\n"
                      "Catalogue: 10-Yard Fight (USA, Europe)\n"
                      "Catalogue: 10-Yard Fight (USA) (Retro-Bit Generations)\n"
                      "Settings taken from the catalogue.\n" +
                      kRule + "--mapper 0 --mirroring HORIZONTAL --prg 32K --chr 8K --ram NONE\n");
    }
    {
        MountedDumper cartridge(nromImageWithTail(0x1311CC7E));
        ASSERT_TRUE(cartridge.ok());
        const ProgramResult info = cli("info");
        const std::string& output = info.out;
        EXPECT_EQ(info.status, 1) << output << info.err;
        // They are all NROM boards, which the probe measures: the cartridge
        // holds 16 KiB of PRG and 8 KiB of CHR ROM.
        const std::string end =
            "The catalogue's candidates differ in their settings; choose them by hand.\n"
            "Probing the sizes as mapper 0, the mapper of the catalogue's candidates.\n"
            "Probed: PRG 16K, CHR 8K\n" +
            std::string(kRule) + "--mapper 0 --prg 16K --chr 8K\n";
        ASSERT_GE(output.size(), end.size()) << output;
        EXPECT_EQ(output.substr(output.size() - end.size()), end);
    }
}

}  // namespace

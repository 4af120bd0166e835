// The fcdumper-emu command line: every option lands in the right field, and
// bad input is refused with a message naming the option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "emulator/BoardRegistry.h"
#include "emulator/EmulatorCommandLine.h"

namespace {

TEST(EmulatorCommandLineTest, MountOptionsFillTheEmulatorOptions) {
    emu::MountCommand c;
    std::string error;
    ASSERT_TRUE(emu::parseMountArguments({"/mnt/x",
                                          "--image",
                                          "/a/game.nes",
                                          "--board",
                                          "30",
                                          "--flash",
                                          "--save",
                                          "/a/s.sav",
                                          "--label",
                                          "My Dumper",
                                          "--wine-drive-files",
                                          "--firmware-version",
                                          "304",
                                          "--boot",
                                          "bootloader-legacy",
                                          "--legacy-bootloader",
                                          "--unknown-bootloader",
                                          "--link-key",
                                          "0123456789abcDEF",
                                          "--trace",
                                          "/a/t.txt",
                                          "--state",
                                          "/a/dumper.state",
                                          "--timing",
                                          "--foreground",
                                          "--unplug-after",
                                          "7",
                                          "--unstable",
                                          "--failing-bank",
                                          "19",
                                          "--fail-link-key",
                                          "--erase-never-finishes",
                                          "--stuck-ram-bit",
                                          "0x1F0:6",
                                          "--flash-ignores-writes",
                                          "chr:4096"},
                                         &c, &error))
        << error;
    const emu::EmulatorOptions& o = c.options;
    EXPECT_EQ(c.mountPoint, "/mnt/x");
    EXPECT_TRUE(c.foreground);
    EXPECT_EQ(o.imagePath, "/a/game.nes");
    EXPECT_EQ(o.mapperOverride, 30);
    EXPECT_TRUE(o.flash);
    EXPECT_EQ(o.savePath, "/a/s.sav");
    EXPECT_EQ(o.label, "My Dumper");
    EXPECT_TRUE(o.wineDriveFiles);
    EXPECT_EQ(o.firmwareVersion, 304);
    EXPECT_EQ(o.bootMode, emu::BootMode::BootloaderLegacy);
    EXPECT_TRUE(o.legacyBootloader);
    EXPECT_FALSE(o.knownBootloader);
    const uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_TRUE(std::equal(key, key + 8, o.linkKey));
    EXPECT_EQ(o.tracePath, "/a/t.txt");
    EXPECT_EQ(o.statePath, "/a/dumper.state");
    EXPECT_TRUE(o.timing);
    EXPECT_EQ(o.unplugAfter, 7);
    EXPECT_TRUE(o.unstableCartridge);
    EXPECT_EQ(o.failingBank, 19);
    EXPECT_TRUE(o.failLinkKey);
    EXPECT_TRUE(o.eraseNeverFinishes);
    EXPECT_EQ(o.stuckRamByte, 0x1F0);
    EXPECT_EQ(o.stuckRamBit, 6);
    EXPECT_EQ(o.flashStuckOffset, 4096);
    EXPECT_TRUE(o.flashStuckChr);

    emu::MountCommand plain;
    ASSERT_TRUE(emu::parseMountArguments(
        {"m", "--stuck-ram-bit", "17", "--flash-ignores-writes", "0x6000"}, &plain, &error))
        << error;
    EXPECT_EQ(plain.options.stuckRamByte, 17);
    EXPECT_EQ(plain.options.stuckRamBit, 0);
    EXPECT_EQ(plain.options.flashStuckOffset, 0x6000);
    EXPECT_FALSE(plain.options.flashStuckChr);
}

TEST(EmulatorCommandLineTest, RelativePathsBecomeAbsolute) {
    emu::MountCommand c;
    std::string error;
    ASSERT_TRUE(emu::parseMountArguments({"mnt", "--image", "game.nes"}, &c, &error));
    EXPECT_EQ(c.mountPoint.front(), '/');
    EXPECT_EQ(c.options.imagePath.front(), '/');
    EXPECT_TRUE(c.options.savePath.empty()) << "no --save: the dumper picks the image's .sav";
}

TEST(EmulatorCommandLineTest, BadMountArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "MOUNTPOINT"},
        {{"m", "n"}, "unexpected argument 'n'"},
        {{"m", "--image"}, "--image needs a value"},
        {{"m", "--board", "x"}, "--board"},
        {{"m", "--firmware-version", "10000"}, "--firmware-version"},
        {{"m", "--boot", "rom"}, "--boot"},
        {{"m", "--link-key", "0123"}, "--link-key"},
        {{"m", "--link-key", "0123456789ABCDEG"}, "--link-key"},
        {{"m", "--failing-bank", "20"}, "--failing-bank"},
        {{"m", "--unplug-after", "-1"}, "--unplug-after"},
        {{"m", "--label", ""}, "--label"},
        {{"m", "--stuck-ram-bit", "0x"}, "--stuck-ram-bit"},
        {{"m", "--stuck-ram-bit", "12:8"}, "--stuck-ram-bit"},
        {{"m", "--stuck-ram-bit", "-1"}, "--stuck-ram-bit"},
        {{"m", "--flash-ignores-writes", "prg:12"}, "--flash-ignores-writes"},
        {{"m", "--flash-ignores-writes", "0x1000000"}, "--flash-ignores-writes"},
        {{"m", "--colour"}, "unknown option --colour"},
    };
    for (const Case& c : cases) {
        emu::MountCommand command;
        std::string error;
        EXPECT_FALSE(emu::parseMountArguments(c.args, &command, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(EmulatorCommandLineTest, GenerateArguments) {
    emu::GenerateCommand c;
    std::string error;
    ASSERT_TRUE(
        emu::parseGenerateArguments({"--mapper", "4", "--prg", "128K", "--chr", "0", "--battery",
                                     "--ram", "8192", "--mirroring", "h", "--seed", "9", "out.nes"},
                                    &c, &error))
        << error;
    EXPECT_EQ(c.spec.mapper, 4);
    EXPECT_EQ(c.spec.prgSize, 131072u);
    EXPECT_EQ(c.spec.chrSize, 0u);
    EXPECT_TRUE(c.spec.battery);
    EXPECT_EQ(c.spec.saveRamSize, 8192u);
    EXPECT_EQ(c.spec.mirroring, emu::Mirroring::Horizontal);
    EXPECT_EQ(c.spec.seed, 9u);
    EXPECT_FALSE(c.spec.forceTailCrc);
    EXPECT_FALSE(c.spec.repeatedBanks);
    EXPECT_EQ(c.spec.submapper, 0);
    EXPECT_EQ(c.output, "out.nes");

    emu::GenerateCommand variant;
    ASSERT_TRUE(emu::parseGenerateArguments({"--mapper", "185", "--submapper", "6", "--prg", "32K",
                                             "--chr", "8K", "--repeat-banks", "o.nes"},
                                            &variant, &error))
        << error;
    EXPECT_EQ(variant.spec.submapper, 6);
    EXPECT_TRUE(variant.spec.repeatedBanks);

    const struct {
        const char* text;
        uint32_t crc;
    } tails[] = {{"689842e4", 0x689842E4}, {"0xA121D339", 0xA121D339}, {"0", 0}};
    for (const auto& t : tails) {
        emu::GenerateCommand g;
        ASSERT_TRUE(emu::parseGenerateArguments(
            {"--mapper", "1", "--prg", "512K", "--chr", "0", "--tail-crc", t.text, "o.nes"}, &g,
            &error))
            << error;
        EXPECT_TRUE(g.spec.forceTailCrc) << t.text;
        EXPECT_EQ(g.spec.tailCrc, t.crc) << t.text;
        EXPECT_FALSE(g.spec.forceRomCrc);

        emu::GenerateCommand r;
        ASSERT_TRUE(emu::parseGenerateArguments(
            {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--rom-crc", t.text, "o.nes"}, &r,
            &error))
            << error;
        EXPECT_TRUE(r.spec.forceRomCrc) << t.text;
        EXPECT_EQ(r.spec.romCrc, t.crc) << t.text;
    }

    const std::vector<std::string> bad[] = {
        {"--prg", "32K", "--chr", "8K", "o.nes"},                   // no mapper
        {"--mapper", "0", "--prg", "32K", "--chr", "8K"},           // no output
        {"--mapper", "0", "--prg", "32Q", "--chr", "8K", "o.nes"},  // bad size
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--mirroring", "x", "o.nes"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--tail-crc", "689842e4f", "o.nes"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--tail-crc", "0x", "o.nes"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--tail-crc", "-1", "o.nes"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--tail-crc", "12g4", "o.nes"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "o.nes", "--tail-crc"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "--rom-crc", "x1", "o.nes"},
        {"--mapper", "0", "--prg", "32K", "--chr", "8K", "o.nes", "--rom-crc"},
        {"--mapper", "185", "--submapper", "16", "--prg", "32K", "--chr", "8K", "o.nes"},
    };
    for (const auto& args : bad) {
        emu::GenerateCommand command;
        EXPECT_FALSE(emu::parseGenerateArguments(args, &command, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(EmulatorCommandLineTest, Sizes) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t bytes;
    } cases[] = {{"32768", true, 32768}, {"32K", true, 32768},    {"32KiB", true, 32768},
                 {"1M", true, 1048576},  {"2MiB", true, 2097152}, {"0", true, 0},
                 {"", false, 0},         {"K", false, 0},         {"12G", false, 0},
                 {"-1", false, 0},       {"8192M", false, 0}};
    for (const Case& c : cases) {
        uint32_t bytes = 12345;
        EXPECT_EQ(emu::parseSize(c.text, &bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

// `fcdumper-emu boards`, which scripts read by its tab-separated columns: a
// header, then every board once, by mapper number, each line as wide as the
// header.
TEST(EmulatorCommandLineTest, BoardListingHasOneLinePerBoard) {
    std::istringstream listing(emu::boardListing());
    std::string line;
    ASSERT_TRUE(std::getline(listing, line));
    const auto columns = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\t') + 1;
    };
    const long width = columns(line);
    EXPECT_EQ(line.substr(0, line.find('\t')), "mapper");
    std::vector<int> mappers;
    while (std::getline(listing, line)) {
        EXPECT_EQ(columns(line), width) << line;
        mappers.push_back(std::stoi(line));
        const emu::BoardTraits* board = emu::findBoard(mappers.back());
        ASSERT_NE(board, nullptr) << line;
        EXPECT_EQ(line.substr(line.find('\t') + 1, std::strlen(board->name) + 1),
                  std::string(board->name) + "\t");
    }
    EXPECT_EQ(mappers, emu::supportedMappers());
}

}  // namespace

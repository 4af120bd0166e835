// fcdumper-cli dump, read-ram, write-ram and flash end to end: fcdumper-emu
// serves a generated cartridge through a real FUSE mount, found by the Linux
// volume layer like a plugged-in dumper. Each test mounts in a fresh folder
// and unmounts on every path.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "tests/operations/MountedDumper.h"

namespace {

namespace fs = std::filesystem;

using namespace clitest;

TEST(CartridgeCommands, DumpPrintsTheConsoleLinesAndWritesTheImage) {
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = 131072;
    spec.chrSize = 131072;
    spec.mirroring = emu::Mirroring::Horizontal;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    const fs::path out = dumper.path("out.nes");
    const Result r = cli("dump '" + out.string() +
                         "' --mapper 4 --mirroring horizontal --prg 128K --chr 131072");
    EXPECT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    ASSERT_EQ(got.size(), 9u) << r.out;
    EXPECT_EQ(got[0], "Reading data from ROM to file:");
    EXPECT_EQ(got[1], out.string());
    EXPECT_EQ(got[2], "Start dump PRG...");
    EXPECT_EQ(got[5], "Dump CHR finish.");
    EXPECT_EQ(got[6].rfind("PRG CRC: 0x", 0), 0u);
    EXPECT_EQ(got[8], ">Success!");
    EXPECT_EQ(readBytes(out), dumper.image());
}

TEST(CartridgeCommands, SaveRamReadAndWriteBack) {
    emu::CartridgeSpec spec;
    spec.mapper = 1;
    spec.prgSize = 131072;
    spec.chrSize = 0;
    spec.battery = true;
    spec.saveRamSize = 8192;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    std::vector<uint8_t> save(8192);
    for (size_t i = 0; i < save.size(); ++i) {
        save[i] = static_cast<uint8_t>(i * 5 + 1);
    }
    writeBytes(dumper.path("in.sav"), save);
    Result r = cli("write-ram '" + dumper.path("in.sav").string() + "' --mapper 1 --ram 8K");
    ASSERT_EQ(r.status, 0) << r.out;
    r = cli("read-ram '" + dumper.path("out.sav").string() + "' --mapper 1 --ram 8192");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readBytes(dumper.path("out.sav")), save);
}

TEST(CartridgeCommands, FlashTakesTheMapperFromTheImage) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    MountedDumper dumper(spec, "--flash");
    ASSERT_TRUE(dumper.ok());
    spec.seed = 1234;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    writeBytes(dumper.path("new.nes"), image);
    Result r = cli("flash '" + dumper.path("new.nes").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Writing rom to cartridge from file:\n"), std::string::npos);
    EXPECT_NE(r.out.find("Flash CHR finish.\n>Success!\n"), std::string::npos) << r.out;
    r = cli("dump '" + dumper.path("back.nes").string() +
            "' --prg 32K --chr 8K --mirroring VERTICAL");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readBytes(dumper.path("back.nes")), image);

    writeBytes(dumper.path("text.nes"), std::vector<uint8_t>(40, 'a'));
    r = cli("flash '" + dumper.path("text.nes").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ROM File format not suppor.\n");
}

TEST(CartridgeCommands, RefusalsBeforeTheWorkerStarts) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    const Result r = cli("dump '" + dumper.path("out.nes").string() + "' --mapper 250");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Not exists script file :\n" + kBin + "/mapper/250.nut\n");
    EXPECT_FALSE(fs::exists(dumper.path("out.nes")));
}

TEST(CartridgeCommands, UsageErrors) {
    const char* const cases[] = {
        "dump",
        "dump a.nes b.nes",
        "dump a.nes --prg 24K",
        "dump a.nes --chr",
        "dump a.nes --mapper 256",
        "dump a.nes --mirroring DIAGONAL",
        "dump a.nes --speed 3",
        "read-ram a.sav",
        "write-ram a.sav --ram 4K",
        "flash a.nes --mapper 4",
    };
    for (const char* c : cases) {
        EXPECT_EQ(cli(c).status, 2) << c;
    }
}

}  // namespace

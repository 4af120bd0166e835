// fcdumper-cli dump, read-ram, write-ram and flash end to end: fcdumper-emu
// serves a generated cartridge through a real FUSE mount, found by the Linux
// volume layer like a plugged-in dumper. Each test mounts in a fresh folder
// and unmounts on every path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "tests/support/MountedDumper.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using namespace testsupport;

TEST(CartridgeCommands, DumpPrintsTheConsoleLinesAndWritesTheImage) {
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = 131072;
    spec.chrSize = 131072;
    spec.mirroring = emu::Mirroring::Horizontal;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    const fs::path out = dumper.path("out.nes");
    const ProgramResult r = cli("dump '" + out.string() +
                                "' --mapper 4 --mirroring horizontal --prg 128K --chr 131072");
    EXPECT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line);
    }
    // Not in the catalogue: read twice, with the script's step lines again.
    ASSERT_EQ(got.size(), 19u) << r.out;
    EXPECT_EQ(got[0], "Reading data from ROM to file:");
    EXPECT_EQ(got[1], out.string());
    EXPECT_EQ(got[2], "Start dump PRG...");
    EXPECT_EQ(got[5], "Dump CHR finish.");
    EXPECT_EQ(got[6].rfind("PRG CRC: 0x", 0), 0u);
    EXPECT_EQ(got[8].rfind("ROM CRC-32 (PRG+CHR, no header): ", 0), 0u);
    EXPECT_EQ(got[9].rfind("ROM SHA-1: ", 0), 0u);
    EXPECT_EQ(got[10].rfind("ROM SHA-256: ", 0), 0u);
    EXPECT_EQ(got[11], "Reading the whole cartridge a second time to compare.");
    EXPECT_EQ(got[12], "Start dump PRG...");
    EXPECT_EQ(got[16], "Not in the catalogue: a bad dump or an unlisted version.");
    EXPECT_EQ(got[17], "Read twice: identical.");
    EXPECT_EQ(got[18], ">Success!");
    EXPECT_EQ(readBytes(out), dumper.image());
}

// A cartridge no catalogue knows: info --mapper probes its sizes and prints
// the options, and a dump with --prg auto --chr auto finds the same sizes and
// the same image.
TEST(CartridgeCommands, InfoProbesAndDumpFindsTheSizes) {
    emu::CartridgeSpec spec;
    spec.mapper = 1;
    spec.prgSize = 256 * 1024;
    spec.chrSize = 0;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.repeatedBanks = true;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    ProgramResult r = cli("info --mapper 1");
    EXPECT_EQ(r.status, 1) << r.out;  // not identified
    const std::string probed =
        "Probing the sizes as mapper 1, the mapper in the settings.\n"
        "Probed: PRG 256K, CHR RAM\n"
        "----------------------------------------------------------------\n"
        "--mapper 1 --prg 256K --chr NONE\n";
    ASSERT_GE(r.out.size(), probed.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - probed.size()), probed);

    const fs::path out = dumper.path("auto.nes");
    r = cli("dump '" + out.string() + "' --mapper 1 --mirroring VERTICAL --prg auto --chr auto");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("PRG: reading 512K, the most the board holds.\n"
                         "CHR: the board has CHR RAM, so there is no CHR to dump.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("PRG: read 512K, it repeats every 256K: kept 256K.\n"), std::string::npos);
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
    // The save as it was is kept in the user's data folder, a private one here.
    const std::string data = dumper.path("data").string();
    const fs::path backups = dumper.path("data") / "fcdumper" / "backups";
    ProgramResult r = cli("write-ram '" + dumper.path("in.sav").string() + "' --mapper 1 --ram 8K",
                          "XDG_DATA_HOME='" + data + "' ");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(
        r.out.find("The cartridge's save before this write is kept in:\n" + backups.string() + "/"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Save RAM verified.\n>Success!\n"), std::string::npos) << r.out;
    ASSERT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
    EXPECT_EQ(readBytes(fs::directory_iterator(backups)->path()).size(), 8192u);
    r = cli("read-ram '" + dumper.path("out.sav").string() + "' --mapper 1 --ram 8192");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readBytes(dumper.path("out.sav")), save);

    // Without the backup and the read-back: said, and nothing kept.
    r = cli("write-ram '" + dumper.path("in.sav").string() +
                "' --mapper 1 --ram 8K --no-backup --no-verify",
            "XDG_DATA_HOME='" + data + "' ");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("The cartridge's save was not kept before writing (no backup asked "
                         "for).\nStart write SRAM..."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("The save was not read back (no read-back asked for).\n>Success!"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
}

// fcdumper-emu's faults reach the mounted dumper: a save RAM that keeps a bit
// and a flash sector that keeps its contents fail the write and say where.
TEST(CartridgeCommands, WritesThatDoNotTakeFailAndSayWhere) {
    emu::CartridgeSpec ram;
    ram.mapper = 1;
    ram.prgSize = 131072;
    ram.chrSize = 0;
    ram.battery = true;
    emu::CartridgeSpec flash;
    flash.mapper = 0;
    flash.prgSize = 32768;
    flash.chrSize = 8192;
    const struct {
        const char* name;
        emu::CartridgeSpec cart;
        const char* fault;
        const char* command;  // FILE stands for the file written
        const char* lines;
    } cases[] = {
        {"save RAM", ram, "--stuck-ram-bit 0x10:0", "write-ram FILE --mapper 1 --ram 8K",
         "The save RAM does not hold what was written: 1 bytes differ.\n"
         "SAVE 0x10-0x10 (file offsets 0x10-0x10)\n>Operation failure.\n"},
        {"flash", flash, "--flash --flash-ignores-writes 0x100", "flash FILE",
         "The cartridge does not hold the image: 4096 bytes differ.\n"
         "PRG 0x0-0xfff (file offsets 0x10-0x100f)\n>Operation failure.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MountedDumper dumper(c.cart, c.fault);
        ASSERT_TRUE(dumper.ok());
        // Every byte the other way round: the stuck bit and the stuck sector
        // cannot hold what is written.
        std::vector<uint8_t> file = dumper.image();
        if (std::string(c.name) == "save RAM") {
            file.assign(8192, 0xFF);
        } else {
            for (size_t i = 16; i < file.size(); ++i) {
                file[i] = static_cast<uint8_t>(~file[i]);
            }
        }
        writeBytes(dumper.path("new"), file);
        std::string command = c.command;
        command.replace(command.find("FILE"), 4, "'" + dumper.path("new").string() + "'");
        const ProgramResult r = cli(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.lines), std::string::npos) << r.out;
    }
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
    ProgramResult r = cli("flash '" + dumper.path("new.nes").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Writing rom to cartridge from file:\n"), std::string::npos);
    EXPECT_NE(r.out.find("Flash CHR finish.\nReading the cartridge back to compare it with the "
                         "image.\nStart dump PRG...\nDump PRG finish.\nStart dump CHR...\n"
                         "Dump CHR finish.\nFlash verified.\n>Success!\n"),
              std::string::npos)
        << r.out;
    r = cli("dump '" + dumper.path("back.nes").string() +
            "' --prg 32K --chr 8K --mirroring VERTICAL");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readBytes(dumper.path("back.nes")), image);

    writeBytes(dumper.path("text.nes"), std::vector<uint8_t>(40, 'a'));
    r = cli("flash '" + dumper.path("text.nes").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ROM File format not suppor.\n");
}

std::vector<uint8_t> imageWithHeader(std::vector<uint8_t> header4to15, size_t bodySize) {
    std::vector<uint8_t> image = {'N', 'E', 'S', 0x1A};
    header4to15.resize(12, 0);
    image.insert(image.end(), header4to15.begin(), header4to15.end());
    for (size_t i = 0; i < bodySize; ++i) {
        image.push_back(static_cast<uint8_t>(i * 13 + 5));
    }
    return image;
}

std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

// Images the flash cart cannot take as they stand. Each is refused with its
// reason before anything reaches the cartridge; what the launch can tell from
// the header is refused before anything is sent to the dumper at all. A dump
// afterwards reads the cartridge as it was.
TEST(CartridgeCommands, FlashRefusesWhatTheBoardCannotTake) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    const fs::path trace =
        ::testing::TempDir() + "fc-flash-refusals-" + std::to_string(getpid()) + ".trace";
    MountedDumper dumper(spec, "--flash --trace '" + trace.string() + "'");
    ASSERT_TRUE(dumper.ok());
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        const char* message;
        bool sendsNothing;
    } cases[] = {
        {"nrom-16k-chr", imageWithHeader({2, 2}, 32768 + 16384),
         "NROM boards hold 8 KiB of CHR, not 16384 bytes", false},
        {"trainer", imageWithHeader({2, 1, 0x04}, 512 + 32768 + 8192),
         "The ROM file holds a 512-byte trainer before its PRG", true},
        {"nes2-4mib-prg", imageWithHeader({2, 1, 0x00, 0x08, 0x00, 0x01}, 32768 + 8192),
         "The ROM file declares 4227072 bytes of PRG", true},
        {"nes2-mapper-256", imageWithHeader({2, 1, 0x00, 0x08, 0x01}, 32768 + 8192),
         "NES 2.0 header names mapper 256", true},
        {"mapper-2", imageWithHeader({2, 0, 0x20}, 32768),
         "This board cannot be flashed: its mapper script defines no cpu_erase, cpu_flash.", false},
        {"nes2-mapper-258", imageWithHeader({2, 0, 0x20, 0x08, 0x01}, 32768),
         "NES 2.0 header names mapper 258", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dumper.path(std::string(c.name) + ".nes");
        writeBytes(file, c.image);
        const size_t before = lines(trace).size();
        const ProgramResult r = cli("flash '" + file.string() + "'");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Start erase PRG..."), std::string::npos) << r.out;
        const std::vector<std::string> all = lines(trace);
        ASSERT_GE(all.size(), before);
        if (c.sendsNothing) {
            EXPECT_EQ(all.size(), before) << all.back();
        } else {
            EXPECT_GT(all.size(), before) << "the worker did not reach the dumper";
        }
        for (size_t i = before; i < all.size(); ++i) {
            for (const char* write : {"cpuWriteBytes", "cpuWriteFlashBytes", "ppuWriteBytes",
                                      "prgFlashData", "chrFlashData", "flashConfigure"}) {
                EXPECT_EQ(all[i].find(write), std::string::npos) << all[i];
            }
        }
    }
    const ProgramResult r = cli("dump '" + dumper.path("after.nes").string() +
                                "' --prg 32K --chr 8K --mirroring VERTICAL");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readBytes(dumper.path("after.nes")), dumper.image());
    std::error_code ec;
    fs::remove(trace, ec);
}

TEST(CartridgeCommands, RefusalsBeforeTheWorkerStarts) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    const ProgramResult r = cli("dump '" + dumper.path("out.nes").string() + "' --mapper 250");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Not exists script file :\n" + kBin + "/mapper/250.nut\n");
    EXPECT_FALSE(fs::exists(dumper.path("out.nes")));
}

// A cartridge generated to carry the whole-ROM CRC of the catalogue's Chubby
// Cherub (USA): NROM, 32K + 8K, vertical.
TEST(CartridgeCommands, VerifiedDumpTakesTheCatalogueHeaderOnRequest) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.forceRomCrc = true;
    spec.romCrc = 0x77833016;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    const fs::path out = dumper.path("cherub.nes");
    const ProgramResult r = cli("dump '" + out.string() +
                                "' --prg 32K --chr 8K --mirroring VERTICAL " + "--header nes2");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Verified: Chubby Cherub (USA)\nNES 2.0 header from the catalogue.\n"
                         ">Success!\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("second time"), std::string::npos);
    const std::vector<uint8_t> file = readBytes(out);
    ASSERT_EQ(file.size(), dumper.image().size());
    // The catalogue's header: NES 2.0, 32K PRG, 8K CHR, vertical.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16),
              (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 0x02, 0x01, 0x01, 0x08, 0, 0, 0, 0, 0,
                                    0, 0, 0x01}));
    EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), dumper.image().begin() + 16));

    const ProgramResult verify = cli("verify '" + out.string() + "'");
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_NE(verify.out.find("The header agrees with the catalogue's."), std::string::npos)
        << verify.out;
}

// --unstable: CPU $E000-$FFFF read differently every time.
TEST(CartridgeCommands, UnstableCartridgeFailsAndKeepsTheFile) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    MountedDumper dumper(spec, "--unstable");
    ASSERT_TRUE(dumper.ok());
    const fs::path out = dumper.path("game.nes");
    writeBytes(out, {9, 9, 9});
    ProgramResult r = cli("dump '" + out.string() + "' --prg 32K --chr 8K");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Read twice: the reads differ in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPRG 0x6"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("No file was written.\n>Operation failure.\n"), std::string::npos);
    EXPECT_EQ(readBytes(out), (std::vector<uint8_t>{9, 9, 9}));

    r = cli("dump '" + out.string() + "' --prg 32K --chr 8K --passes 1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Read once: not compared with a second read.\n>Success!\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readBytes(out).size(), 16u + 32768 + 8192);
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
        "dump a.nes --passes 3",
        "dump a.nes --passes",
        "dump a.nes --header nes3",
        "read-ram a.sav --ram 8K --passes 2",
        "flash a.nes --header nes2",
        "dump a.nes --report",
        "dump a.nes --report=",
        "dump a.nes --report a.nes",
        "dump a.nes --catalogue",
        "read-ram a.sav --ram 8K --catalogue x.dat",
        "flash a.nes --report r.txt",
        "info --catalogue",
        "dump a.nes --no-verify",
        "read-ram a.sav --ram 8K --no-backup",
        "flash a.nes --no-backup",
        "read-ram a.sav --ram 8K --prg auto",
        "write-ram a.sav --ram 8K --chr AUTO",
        "info --mapper",
        "info --mapper 256",
        "info --mapper four",
    };
    for (const char* c : cases) {
        EXPECT_EQ(cli(c).status, 2) << c;
    }
}

// The files of tests/data/catalogues verify the generated NROM by SHA-1 and
// give it the NES 2.0 database's header; the report holds what a helper asks
// for.
TEST(CartridgeCommands, DumpWithUserCataloguesAndAReport) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.seed = 1;
    MountedDumper dumper(spec);
    ASSERT_TRUE(dumper.ok());
    // The DAT lies in the user's folder, the database is named on the command line.
    const std::string fixtures = FC_TEST_DATA_DIR "/data/catalogues/";
    const fs::path folder = dumper.path("data/fcdumper/catalogue");
    fs::create_directories(folder);
    fs::copy_file(fixtures + "generated-nes.dat", folder / "generated-nes.dat");
    const fs::path out = dumper.path("nrom.nes");
    const fs::path report = dumper.path("nrom report.txt");
    ProgramResult r =
        cli("dump '" + out.string() +
                "' --prg 32K --chr 8K --mirroring VERTICAL --header nes2 --catalogue=" + fixtures +
                "generated-nes20db.xml --report '" + report.string() + "'",
            "XDG_DATA_HOME='" + dumper.path("data").string() + "' ");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("Catalogue files read: 2, with 3 entries.\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("ROM SHA-1: 1679ffd79cdfcecf99d9ce174ab1b0a6fe38b572\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Verified: Generated NROM (World) (from generated-nes.dat)\n"
                         "NES 2.0 header from generated-nes20db.xml.\n>Success!\n"),
              std::string::npos)
        << r.out;
    const std::vector<uint8_t> file = readBytes(out);
    ASSERT_EQ(file.size(), dumper.image().size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16),
              (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 2, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 1}));

    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& part : {
             std::string("Operation: dump ROM\nFile: ") + out.string() + "\nResult: success\n",
             std::string("Cartridge data: 40960 bytes in 1 pass, "),
             std::string("Tail CRC at the launch (CPU $E000-$FFFF): 8863f87f\nMapper script: ") +
                 kBin + "/mapper/0.nut (shipped)\n",
             std::string("\nSystem: "),
             std::string("  user catalogue files: ") + (folder / "generated-nes.dat").string() +
                 ", " + fixtures + "generated-nes20db.xml\n",
             std::string("Settings\n  mapper: 0\n  mirroring: VERTICAL\n  PRG: 32 KiB\n"
                         "  CHR: 8 KiB\n  save RAM: none\n  old NES adapter: no\n"
                         "  passes: 2 unless the catalogue knows the dump\n"
                         "  header: NES 2.0 when verified\n"),
             std::string("Dumper\n  label: RA Zavizo\n  firmware: NES_PCB02_FW305\n"),
             std::string("  ROM size: 40960 bytes\n  ROM CRC-32: 724d37a1\n"
                         "  ROM SHA-1: 1679ffd79cdfcecf99d9ce174ab1b0a6fe38b572\n"),
             std::string("Console\n  Catalogue files read: 2, with 3 entries.\n"
                         "  Reading data from ROM to file:\n  ") +
                 out.string() + "\n",
             std::string("  Verified: Generated NROM (World) (from generated-nes.dat)\n"),
         }) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n--- in ---\n" << text;
    }
    const size_t at = text.find("Dumper transactions: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GT(std::stoul(text.substr(at + 21)), 2u) << text;

    // A run the preparation refuses still leaves its report.
    const fs::path refused = dumper.path("refused.txt");
    r = cli("dump '" + dumper.path("x.nes").string() + "' --mapper 250 --report '" +
            refused.string() + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    std::ifstream again(refused);
    const std::string refusal((std::istreambuf_iterator<char>(again)), {});
    EXPECT_NE(refusal.find("Result: not started\n"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("  mapper: 250\n"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("  Not exists script file :\n"), std::string::npos) << refusal;

    // A report that cannot be written fails the command, after the dump.
    r = cli("dump '" + dumper.path("y.nes").string() + "' --prg 32K --chr 8K --report '" +
            dumper.path("no/such/folder/r.txt").string() + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(">Success!"), std::string::npos);
}

}  // namespace

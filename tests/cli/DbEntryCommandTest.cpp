// `fcdumper-cli db-entry` as a user runs it: the row it prints for hand-made
// images, read back with the database's own reader, and what it refuses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/gamedb/generator/GameDatabaseSource.h"
#include "emulator/CartridgeGenerator.h"
#include "emulator/ScopedEmulator.h"
#include "identification/Crc32.h"
#include "identification/GameDatabase.h"
#include "identification/InfoFlow.h"
#include "tests/support/CliFileTest.h"

namespace {

namespace fs = std::filesystem;

class DbEntryCommand : public CliFileTest {
protected:
    DbEntryCommand() : CliFileTest("db-entry") {}
};

// An iNES image: header, optional trainer, PRG and CHR with distinct bytes.
std::vector<uint8_t> image(uint8_t prgUnits, uint8_t chrUnits, uint8_t flags6, uint8_t flags7,
                           std::vector<uint8_t> headerTail = {}) {
    std::vector<uint8_t> bytes = {'N', 'E', 'S', 0x1A, prgUnits, chrUnits, flags6, flags7};
    headerTail.resize(8, 0);
    bytes.insert(bytes.end(), headerTail.begin(), headerTail.end());
    const size_t body = ((flags6 & 0x04) ? 512 : 0) + prgUnits * 16384u + chrUnits * 8192u;
    for (size_t i = 0; i < body; ++i) {
        bytes.push_back(static_cast<uint8_t>((i * 7 + i / 251) & 0xFF));
    }
    return bytes;
}

uint32_t crcOf(const std::vector<uint8_t>& bytes, size_t offset, size_t length) {
    return calcCrc32(bytes.data() + offset, static_cast<uint32_t>(length));
}

gamedb::RomRow readRow(const std::string& line) {
    gamedb::DatabaseSource source;
    gamedb::SourceError error;
    EXPECT_TRUE(gamedb::parseDatabaseSource("[rom]\n" + line, &source, &error)) << line << "\n"
                                                                                << error.message;
    return source.romRows.empty() ? gamedb::RomRow() : source.romRows[0];
}

TEST_F(DbEntryCommand, PrintsARowTheDatabaseReads) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t mirroring, battery, mapper;
    };
    const Case cases[] = {
        {"NROM-128, horizontal", image(1, 1, 0x00, 0x00), 1, 0, 0},
        {"vertical, battery, trainer", image(2, 1, 0x07, 0x00), 0, 1, 0},
        {"four-screen MMC3", image(8, 16, 0x49, 0x00), 4, 0, 4},
        {"mapper high nibble", image(2, 2, 0xE0, 0xC0), 1, 0, 206},
        {"NES 2.0, CHR RAM", image(8, 0, 0x21, 0x08), 0, 0, 2},
        // Bytes 12-15 hold an old tool's signature: byte 7 is junk too.
        {"junk after byte 7", image(1, 1, 0x30, 0x44, {0, 0, 0, 0, 'D', 'u', 'd', 'e'}), 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("cart.nes", c.file);
        const CliResult r = run({path, "--title", "Some Game (Japan) (Rev A)"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.back(), '\n');
        const gamedb::RomRow row = readRow(r.out);
        const size_t prg = 16 + ((c.file[6] & 0x04) ? 512 : 0);
        const size_t prgSize = c.file[4] * 16384u;
        const size_t chrSize = c.file[5] * 8192u;
        EXPECT_EQ(row.title, std::optional<std::string>("Some Game (Japan) (Rev A)"));
        EXPECT_EQ(row.mirroring, c.mirroring);
        EXPECT_EQ(row.battery, c.battery);
        EXPECT_EQ(row.mapper, c.mapper);
        EXPECT_EQ(row.prgSize, prgSize);
        EXPECT_EQ(row.prgCrc, crcOf(c.file, prg, prgSize));
        EXPECT_EQ(row.chrSize, chrSize);
        EXPECT_EQ(row.chrCrc, chrSize ? crcOf(c.file, prg + prgSize, chrSize) : 0u);
        EXPECT_EQ(row.tailCrc, crcOf(c.file, prg + prgSize - 8192, 8192));
    }
}

// The row pasted into the shipped source, at its place in the [rom] order,
// passes the build's generator and becomes a complete table entry.
TEST_F(DbEntryCommand, RowPastedIntoTheSourceBecomesATableEntry) {
    const std::vector<uint8_t> file = image(2, 1, 0x01, 0x00);
    const CliResult r = run({write("cart.nes", file), "--title", "Zzyzx Quest (Japan)"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string source = readFile(FC_GAMEDB_SOURCE);
    const size_t release = source.find("\n[release]");
    ASSERT_NE(release, std::string::npos);
    source.insert(release + 1, r.out);
    const int line =
        static_cast<int>(std::count(source.begin(), source.begin() + release + 1, '\n')) + 1;
    const fs::path pasted = dir_ / "GameDatabase.txt";
    const fs::path tables = dir_ / "tables.cpp";
    std::ofstream(pasted, std::ios::binary) << source;
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + FC_GAMEDB_GEN +
                                "' '" + pasted.string() + "' '" + tables.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    char entry[256];
    std::snprintf(entry, sizeof entry,
                  "{u\"Zzyzx Quest (Japan)\", 0u, 0u, 0x%08Xu, 32768u, 0x%08Xu, 8192u, 0x%08Xu, "
                  "0u},  // line %d\n",
                  crcOf(file, 16, 32768), crcOf(file, 16 + 32768, 8192),
                  crcOf(file, 16 + 32768 - 8192, 8192), line);
    const std::string generated = readFile(tables);
    EXPECT_NE(generated.find(entry), std::string::npos) << entry << "\n" << generated;
}

// The tail CRC db-entry computes from the file is the one the dumper reads at
// CPU $E000-$FFFF from that cartridge at power-on, on every board it accepts
// that the emulated dumper has.
TEST_F(DbEntryCommand, TailCrcIsWhatTheDumperReads) {
    const struct {
        int mapper;
        uint32_t prgSize, chrSize;
    } boards[] = {
        {0, 32768, 8192},    {2, 131072, 0},  {3, 32768, 32768},
        {4, 131072, 131072}, {30, 131072, 0}, {206, 131072, 65536},
    };
    for (const auto& b : boards) {
        SCOPED_TRACE("mapper " + std::to_string(b.mapper));
        emu::CartridgeSpec spec;
        spec.mapper = b.mapper;
        spec.prgSize = b.prgSize;
        spec.chrSize = b.chrSize;
        spec.seed = 7;
        std::vector<uint8_t> cartridge;
        std::string error;
        ASSERT_TRUE(emu::generateCartridge(spec, &cartridge, &error)) << error;
        const std::string path = write("board.nes", cartridge);
        const CliResult r = run({path});
        ASSERT_EQ(r.status, 0) << r.err;
        const gamedb::RomRow row = readRow(r.out);
        ASSERT_TRUE(row.tailCrc.has_value());

        emu::EmulatorOptions options;
        options.imagePath = path;
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        CartridgeSettings settings;
        std::vector<std::string> lines;
        InfoFlowOutput output;
        output.say = [&lines](const QString& text) { lines.push_back(text.toStdString()); };
        const GameDatabase empty{nullptr, 0, nullptr, 0};
        EXPECT_FALSE(runInfoFlow(output, settings, empty));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(),
                  "Debug information: " + QString::number(*row.tailCrc, 16).toStdString());
    }
}

TEST_F(DbEntryCommand, WithoutATitleTheRowIsIncomplete) {
    const CliResult r = run({write("cart.nes", image(1, 1, 0, 0))});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 2), "? ");
    EXPECT_NE(r.out.find(" incomplete\n"), std::string::npos);
    EXPECT_FALSE(readRow(r.out).title.has_value());
}

TEST_F(DbEntryCommand, RefusesWhatItCannotDescribe) {
    std::vector<uint8_t> truncated = image(2, 1, 0, 0);
    truncated.resize(truncated.size() - 1);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"MMC1: power-on bank undefined", image(8, 0, 0x10, 0x00), "mapper 1 does not fix"},
        {"AxROM", image(8, 0, 0x70, 0x00), "mapper 7 does not fix"},
        {"shorter than its header", truncated, "its header promises"},
        {"not an image", {'N', 'O', 'P', 'E'}, "not an iNES image"},
        {"mapper above 255", image(2, 1, 0xC0, 0x28, {0x01}), "mapper 300"},
        {"no PRG", image(0, 1, 0, 0), "no PRG ROM"},
        // NES 2.0 sizes far beyond any cartridge of the settings; the file is not read.
        {"60 MiB of PRG declared",
         {'N', 'E', 'S', 0x1A, 0xFF, 0, 0, 0x08, 0, 0x0E, 0, 0, 0, 0, 0, 0},
         "the largest cartridge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = run({write("bad.nes", c.file)});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    const CliResult missing = run({(dir_ / "missing.nes").string()});
    EXPECT_EQ(missing.status, 1);

    // Not files at all: a folder and a FIFO (which a plain read would wait on forever).
    fs::create_directory(dir_ / "folder.nes");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.nes").c_str(), 0600), 0);
    for (const char* name : {"folder.nes", "pipe.nes"}) {
        SCOPED_TRACE(name);
        const CliResult r = run({(dir_ / name).string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
}

// A 4 GiB file (sparse) whose header declares 32 KiB of PRG and 8 KiB of CHR:
// only those are read, so the row comes at once and describes them.
TEST_F(DbEntryCommand, ReadsOnlyWhatTheHeaderDeclares) {
    const std::vector<uint8_t> bytes = image(2, 1, 0, 0);
    const std::string path = write("huge.nes", bytes);
    fs::resize_file(path, 4ull << 30);
    const auto start = std::chrono::steady_clock::now();
    const CliResult r = run({path, "--title", "Huge"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(r.status, 0) << r.err;
    const gamedb::RomRow row = readRow(r.out);
    EXPECT_EQ(row.prgSize, 32768u);
    EXPECT_EQ(row.prgCrc, crcOf(bytes, 16, 32768));
    EXPECT_EQ(row.chrCrc, crcOf(bytes, 16 + 32768, 8192));
}

TEST_F(DbEntryCommand, UsageErrorsExitWithTwo) {
    const std::string path = write("cart.nes", image(1, 1, 0, 0));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {path, path},
        {path, "--mapper", "0"},
        {path, "--title"},
        {path, "--title", "tab\there"},
    };
    for (const auto& args : cases) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage: fcdumper-cli db-entry"), std::string::npos);
    }
}

}  // namespace

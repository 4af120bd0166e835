// The ROM catalogue: its source reader and generator tool, the table built
// into the program, header decoding, and Info's use of the candidates.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/catalogue/generator/CatalogueSource.h"
#include "identification/Catalogue.h"
#include "identification/CatalogueCandidates.h"
#include "identification/HeaderFields.h"
#include "identification/InfoFlow.h"
#include "identification/UserCatalogues.h"
#include "tests/identification/SettingsRecord.h"

namespace {

namespace fs = std::filesystem;

const std::string kEntry =
    "Chubby Cherub (USA).nes\n77833016,2DCEAD83,4E45531A020101080000000000000001\n";

TEST(CatalogueSource, MalformedEntriesAreRefusedWithTheirLine) {
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"name without .nes", "\nGame\n77833016,2DCEAD83,4E45531A020101080000000000000001\n", 2,
         "ending in \".nes\""},
        {"name alone at the end", kEntry + "\nGame.nes\n", 4, "not followed by its CRC line"},
        {"name before a blank line", "Game.nes\n\n", 1, "not followed by its CRC line"},
        {"two fields", "Game.nes\n77833016,4E45531A020101080000000000000001\n", 2,
         "CRC1,CRC2,HEADER"},
        {"four fields", "Game.nes\n77833016,2DCEAD83,4E45531A020101080000000000000001,0\n", 2,
         "CRC1,CRC2,HEADER"},
        {"short CRC1", "Game.nes\n7783301,2DCEAD83,4E45531A020101080000000000000001\n", 2,
         "CRC1 must be"},
        {"CRC2 not hex", "Game.nes\n77833016,2DCEAD8G,4E45531A020101080000000000000001\n", 2,
         "CRC2 must be"},
        {"short header", "Game.nes\n77833016,2DCEAD83,4E45531A0201010800000000000000\n", 2,
         "32 hexadecimal digits"},
        {"header without magic", "Game.nes\n77833016,2DCEAD83,4E45531B020101080000000000000001\n",
         2, "iNES magic"},
        {"no blank line", kEntry + "Other.nes\n", 3, "separated by a blank line"},
        {"CRC1 twice", kEntry + "\nOther.nes\n77833016,00000000,4E45531A020101080000000000000001\n",
         5, "already on line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<catalogue::SourceEntry> entries;
        catalogue::SourceError error;
        EXPECT_FALSE(catalogue::parseCatalogueSource(c.text, &entries, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(CatalogueSource, ReadsEntriesWithWindowsLineEndsAndSpareBlankLines) {
    std::vector<catalogue::SourceEntry> entries;
    catalogue::SourceError error;
    ASSERT_TRUE(catalogue::parseCatalogueSource(
        "\r\n" + kEntry +
            "\r\n\r\n\"Q\" \\? (X).nes\r\naaaaaaaa,00000000,4e45531a000000000000000000000000\r\n",
        &entries, &error))
        << error.line << ": " << error.message;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Chubby Cherub (USA)");
    EXPECT_EQ(entries[0].line, 2);
    EXPECT_EQ(entries[0].romCrc, 0x77833016u);
    EXPECT_EQ(entries[0].tailCrc, 0x2DCEAD83u);
    EXPECT_EQ(entries[0].header[4], 0x02);
    EXPECT_EQ(entries[1].name, "\"Q\" \\? (X)");
    EXPECT_EQ(entries[1].romCrc, 0xAAAAAAAAu);

    // Quotes, backslashes and question marks survive as C++ literals.
    const std::string source = catalogue::generateCatalogueSource(entries, "x.txt");
    EXPECT_NE(source.find(R"x("\"Q\" \\\077 (X)")x"), std::string::npos) << source;
    EXPECT_NE(source.find("kEntries, 2}"), std::string::npos);
}

// The build runs the tool: a malformed entry fails it with file and line and
// leaves the table it wrote before.
TEST(CatalogueSource, GeneratorToolStopsTheBuildWithTheLine) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("fc-catalogue-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "nes-catalogue.txt";
    const fs::path output = dir / "CatalogueTable.cpp";
    auto write = [](const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    auto run = [&](std::string* messages) {
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") +
                                    FC_CATALOGUE_GEN + "' '" + source.string() + "' '" +
                                    output.string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) {
            *messages += buffer;
        }
        const int status = pipe ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    write(source, kEntry);
    std::string messages;
    ASSERT_EQ(run(&messages), 0) << messages;
    std::ifstream generated(output);
    const std::string good((std::istreambuf_iterator<char>(generated)), {});
    EXPECT_NE(good.find("0x77833016u"), std::string::npos);

    write(source, kEntry + "\nBroken.nes\n77833016,2DCEAD83\n");
    messages.clear();
    EXPECT_EQ(run(&messages), 1);
    EXPECT_EQ(messages, source.string() + ":5: error: expected CRC1,CRC2,HEADER\n");
    std::ifstream kept(output);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), good);

    // The shipped catalogue passes.
    write(source, [] {
        std::ifstream in(FC_CATALOGUE_SOURCE, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }());
    messages.clear();
    EXPECT_EQ(run(&messages), 0) << messages;
    fs::remove_all(dir);
}

TEST(Catalogue, BuiltInTableCarriesTheKnownTails) {
    const Catalogue& table = builtInCatalogue();
    EXPECT_EQ(table.count, 7381u);
    // The four tail CRCs the game database gives are the catalogue's CRC2, and
    // Dragon Quest IV's whole ROM (no CHR) is its PRG CRC.
    for (uint32_t tail : {0xA121D339u, 0x689842E4u, 0x0403DEF9u, 0x9BD4FB71u}) {
        EXPECT_FALSE(findCatalogueTail(table, tail).empty()) << std::hex << tail;
    }
    const CatalogueEntry* dq4 = findCatalogueImage(table, 0x0794F2A5);
    ASSERT_NE(dq4, nullptr);
    EXPECT_EQ(dq4->tailCrc, 0x689842E4u);
    EXPECT_EQ(decodeHeader(dq4->header).mapper, 1);

    const CatalogueEntry* cherub = findCatalogueImage(table, 0x77833016);
    ASSERT_NE(cherub, nullptr);
    EXPECT_STREQ(cherub->name, "Chubby Cherub (USA)");
    EXPECT_EQ(findCatalogueImage(table, 0x2DCEAD83), nullptr);  // a tail CRC is not a ROM CRC
    // Entries whose tail is unknown carry 0, which matches nothing.
    EXPECT_TRUE(findCatalogueTail(table, 0).empty());
}

std::vector<uint8_t> hexBytes(const char* text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    }
    return out;
}

TEST(HeaderFields, DecodesINesAndNes2) {
    const struct {
        const char* header;
        bool nes2;
        int mapper, submapper;
        uint64_t prg, chr;
        int mirroring;
        bool battery, trainer;
        uint32_t prgRam, prgNvram, chrRam;
        int ramSize;
    } cases[] = {
        // iNES: mapper 4, 256K/256K, horizontal, battery; bytes 8-15 say nothing.
        {"4E45531A10204200FF00000000000000", false, 4, 0, 262144, 262144, 1, true, false, 0, 0, 0,
         8192},
        // NES 2.0: mapper 0x123 submapper 5, 0x100 units of PRG and CHR, vertical, trainer.
        {"4E45531A000035285111070700000000", true, 0x123, 5, 0x100ull * 16384, 0x100ull * 8192, 0,
         false, true, 8192, 0, 8192, 0},
        // PRG-NVRAM without the battery bit still means save RAM; PRG-RAM alone does not.
        {"4E45531A080010080000700700000001", true, 1, 0, 131072, 0, 1, false, false, 0, 8192, 8192,
         8192},
        {"4E45531A080010080000070700000001", true, 1, 0, 131072, 0, 1, false, false, 8192, 0, 8192,
         0},
        // Bytes 7-15 "DiskDude!": only the low mapper nibble counts (4, not 0x44).
        {"4E45531A0201404469736B4475646521", false, 4, 0, 32768, 8192, 1, false, false, 0, 0, 0, 0},
        // Exponent-multiplier form: 2^10 * 3 bytes of PRG; four-screen.
        {"4E45531A29000808000F000000000000", true, 0, 0, 3072, 0, 4, false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::vector<uint8_t> bytes = hexBytes(c.header);
        ASSERT_EQ(bytes.size(), 16u);
        const HeaderFields f = decodeHeader(bytes.data());
        EXPECT_EQ(f.nes2, c.nes2);
        EXPECT_EQ(f.mapper, c.mapper);
        EXPECT_EQ(f.submapper, c.submapper);
        EXPECT_EQ(f.prgSize, c.prg);
        EXPECT_EQ(f.chrSize, c.chr);
        EXPECT_EQ(f.mirroring, c.mirroring);
        EXPECT_EQ(f.battery, c.battery);
        EXPECT_EQ(f.trainer, c.trainer);
        EXPECT_EQ(f.prgRam, c.prgRam);
        EXPECT_EQ(f.prgNvram, c.prgNvram);
        EXPECT_EQ(f.chrRam, c.chrRam);
        EXPECT_EQ(headerRamSize(f), c.ramSize);
    }
}

CatalogueEntry entry(const char* name, uint32_t romCrc, uint32_t tail, const char* header) {
    CatalogueEntry e{name, romCrc, tail, {}};
    const std::vector<uint8_t> bytes = hexBytes(header);
    std::copy(bytes.begin(), bytes.begin() + 16, e.header);
    return e;
}

TEST(CatalogueCandidates, SettingsOnlyWhenEveryCandidateAgrees) {
    constexpr uint32_t kTail = 0x11112222;
    const char* nrom = "4E45531A020100080000000000000001";     // mapper 0, 32K/8K, horizontal
    const char* battery = "4E45531A020102080000000000000001";  // the same with a battery
    const char* mapper300 = "4E45531A0201C0280100000000000000";
    const char* mmc1 = "4E45531A080012080000700700000001";  // PRG-NVRAM, no CHR
    struct Case {
        const char* what;
        std::vector<CatalogueEntry> entries;
        QStringList lines;
        QStringList calls;
        bool agree;
        QString name;
        // A user's NES 2.0 database, read from "db.xml".
        std::vector<UserCatalogueEntry> user = {};
    };
    // The database lists Game (USA)'s image (same CRC-32 and size) with a battery.
    UserCatalogueEntry listed;
    listed.name = "Game (USA)";
    listed.romCrc = 1;
    listed.romSize = 32768 + 8192;
    listed.hasHeader = true;
    const std::vector<uint8_t> batteryBytes = hexBytes(battery);
    std::copy(batteryBytes.begin(), batteryBytes.end(), listed.header.begin());
    UserCatalogueEntry otherSize = listed;
    otherSize.romSize = 32768;
    const std::vector<Case> cases = {
        {"none", {entry("Other", 1, 0x999, nrom)}, {}, {}, false, ""},
        {"one without CHR",
         {entry("Quest (Japan)", 0xABCDEF12, kTail, mmc1)},
         {"Catalogue: Quest (Japan)", "Settings taken from the catalogue."},
         {"mapper 1", "prg 131072", "chr 0", "mirroring 1", "prg crc abcdef12", "ram 8192"},
         true,
         "Quest (Japan)"},
        {"two that agree",
         {entry("Game (USA)", 1, kTail, nrom), entry("Game (USA) (Rev 1)", 2, kTail, nrom)},
         {"Catalogue: Game (USA)", "Catalogue: Game (USA) (Rev 1)",
          "Settings taken from the catalogue."},
         {"mapper 0", "prg 32768", "chr 8192", "mirroring 1", "prg crc 0", "ram 0"},
         true,
         "Game"},
        {"two that differ",
         {entry("Game (USA)", 1, kTail, nrom), entry("Other (USA)", 2, kTail, battery)},
         {"Catalogue: Game (USA)", "Catalogue: Other (USA)",
          "The catalogue's candidates differ in their settings; choose them by hand."},
         {},
         false,
         ""},
        {"mapper the settings lack",
         {entry("Big", 1, kTail, mapper300)},
         {"Catalogue: Big", "The catalogue lists mapper 300, which the settings do not offer."},
         {},
         false,
         "Big"},
        {"a user's database has the header",
         {entry("Game (USA)", 1, kTail, nrom)},
         {"Catalogue: Game (USA) (header from db.xml)", "Settings taken from the catalogue."},
         {"mapper 0", "prg 32768", "chr 8192", "mirroring 1", "prg crc 0", "ram 8192"},
         true,
         "Game (USA)",
         {listed}},
        {"a user's entry of another size is another image",
         {entry("Game (USA)", 1, kTail, nrom)},
         {"Catalogue: Game (USA)", "Settings taken from the catalogue."},
         {"mapper 0", "prg 32768", "chr 8192", "mirroring 1", "prg crc 0", "ram 0"},
         true,
         "Game (USA)",
         {otherSize}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Catalogue table{c.entries.data(), c.entries.size()};
        UserCatalogueSet user;
        user.files << "/data/db.xml";
        user.entries = c.user;
        QStringList lines;
        CartridgeSettings settings = settingsrecord::unset();
        const CatalogueCandidates got = consultCatalogue(
            table, kTail, [&lines](const QString& line) { lines << line; }, settings, &user);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(settingsrecord::setFields(settings), c.calls);
        EXPECT_EQ(got.agree, c.agree);
        EXPECT_EQ(got.name, c.name);
    }
}

TEST(CatalogueCandidates, ShowsTenAndCountsTheRest) {
    constexpr uint32_t kTail = 0x0BADF00D;
    std::vector<std::string> names;
    for (int i = 0; i < 13; ++i) {
        names.push_back("Multi (Rev " + std::to_string(i) + ")");
    }
    std::vector<CatalogueEntry> entries;
    for (size_t i = 0; i < names.size(); ++i) {
        entries.push_back(entry(names[i].c_str(), static_cast<uint32_t>(i + 1), kTail,
                                "4E45531A020100080000000000000001"));
    }
    const Catalogue table{entries.data(), entries.size()};
    QStringList lines;
    CartridgeSettings settings;
    const CatalogueCandidates got = consultCatalogue(
        table, kTail, [&lines](const QString& line) { lines << line; }, settings);
    EXPECT_EQ(got.count, 13);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "Catalogue: Multi (Rev 0)");
    EXPECT_EQ(lines[9], "Catalogue: Multi (Rev 9)");
    EXPECT_EQ(lines[10], "... and 3 more in the catalogue.");
    EXPECT_EQ(lines[11], "Settings taken from the catalogue.");
    EXPECT_EQ(got.name, "Multi");
}

TEST(CatalogueCandidates, CommonName) {
    const struct {
        QStringList names;
        QString common;
    } cases[] = {
        {{}, ""},
        {{"A (USA)"}, "A (USA)"},
        {{"A (USA)", "A (USA)"}, "A (USA)"},
        {{"A (USA)", "A (Japan)"}, "A"},
        {{"A (USA)", "B (USA)"}, ""},
        {{"Plain", "Plain (Rev 1)"}, "Plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commonCandidateName(c.names), c.common) << c.names.join("|").toStdString();
    }
}

}  // namespace

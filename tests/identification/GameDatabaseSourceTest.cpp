// The game database source: rows it must refuse (with the right line), what it
// makes of unknown fields, the generated C++ and the generator tool itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/gamedb/generator/GameDatabaseSource.h"

namespace {

using gamedb::DatabaseSource;
using gamedb::SourceError;

const std::string kDonkeyKong =
    "\"Donkey Kong (Japan)\" HORIZONTAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n";
const std::string kRelease =
    "? \"1983/7/15\" \"任天堂\" \"ドンキーコング [V1.0]\" HORIZONTAL 06D1A012 16 ? ? 0 \"-\" "
    "incomplete\n";

struct BadSource {
    const char* what;
    std::string text;
    int line;
    const char* message;  // a part of the message
};

TEST(GameDatabaseSource, MalformedRowsAreRefusedWithTheirLine) {
    const std::string head = "# comment\n\n[rom]\n";  // the row under test is on line 4
    const BadSource cases[] = {
        {"row before a section", "\n" + kDonkeyKong, 2, "before the first section"},
        {"unknown section", "[roms]\n", 1, "unknown section [roms]"},
        {"section twice", "[rom]\n[release]\n[rom]\n", 3, "second time"},
        {"too few fields", head + "\"A\" HORIZONTAL 0 06D1A012 16384 A21D7C2E 8192 A121D339\n", 4,
         "has 8"},
        {"short CRC", head + "\"A\" HORIZONTAL 0 6D1A012 16384 A21D7C2E 8192 A121D339 0\n", 4,
         "field 4 (PRG CRC)"},
        {"CRC with a prefix", head + "\"A\" HORIZONTAL 0 06D1A012 16384 A21D7C2E 8192 0xA121D3 0\n",
         4, "field 8 (tail CRC)"},
        {"mirroring", head + "\"A\" VERT 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n", 4,
         "field 2 (mirroring)"},
        {"battery 2", head + "\"A\" VERTICAL 2 06D1A012 16384 A21D7C2E 8192 A121D339 0\n", 4,
         "field 3 (battery): 2 is above the largest value, 1"},
        {"mapper 256", head + "\"A\" VERTICAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 256\n", 4,
         "field 9 (mapper)"},
        {"size with a unit", head + "\"A\" VERTICAL 0 06D1A012 16K A21D7C2E 8192 A121D339 0\n", 4,
         "field 5 (PRG size)"},
        {"unquoted title", head + "Donkey VERTICAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n", 4,
         "field 1 (title): expected a quoted text"},
        {"unclosed text", head + "\"Donkey VERTICAL 0 06D1A012\n", 4, "not closed"},
        {"bad escape", head + "\"A\\n\" VERTICAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n", 4,
         "backslash"},
        {"invalid UTF-8", head + "\"A\xff\" VERTICAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n",
         4, "not valid UTF-8"},
        {"unknown without the mark", head + "\"A\" ? 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n",
         4, "does not end with 'incomplete'"},
        {"mark without unknown",
         head + "\"A\" VERTICAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 0 incomplete\n", 4,
         "every field is known"},
        {"out of order",
         head + kDonkeyKong + "# between\n" +
             "\"donkey kong (Europe)\" HORIZONTAL 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n",
         6, "\"donkey kong (Europe)\" must stand before \"Donkey Kong (Japan)\" (line 4)"},
        {"date with a leading zero",
         "[release]\n? \"1983/07/15\" ? ? ? 06D1A012 ? ? ? ? ? incomplete\n", 2, "field 2 (date)"},
        {"unknown save text", "[release]\n? ? ? ? ? 06D1A012 ? ? ? ? \"SRAM 64KB\" incomplete\n", 2,
         "field 11 (save text)"},
        {"release on PRG CRC 0", "[release]\n? ? ? ? ? 00000000 ? ? ? ? ? incomplete\n", 2,
         "field 6 (PRG CRC)"},
    };
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseSource source;
        SourceError error;
        ASSERT_FALSE(gamedb::parseDatabaseSource(c.text, &source, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(GameDatabaseSource, ReadsRowsSectionsAndUnknownFields) {
    const std::string text =
        "\xEF\xBB\xBF# database\r\n"
        "[rom]\r\n" +
        std::string("\"10-Yard Fight (Japan) (Rev 1)\" ? ? ? ? ? ? ? ? incomplete\n") +
        "\"10-Yard Fight (Japan)\" ? ? ? ? ? ? ? ? incomplete  # sorts after (Rev 1)\n" +
        kDonkeyKong +
        "? ? ? ? 32768 ? ? D8F49994 ? incomplete\n"
        "[rom head]\n"
        "\"Head \\\"Quoted\\\" \\\\\" 4-SCREEN 1 0794F2A5 524288 00000000 0 689842E4 4\n"
        "[release]\n" +
        kRelease;
    DatabaseSource source;
    SourceError error;
    ASSERT_TRUE(gamedb::parseDatabaseSource(text, &source, &error))
        << error.line << ": " << error.message;
    ASSERT_EQ(source.romRows.size(), 5u);
    // Head rows come first whatever their place in the file.
    const gamedb::RomRow& head = source.romRows[0];
    EXPECT_TRUE(head.head);
    EXPECT_EQ(head.line, 8);
    EXPECT_EQ(*head.title, "Head \"Quoted\" \\");
    EXPECT_EQ(*head.mirroring, 4u);
    EXPECT_EQ(*head.battery, 1u);
    EXPECT_EQ(*head.chrCrc, 0u);
    EXPECT_EQ(*head.mapper, 4u);
    EXPECT_FALSE(gamedb::isEmitted(source.romRows[1]));  // no tail CRC: cannot be found
    const gamedb::RomRow& zeros = source.romRows[4];
    EXPECT_FALSE(zeros.title.has_value());
    EXPECT_EQ(*zeros.prgSize, 32768u);
    EXPECT_EQ(*zeros.tailCrc, 0xD8F49994u);
    EXPECT_TRUE(gamedb::isEmitted(zeros));

    ASSERT_EQ(source.releaseRows.size(), 1u);
    const gamedb::ReleaseRow& release = source.releaseRows[0];
    EXPECT_FALSE(release.title.has_value());
    EXPECT_EQ(*release.publisher, "任天堂");
    EXPECT_EQ(*release.mirroring, 1u);
    EXPECT_EQ(*release.prgCrc, 0x06D1A012u);
    EXPECT_FALSE(release.chrCrc.has_value());
}

TEST(GameDatabaseSource, GeneratedTablesAreSafeCxx) {
    const std::string text =
        "[release]\n"
        "\"Say \\\"Hi\\\" 😀\" \"19?\?/?\?/??\" \"任天堂\" ? AUTO 12345678 32 ? ? 1 \"??\" "
        "incomplete\n"
        "? ? ? ? ? ? ? ? ? ? ? incomplete\n";
    DatabaseSource source;
    SourceError error;
    ASSERT_TRUE(gamedb::parseDatabaseSource(text, &source, &error)) << error.message;
    const std::string cxx = gamedb::generateTablesSource(source, "db.txt");
    // No trigraphs, quotes escaped, characters beyond the BMP as one code point.
    EXPECT_NE(cxx.find("u\"19\\?\\?/\\?\\?/\\?\\?\""), std::string::npos) << cxx;
    EXPECT_NE(cxx.find("u\"Say \\\"Hi\\\" \\U0001F600\""), std::string::npos) << cxx;
    EXPECT_NE(cxx.find("u\"\\u4EFB\\u5929\\u5802\""), std::string::npos) << cxx;
    // Unknown texts are absent, unknown numbers zero and marked unknown.
    EXPECT_NE(cxx.find("nullptr, 3u, 0x12345678u, 32u, 0x00000000u, 0u, 1u, u\"\\?\\?\", "
                       "kUnknownChrCrc | kUnknownChrSize}"),
              std::string::npos)
        << cxx;
    EXPECT_NE(cxx.find("line 3 left out"), std::string::npos);
    // A C++ array cannot be empty: the empty ROM table is a null pointer.
    EXPECT_EQ(cxx.find("kRomEntries"), std::string::npos);
    EXPECT_NE(cxx.find("nullptr, 0,"), std::string::npos);
    for (char c : cxx) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the generated file is ASCII";
    }
}

TEST(GameDatabaseSource, FormattedRomRowReadsBack) {
    gamedb::RomRow row;
    row.title = "Game \"2\" (Japan)";
    row.mirroring = 0;
    row.battery = 1;
    row.prgCrc = 0x0000ABCD;
    row.prgSize = 262144;
    row.chrCrc = 0;
    row.chrSize = 0;
    row.tailCrc = 0xFFFF0000;
    row.mapper = 4;
    const std::string complete = gamedb::formatRomRow(row);
    EXPECT_EQ(complete,
              "\"Game \\\"2\\\" (Japan)\" VERTICAL 1 0000ABCD 262144 00000000 0 FFFF0000 4");
    row.title.reset();
    const std::string untitled = gamedb::formatRomRow(row);
    EXPECT_EQ(untitled.substr(0, 11), "? VERTICAL ");
    EXPECT_EQ(untitled.substr(untitled.size() - 11), " incomplete");

    for (const std::string& line : {complete, untitled}) {
        DatabaseSource source;
        SourceError error;
        ASSERT_TRUE(gamedb::parseDatabaseSource("[rom]\n" + line + "\n", &source, &error))
            << error.message;
        const gamedb::RomRow& back = source.romRows.at(0);
        EXPECT_EQ(back.title, line == complete ? std::optional<std::string>("Game \"2\" (Japan)")
                                               : std::nullopt);
        EXPECT_EQ(back.mirroring, row.mirroring);
        EXPECT_EQ(back.battery, row.battery);
        EXPECT_EQ(back.prgCrc, row.prgCrc);
        EXPECT_EQ(back.prgSize, row.prgSize);
        EXPECT_EQ(back.tailCrc, row.tailCrc);
        EXPECT_EQ(back.mapper, row.mapper);
    }
}

// The tool as the build runs it: a bad row stops it with FILE:LINE and leaves
// the previous output in place.
TEST(GameDatabaseGenerator, ReportsTheLineAndKeepsTheOldOutput) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() /
        ("fc-gamedb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "db.txt";
    const fs::path output = dir / "tables.cpp";
    auto write = [](const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    };
    auto run = [&](std::string* messages) {
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + FC_GAMEDB_GEN +
                                    "' '" + source.string() + "' '" + output.string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) {
            *messages += buffer;
        }
        const int status = pipe ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    write(source, "[rom]\n" + kDonkeyKong);
    std::string messages;
    ASSERT_EQ(run(&messages), 0) << messages;
    std::ifstream generated(output);
    const std::string good((std::istreambuf_iterator<char>(generated)), {});
    EXPECT_NE(good.find("0xA121D339u"), std::string::npos);

    write(source,
          "[rom]\n# fine so far\n\"A\" SIDEWAYS 0 06D1A012 16384 A21D7C2E 8192 A121D339 0\n");
    messages.clear();
    EXPECT_EQ(run(&messages), 1);
    EXPECT_EQ(messages, source.string() +
                            ":3: error: field 2 (mirroring): expected VERTICAL, HORIZONTAL, AUTO, "
                            "4-SCREEN or ?, found 'SIDEWAYS'\n");
    std::ifstream kept(output);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), good);
    fs::remove_all(dir);
}

}  // namespace

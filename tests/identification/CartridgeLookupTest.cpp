// The lookup over the built-in tables (every example the database must answer)
// and over small fixture tables for the rules the built-in rows cannot show.
#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "identification/CartridgeLookup.h"

namespace {

// A text of the record as UTF-8, or "<absent>".
std::string text(const char16_t* t) {
    return t ? QString::fromUtf16(t).toStdString() : std::string("<absent>");
}

constexpr const char* kAbsent = "<absent>";

// What a lookup must give; an empty optional is a field the example leaves open.
struct Example {
    uint32_t tailCrc;
    uint32_t result;
    std::optional<std::string> title, date, publisher, localTitle;
    std::optional<int32_t> mirroring;
    std::optional<uint32_t> prgCrc, prgSize, chrCrc, chrSize;
    std::optional<int32_t> mapper;
    std::optional<std::string> saveText;
};

TEST(CartridgeLookup, BuiltInDatabaseAnswersEveryKnownExample) {
    const char* dq4 = "Dragon Quest IV - Michibikareshi Monotachi (Japan) (Rev A)";
    const Example examples[] = {
        {0xA121D339, 16384, "Donkey Kong (Japan)", "1983/7/15", "任天堂", "ドンキーコング [V1.0]",
         1, 0x06D1A012, 16384, 0xA21D7C2E, 8192, 0, "-"},
        // Two rows carry this tail CRC; the one at the head of the table (mapper
        // 206, found) wins over the later one (mapper 4).
        {0x0403DEF9,
         32768,
         "Metro-Cross (Japan)",
         "1986/12/16",
         {},
         {},
         0,
         0xBDABC4A6,
         32768,
         {},
         {},
         206,
         {}},
        // The first entry of the table and a later one lead to the same cartridge.
        {0x689842E4, 524288, dq4, "1990/2/11", {}, {}, 3, 0x0794F2A5, 524288, 0, 0, 1, "SRAM 8KB"},
        {0xC930254E, 524288, dq4, "1990/2/11", {}, {}, 3, 0x0794F2A5, 524288, 0, 0, 1, "SRAM 8KB"},
        // No release entry: mirroring and mapper stay the ROM entry's.
        {0x9BD4FB71,
         131072,
         "Zombie Nation (USA)",
         kAbsent,
         kAbsent,
         kAbsent,
         1,
         0x407793C0,
         131072,
         {},
         131072,
         4,
         kAbsent},
        // 8 KiB of zeros: the first of its rows is found; it has no release entry.
        {0xD8F49994, 32768, {}, kAbsent, kAbsent, kAbsent, {}, {}, 32768, {}, {}, {}, kAbsent},
        // 8 KiB of 0xFF: not in the database, the record stays cleared.
        {0xB4293435, 0, kAbsent, kAbsent, kAbsent, kAbsent, 0, 0, 0, 0, 0, 0, kAbsent},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(QString::number(e.tailCrc, 16).toStdString());
        CartridgeInfo info{};
        EXPECT_EQ(lookupCartridge(e.tailCrc, info), e.result);
        auto check = [](const auto& expected, const auto& actual, const char* field) {
            if (expected) {
                EXPECT_EQ(*expected, actual) << field;
            }
        };
        check(e.title, text(info.title), "title");
        check(e.date, text(info.date), "date");
        check(e.publisher, text(info.publisher), "publisher");
        check(e.localTitle, text(info.localTitle), "local title");
        check(e.mirroring, info.mirroring, "mirroring");
        check(e.prgCrc, info.prgCrc, "PRG CRC");
        check(e.prgSize, info.prgSize, "PRG size");
        check(e.chrCrc, info.chrCrc, "CHR CRC");
        check(e.chrSize, info.chrSize, "CHR size");
        check(e.mapper, info.mapper, "mapper");
        check(e.saveText, text(info.saveText), "save text");
    }
}

TEST(CartridgeLookup, HeadOfTheRomTableIsScannedFirst) {
    const GameDatabase& db = builtInGameDatabase();
    ASSERT_GT(db.romCount, 0u);
    EXPECT_EQ(db.romEntries[0].tailCrc, 0x689842E4u);
}

// Versions with one PRG ROM and different CHR ROMs share the first release
// entry with their PRG CRC, whatever their CHR.
TEST(CartridgeLookup, ReleaseIsJoinedOnThePrgCrcAlone) {
    const GameDatabase& builtIn = builtInGameDatabase();
    std::vector<std::string> versions;
    for (size_t i = 0; i < builtIn.releaseCount; ++i) {
        if (builtIn.releaseEntries[i].prgCrc == 0xF86D8D8A) {
            versions.push_back(text(builtIn.releaseEntries[i].localTitle));
        }
    }
    EXPECT_EQ(versions, (std::vector<std::string>{"麻雀 [V1.01]", "麻雀 [V1.02]", "麻雀 [V1.1]"}));
    const ReleaseEntry* first = findRelease(builtIn, 0xF86D8D8A);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text(first->localTitle), "麻雀 [V1.01]");

    const RomEntry rom[] = {
        {u"Mahjong A", 0, 0, 0xF86D8D8A, 24576, 0x11111111, 8192, 0x0000A001, 0},
        {u"Mahjong B", 0, 0, 0xF86D8D8A, 24576, 0x22222222, 8192, 0x0000A002, 0},
    };
    const GameDatabase db{rom, 2, builtInGameDatabase().releaseEntries,
                          builtInGameDatabase().releaseCount};
    for (uint32_t tail : {0x0000A001u, 0x0000A002u}) {
        CartridgeInfo info{};
        EXPECT_EQ(lookupCartridge(db, tail, info), 24576u);
        EXPECT_EQ(text(info.localTitle), "麻雀 [V1.01]");
    }
}

TEST(CartridgeLookup, EntryWithPrgSizeZeroCountsAsNotFound) {
    const RomEntry rom[] = {
        {u"Title Only", 1, 0, 0, 0, 0, 0, 0xD8F49994, 0},
        {u"Real One", 1, 0, 0x12345678, 32768, 0, 8192, 0xD8F49994, 3},
    };
    const ReleaseEntry release[] = {
        {u"X", u"1985/1/1", u"P", u"L", 3, 0, 32, 0, 8, 9, u"-"},  // would join a PRG CRC of 0
    };
    const GameDatabase db{rom, 2, release, 1};
    CartridgeInfo info{};
    EXPECT_EQ(lookupCartridge(db, 0xD8F49994, info), 0u);
    // The title was copied before the size was looked at; nothing else was set.
    EXPECT_EQ(text(info.title), "Title Only");
    EXPECT_EQ(info.date, nullptr);
    EXPECT_EQ(info.mapper, 0);
}

TEST(CartridgeLookup, EmptyTablesFindNothing) {
    const GameDatabase db{nullptr, 0, nullptr, 0};
    CartridgeInfo info{};
    EXPECT_EQ(lookupCartridge(db, 0xA121D339, info), 0u);
    EXPECT_EQ(findRelease(db, 0x06D1A012), nullptr);
}

}  // namespace

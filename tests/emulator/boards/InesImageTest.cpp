// Reading iNES 1.0 and NES 2.0 headers into a board configuration.
#include "emulator/InesImage.h"

#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

// A header followed by `body` bytes counting up from 0.
std::vector<uint8_t> image(std::vector<uint8_t> header, size_t body) {
    header.resize(16, 0);
    for (size_t i = 0; i < body; ++i)
        header.push_back(static_cast<uint8_t>(i));
    return header;
}

TEST(InesImage, Ines10) {
    // Mapper 0x42 from both nibbles, 2 x 16 KiB PRG, 1 x 8 KiB CHR, vertical, battery.
    const auto file = image({'N', 'E', 'S', 0x1A, 2, 1, 0x23, 0x40}, 40 * KiB);
    emu::BoardConfig config;
    std::string error;
    ASSERT_TRUE(emu::parseInesImage(file, &config, &error)) << error;
    EXPECT_EQ(config.mapper, 0x42);
    EXPECT_EQ(config.submapper, 0);
    EXPECT_EQ(config.prg.size(), 32 * KiB);
    EXPECT_EQ(config.prg[1], 1);
    EXPECT_EQ(config.chr.size(), 8 * KiB);
    EXPECT_EQ(config.chr[0], static_cast<uint8_t>(32 * KiB));
    EXPECT_EQ(config.mirroring, emu::Mirroring::Vertical);
    EXPECT_TRUE(config.battery);
    EXPECT_EQ(config.saveRamSize, 8 * KiB);
    EXPECT_EQ(config.chrRamSize, 0u);
}

TEST(InesImage, Nes20SizesSubmapperAndRam) {
    // Mapper 0x104 sub 3, PRG 0x102 x 16 KiB via the MSB nibble, no CHR ROM,
    // 32 KiB NVRAM (shift 9), 8 KiB + 8 KiB CHR RAM, four-screen bit.
    const uint32_t prg = 0x102 * 16 * KiB;
    const auto file =
        image({'N', 'E', 'S', 0x1A, 0x02, 0x00, 0x4A, 0x08, 0x31, 0x01, 0x97, 0x77}, prg);
    emu::BoardConfig config;
    std::string error;
    ASSERT_TRUE(emu::parseInesImage(file, &config, &error)) << error;
    EXPECT_EQ(config.mapper, 0x104);
    EXPECT_EQ(config.submapper, 3);
    EXPECT_EQ(config.prg.size(), prg);
    EXPECT_TRUE(config.chr.empty());
    EXPECT_EQ(config.saveRamSize, 32 * KiB) << "NVRAM only, not the volatile PRG RAM";
    EXPECT_EQ(config.chrRamSize, 16 * KiB);
    EXPECT_EQ(config.mirroring, emu::Mirroring::FourScreen);
}

TEST(InesImage, Nes20ExponentSizeAndNoNvram) {
    // PRG 2^15 x 1 = 32 KiB in exponent form; CHR 2^13 x 3 = 24 KiB; battery
    // bit but no NVRAM size: no save RAM.
    const auto file =
        image({'N', 'E', 'S', 0x1A, 15 << 2, (13 << 2) | 1, 0x02, 0x08, 0, 0xFF}, 56 * KiB);
    emu::BoardConfig config;
    std::string error;
    ASSERT_TRUE(emu::parseInesImage(file, &config, &error)) << error;
    EXPECT_EQ(config.prg.size(), 32 * KiB);
    EXPECT_EQ(config.chr.size(), 24 * KiB);
    EXPECT_EQ(config.saveRamSize, 0u);
}

TEST(InesImage, TrainerIsSkipped) {
    const auto file = image({'N', 'E', 'S', 0x1A, 1, 0, 0x04}, 512 + 16 * KiB);
    emu::BoardConfig config;
    std::string error;
    ASSERT_TRUE(emu::parseInesImage(file, &config, &error)) << error;
    EXPECT_EQ(config.prg[0], static_cast<uint8_t>(512));
    EXPECT_EQ(config.prg.size(), 16 * KiB);
}

TEST(InesImage, TextInOldHeadersHidesTheHighMapperNibble) {
    auto file = image({'N', 'E', 'S', 0x1A, 1, 1, 0x10, 'D'}, 24 * KiB);
    std::copy_n("Dude", 4, file.begin() + 12);
    emu::BoardConfig config;
    std::string error;
    ASSERT_TRUE(emu::parseInesImage(file, &config, &error)) << error;
    EXPECT_EQ(config.mapper, 1);
}

TEST(InesImage, Unrom512HeaderBits) {
    struct Case {
        uint8_t flags6;
        emu::Mirroring mirroring;
    };
    for (const Case& c :
         {Case{0xE0, emu::Mirroring::Horizontal}, Case{0xE1, emu::Mirroring::Vertical},
          Case{0xEA, emu::Mirroring::SingleScreenA}, Case{0xEB, emu::Mirroring::FourScreen}}) {
        const auto file = image({'N', 'E', 'S', 0x1A, 2, 0, c.flags6, 0x10}, 32 * KiB);
        emu::BoardConfig config;
        std::string error;
        ASSERT_TRUE(emu::parseInesImage(file, &config, &error)) << error;
        EXPECT_EQ(config.mapper, 30);
        EXPECT_EQ(config.mirroring, c.mirroring) << std::hex << int(c.flags6);
        EXPECT_EQ(config.saveRamSize, 0u) << "the battery bit means saves in flash";
    }
}

TEST(InesImage, RefusesBadFiles) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;  // part of the error
    };
    const std::vector<Case> cases = {
        {"header cut short", {'N', 'E', 'S', 0x1A, 1, 1}, "too short"},
        {"bad magic", image({'N', 'E', 'S', 0x1B, 1, 0}, 16 * KiB), "Not an iNES image"},
        {"PRG cut short", image({'N', 'E', 'S', 0x1A, 2, 0}, 32 * KiB - 1),
         "shorter than its header"},
        {"CHR cut short", image({'N', 'E', 'S', 0x1A, 1, 1}, 24 * KiB - 1),
         "shorter than its header"},
        {"trainer not counted", image({'N', 'E', 'S', 0x1A, 1, 0, 0x04}, 16 * KiB), "shorter"},
        {"NES 2.0 MSB not there", image({'N', 'E', 'S', 0x1A, 1, 0, 0, 0x08, 0, 0x01}, 16 * KiB),
         "shorter"},
        {"no PRG", image({'N', 'E', 'S', 0x1A, 0, 1}, 8 * KiB), "no PRG"},
        {"huge exponent", image({'N', 'E', 'S', 0x1A, 63 << 2, 0, 0, 0x08, 0, 0x0F}, 16),
         "cannot be loaded"},
    };
    for (const Case& c : cases) {
        emu::BoardConfig config;
        std::string error;
        EXPECT_FALSE(emu::parseInesImage(c.file, &config, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace

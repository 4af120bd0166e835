// Synthetic cartridges: deterministic contents, the headers they carry, the
// sizes they refuse, and a forced tail CRC where each board shows it.
#include "emulator/CartridgeGenerator.h"

#include <zlib.h>

#include "BoardTestSupport.h"
#include "emulator/BoardRegistry.h"

using namespace boardtest;

namespace {

std::vector<uint8_t> generate(const emu::CartridgeSpec& s) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(s, &out, &error)) << error;
    return out;
}

uint32_t crcOf(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(CartridgeGenerator, SameSeedSameImage) {
    const auto a = generate(spec(4, 128 * KiB, 128 * KiB, 5));
    EXPECT_EQ(a, generate(spec(4, 128 * KiB, 128 * KiB, 5)));
    const auto b = generate(spec(4, 128 * KiB, 128 * KiB, 6));
    ASSERT_EQ(a.size(), b.size());
    size_t same = 0;
    for (size_t i = 16; i < a.size(); ++i)
        same += a[i] == b[i];
    EXPECT_LT(same, a.size() / 16) << "another seed gives other contents";
}

TEST(CartridgeGenerator, HeaderFields) {
    struct Case {
        const char* what;
        emu::CartridgeSpec spec;
        std::vector<uint8_t> header;  // bytes 4-11
    };
    emu::CartridgeSpec mmc3 = spec(4, 256 * KiB, 256 * KiB);
    mmc3.mirroring = emu::Mirroring::Horizontal;
    mmc3.battery = true;
    emu::CartridgeSpec sxrom = spec(1, 512 * KiB, 0);
    sxrom.battery = true;
    sxrom.saveRamSize = 32 * KiB;
    emu::CartridgeSpec uxrom = spec(2, 4096 * KiB, 0);
    emu::CartridgeSpec unrom512 = spec(30, 512 * KiB, 0);
    unrom512.battery = true;
    unrom512.mirroring = emu::Mirroring::SingleScreenA;
    const std::vector<Case> cases = {
        {"MMC3 with battery", mmc3, {0x10, 0x20, 0x42, 0x00, 0, 0, 0, 0}},
        {"32 KiB save RAM needs NES 2.0", sxrom, {0x20, 0x00, 0x13, 0x08, 0, 0, 0x90, 0x07}},
        {"4 MiB PRG needs the MSB nibble", uxrom, {0x00, 0x00, 0x21, 0x08, 0, 0x01, 0, 0x07}},
        {"UNROM 512 flash save, one-screen", unrom512, {0x20, 0x00, 0xEA, 0x10, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto out = generate(c.spec);
        ASSERT_GE(out.size(), 16u) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4),
                  (std::vector<uint8_t>{'N', 'E', 'S', 0x1A}));
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4, out.begin() + 12), c.header) << c.what;
        EXPECT_EQ(out.size(), 16 + c.spec.prgSize + c.spec.chrSize) << c.what;
    }
}

TEST(CartridgeGenerator, RefusesWhatNoBoardCarries) {
    struct Case {
        const char* what;
        emu::CartridgeSpec spec;
    };
    emu::CartridgeSpec oddRam = spec(4, 128 * KiB, 8 * KiB);
    oddRam.saveRamSize = 3000;
    const std::vector<Case> cases = {
        {"unsupported mapper", spec(250, 128 * KiB, 8 * KiB)},
        {"CNROM with 256 KiB CHR", spec(3, 32 * KiB, 256 * KiB)},
        {"PRG not in 16 KiB steps", spec(4, 40 * KiB, 8 * KiB)},
        {"CHR not in 8 KiB steps", spec(4, 32 * KiB, 12 * KiB)},
        {"NROM with 64 KiB PRG", spec(0, 64 * KiB, 8 * KiB)},
        {"save RAM not a power of two", oddRam},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(emu::generateCartridge(c.spec, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(CartridgeGenerator, EverySupportedMapperHasACartridge) {
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        emu::CartridgeSpec s = spec(row.mapper, 32 * KiB, row.chr.romMax ? 8 * KiB : 0);
        s.submapper = row.variants().front();  // the diode CNROM needs its CHR key
        auto cart = makeCartridge(s);
        EXPECT_TRUE(cart) << "mapper " << row.mapper;
    }
}

TEST(CartridgeGenerator, ForcedTailCrcIsWhatTheBoardShowsAtPowerOn) {
    struct Case {
        int mapper;
        uint32_t prg;
        uint32_t chr;
        uint32_t tailCrc;
    };
    const Case cases[] = {
        {0, 16 * KiB, 8 * KiB, 0xA121D339},
        {0, 32 * KiB, 8 * KiB, 0x00000000},
        {1, 512 * KiB, 0, 0x689842E4},
        {1, 256 * KiB, 8 * KiB, 0xFFFFFFFF},
        {1, 128 * KiB, 0, 0x12345678},
        {2, 128 * KiB, 0, 0x0403DEF9},
        {3, 32 * KiB, 32 * KiB, 0x80000001},
        {4, 256 * KiB, 128 * KiB, 0xC930254E},
        {7, 256 * KiB, 0, 0xDEADBEEF},
        {11, 128 * KiB, 32 * KiB, 0x0794F2A5},
        {30, 512 * KiB, 0, 0x689842E4},
        {66, 128 * KiB, 32 * KiB, 0x00000001},
        {206, 128 * KiB, 64 * KiB, 0xFEDCBA98},
        // Nintendo ASIC and Namco boards
        {5, 512 * KiB, 256 * KiB, 0x9BD4FB71},
        {9, 128 * KiB, 128 * KiB, 0x0000FFFF},
        {10, 256 * KiB, 128 * KiB, 0x7FFFFFFF},
        {19, 256 * KiB, 256 * KiB, 0x12345678},
        {34, 128 * KiB, 0, 0xCAFEF00D},
        {88, 128 * KiB, 128 * KiB, 0x0BADC0DE},
        {118, 512 * KiB, 128 * KiB, 0xA5A5A5A5},
        {119, 128 * KiB, 64 * KiB, 0x5A5A5A5A},
        {210, 512 * KiB, 256 * KiB, 0xF0E1D2C3},
        // Konami, Irem and Jaleco boards
        {18, 512 * KiB, 256 * KiB, 0x9BD4FB71},
        {21, 256 * KiB, 256 * KiB, 0x80000000},
        {22, 128 * KiB, 128 * KiB, 0x7FFFFFFF},
        {23, 128 * KiB, 128 * KiB, 0x11111111},
        {24, 256 * KiB, 128 * KiB, 0x22222222},
        {25, 256 * KiB, 256 * KiB, 0x33333333},
        {26, 256 * KiB, 256 * KiB, 0x44444444},
        {32, 256 * KiB, 128 * KiB, 0x55555555},
        {65, 256 * KiB, 256 * KiB, 0x66666666},
        {75, 128 * KiB, 128 * KiB, 0x77777777},
        {86, 128 * KiB, 64 * KiB, 0x88888888},
        {87, 16 * KiB, 16 * KiB, 0x99999999},
        {140, 128 * KiB, 32 * KiB, 0xAAAAAAAA},
        // Bandai, Sunsoft and Taito boards
        {16, 256 * KiB, 256 * KiB, 0x2607D1A8},
        {69, 512 * KiB, 256 * KiB, 0x80000000},
        {184, 16 * KiB, 16 * KiB, 0x0BADF00D},
        {80, 128 * KiB, 128 * KiB, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mapper " + std::to_string(c.mapper) + ", PRG " + std::to_string(c.prg / KiB) +
                     " KiB");
        emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
        const std::vector<uint8_t> plain = generate(s);
        s.forceTailCrc = true;
        s.tailCrc = c.tailCrc;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        emu::Board& board = *cart->board;
        writeLatch(board, 5);  // move what can be moved, then power on again
        board.powerOn();
        EXPECT_EQ(crcOf(readCpu(board, 0xE000, 8 * KiB)), c.tailCrc);

        // Only four adjacent bytes before the vectors changed, so the bank
        // table, the reset stub and the vectors still work.
        ASSERT_EQ(cart->image.size(), plain.size());
        std::vector<size_t> changed;
        for (size_t i = 0; i < plain.size(); ++i)
            if (cart->image[i] != plain[i])
                changed.push_back(i);
        ASSERT_FALSE(changed.empty());
        EXPECT_LE(changed.back() - changed.front(), 3u);
        EXPECT_GE((changed.front() - 16) % (8 * KiB), 0x1FF6u);
        EXPECT_LE((changed.back() - 16) % (8 * KiB), 0x1FF9u);
        const uint16_t reset = board.cpuRead(0xFFFC) | (board.cpuRead(0xFFFD) << 8);
        EXPECT_EQ(board.cpuRead(reset), 0x78) << "SEI at the reset vector";
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(board.cpuRead(static_cast<uint16_t>(0xFE00 + n)), n);
    }
}

// A catalogue entry's whole-ROM CRC goes into the first bank and leaves the
// tail CRC, forced before it into the power-on bank, as it was.
TEST(CartridgeGenerator, ForcedRomCrcKeepsTheTailCrc) {
    const struct {
        int mapper;
        uint32_t prg;
        uint32_t chr;
    } cases[] = {{0, 16 * KiB, 8 * KiB}, {1, 512 * KiB, 0},         {4, 256 * KiB, 128 * KiB},
                 {7, 32 * KiB, 0},       {66, 128 * KiB, 32 * KiB}, {206, 32 * KiB, 32 * KiB}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mapper " + std::to_string(c.mapper));
        emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
        s.forceTailCrc = true;
        s.tailCrc = 0x2DCEAD83;
        s.forceRomCrc = true;
        s.romCrc = 0x77833016;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        EXPECT_EQ(crcOf(std::vector<uint8_t>(cart->image.begin() + 16, cart->image.end())),
                  0x77833016u);
        emu::Board& board = *cart->board;
        board.powerOn();
        EXPECT_EQ(crcOf(readCpu(board, 0xE000, 8 * KiB)), 0x2DCEAD83u);
        const uint16_t reset = board.cpuRead(0xFFFC) | (board.cpuRead(0xFFFD) << 8);
        EXPECT_EQ(board.cpuRead(reset), 0x78) << "SEI at the reset vector";
    }
}

// Banks that repeat in the game's own data: the copies are there, neither
// half of an area repeats the other (the image still holds its whole size),
// and a forced tail CRC stays what the board shows at power-on.
TEST(CartridgeGenerator, RepeatedBanksNeverMakeAHalfRepeat) {
    const struct {
        int mapper;
        uint32_t prg;
        uint32_t chr;
    } cases[] = {{0, 16 * KiB, 8 * KiB},   {0, 32 * KiB, 8 * KiB},    {1, 512 * KiB, 0},
                 {4, 64 * KiB, 16 * KiB},  {4, 512 * KiB, 256 * KiB}, {7, 64 * KiB, 0},
                 {66, 128 * KiB, 32 * KiB}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mapper " + std::to_string(c.mapper) + ", PRG " + std::to_string(c.prg / KiB) +
                     " KiB");
        emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
        s.repeatedBanks = true;
        s.forceTailCrc = true;
        s.tailCrc = 0x13572468;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        const uint8_t* prg = cart->image.data() + 16;
        const uint8_t* chr = prg + c.prg;
        auto same = [](const uint8_t* area, uint32_t unit, uint32_t a, uint32_t b) {
            return std::equal(area + a * unit, area + (a + 1) * unit, area + b * unit);
        };
        if (c.prg >= 24 * KiB) {
            EXPECT_TRUE(same(prg, 8 * KiB, 0, 2));
        }
        if (c.chr >= 3 * KiB) {
            EXPECT_TRUE(same(chr, KiB, 0, 2));
        }
        if (c.chr >= 8 * KiB) {
            EXPECT_TRUE(same(chr, KiB, c.chr / KiB - 1, c.chr / KiB / 2 - 1));
        }
        for (const auto& [area, size] : {std::make_pair(prg, c.prg), std::make_pair(chr, c.chr)}) {
            for (uint32_t half = size / 2; half >= 8 * KiB; half /= 2) {
                EXPECT_FALSE(std::equal(area, area + half, area + half)) << half;
            }
        }
        emu::Board& board = *cart->board;
        board.powerOn();
        EXPECT_EQ(crcOf(readCpu(board, 0xE000, 8 * KiB)), 0x13572468u);
    }
}

TEST(CartridgeGenerator, ForceCrc32) {
    std::vector<uint8_t> data(8 * KiB);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    struct Case {
        size_t length;
        size_t at;
        uint32_t crc;
    };
    // The word at the very start, at the very end, and as the whole range.
    const Case solvable[] = {
        {8 * KiB, 0, 0x689842E4}, {8 * KiB, 8 * KiB - 4, 0}, {4, 0, 0xFFFFFFFF}};
    for (const Case& c : solvable) {
        std::vector<uint8_t> bytes = data;
        ASSERT_TRUE(emu::forceCrc32(bytes.data(), c.length, c.at, c.crc)) << c.at;
        bytes.resize(c.length);
        EXPECT_EQ(crcOf(bytes), c.crc) << c.at;
    }
    // Four bytes that do not fit inside the range leave everything alone.
    const Case outside[] = {{8 * KiB, 8 * KiB - 3, 1}, {3, 0, 1}, {0, 0, 1}, {4, SIZE_MAX, 1}};
    for (const Case& c : outside) {
        std::vector<uint8_t> bytes = data;
        EXPECT_FALSE(emu::forceCrc32(bytes.data(), c.length, c.at, c.crc)) << c.at;
        EXPECT_EQ(bytes, data);
    }
}

// The diode-protected CNROM needs its submapper, which the table of the
// generator's test does not carry.
TEST(CartridgeGenerator, DiodeCnromTakesAForcedTailCrc) {
    for (uint32_t prg : {16 * KiB, 32 * KiB}) {
        emu::CartridgeSpec s = spec(185, prg, 8 * KiB);
        s.submapper = 7;
        s.forceTailCrc = true;
        s.tailCrc = 0x80000001;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        const std::vector<uint8_t> tail = readCpu(*cart->board, 0xE000, 8 * KiB);
        EXPECT_EQ(crc32(0L, tail.data(), static_cast<uInt>(tail.size())), 0x80000001u);
    }
}

}  // namespace

// Synthetic cartridges: deterministic contents, the headers they carry, and
// the sizes they refuse.
#include "emulator/CartridgeGenerator.h"

#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

std::vector<uint8_t> generate(const emu::CartridgeSpec& s) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(s, &out, &error)) << error;
    return out;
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
        {"unsupported mapper", spec(5, 128 * KiB, 8 * KiB)},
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
    for (int mapper : emu::supportedMappers()) {
        const bool chrRam = mapper == 2 || mapper == 7 || mapper == 30;
        auto cart = makeCartridge(spec(mapper, 32 * KiB, chrRam ? 0 : 8 * KiB));
        EXPECT_TRUE(cart) << "mapper " << mapper;
    }
}

}  // namespace

// Building boards: what createBoard refuses, and save RAM on the boards that
// keep it always enabled.
#include "BoardTestSupport.h"
#include "emulator/BoardRegistry.h"

using namespace boardtest;

namespace {

ManualClock clock;

emu::BoardConfig config(int mapper, uint32_t prg, uint32_t chr) {
    emu::BoardConfig c;
    c.clock = &clock;
    c.mapper = mapper;
    c.prg.assign(prg, 0xEA);
    c.chr.assign(chr, 0x00);
    return c;
}

TEST(BoardFactory, RefusesWithAClearMessage) {
    struct Case {
        const char* what;
        emu::BoardConfig config;
        const char* message;  // part of the error
    };
    std::vector<Case> cases = {
        {"unsupported mapper", config(250, 128 * KiB, 8 * KiB), "mapper 250 is not supported"},
        {"CNROM with 256 KiB CHR", config(3, 32 * KiB, 256 * KiB), "CHR of 256 KiB"},
        {"PRG not a multiple of 8 KiB", config(4, 33 * KiB, 8 * KiB), "PRG of 33 KiB"},
        {"UxROM PRG not in 16 KiB banks", config(2, 40 * KiB, 0), "PRG of 40 KiB"},
        {"MMC1 512 KiB PRG with big CHR", config(1, 512 * KiB, 128 * KiB), "512 KiB PRG"},
        {"UNROM 512 with CHR ROM", config(30, 128 * KiB, 8 * KiB), "CHR ROM"},
        {"GxROM without CHR ROM", config(66, 64 * KiB, 0), "needs CHR ROM"},
        {"UNROM 512 flash not a power of two", config(30, 96 * KiB, 0), "32, 64, 128"},
    };
    cases.push_back({"flash on an MMC3", config(4, 128 * KiB, 8 * KiB), "flash chips"});
    cases.back().config.prgFlash = true;
    cases.push_back({"flash board without a clock", config(0, 32 * KiB, 8 * KiB), "clock"});
    cases.back().config.prgFlash = true;
    cases.back().config.clock = nullptr;
    cases.push_back({"UNROM 512 without a clock", config(30, 128 * KiB, 0), "clock"});
    cases.back().config.clock = nullptr;
    cases.push_back({"16 KiB save RAM on UxROM", config(2, 128 * KiB, 0), "save RAM of 16 KiB"});
    cases.back().config.saveRamSize = 16 * KiB;
    cases.push_back({"save RAM on UNROM 512", config(30, 128 * KiB, 0), "no save RAM"});
    cases.back().config.saveRamSize = 8 * KiB;
    // Konami, Irem and Jaleco boards
    cases.push_back({"VRC4 wiring unknown", config(21, 128 * KiB, 128 * KiB), "submapper 3"});
    cases.back().config.submapper = 3;
    cases.push_back({"VRC2b with VRC4 CHR", config(23, 128 * KiB, 512 * KiB), "VRC2b addresses"});
    cases.back().config.submapper = 3;
    cases.push_back({"VRC2a beyond 128 KiB CHR", config(22, 128 * KiB, 256 * KiB), "CHR of 256"});
    cases.push_back(
        {"save RAM on VRC1", config(75, 128 * KiB, 128 * KiB), "VRC1 (mapper 75) has no"});
    cases.back().config.saveRamSize = 8 * KiB;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(emu::createBoard(c.config, &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// The mappers the registry has are built; every other mapper number is
// refused with the list of those that are.
TEST(BoardFactory, SupportedMappers) {
    std::string list;
    for (int mapper : emu::supportedMappers())
        list += (list.empty() ? "" : ", ") + std::to_string(mapper);
    for (int mapper = 0; mapper < 256; ++mapper) {
        std::string error;
        emu::createBoard(config(mapper, 32 * KiB, 8 * KiB), &error);
        const bool refused = error == "mapper " + std::to_string(mapper) +
                                          " is not supported (supported: " + list + ")";
        EXPECT_EQ(refused, emu::findBoard(mapper) == nullptr) << error;
    }
}

TEST(BoardFactory, SaveRamOnLatchBoardsIsAlwaysThere) {
    for (int mapper : {0, 2, 3}) {
        emu::CartridgeSpec s = spec(mapper, 32 * KiB, mapper == 2 ? 0 : 8 * KiB);
        s.battery = true;
        s.saveRamSize = 2 * KiB;  // mirrored through $6000-$7FFF
        auto cart = makeCartridge(s, [](emu::BoardConfig& c) { c.saveRam = {1, 2, 3}; });
        ASSERT_TRUE(cart);
        emu::Board& board = *cart->board;
        EXPECT_EQ(board.cpuRead(0x6001), 2) << "starts with the .sav";
        board.cpuWrite(0x7FFF, 0x99);
        EXPECT_EQ(board.cpuRead(0x67FF), 0x99);
        ASSERT_NE(board.saveRam(), nullptr);
        EXPECT_EQ(board.saveRam()->size(), 2 * KiB);
        EXPECT_EQ(board.saveRam()->back(), 0x99);
    }
    auto none = makeCartridge(spec(0, 32 * KiB, 8 * KiB));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->board->saveRam(), nullptr);
    EXPECT_EQ(none->board->cpuRead(0x6000), 0xFF);
}

// Nintendo ASIC and Namco boards whose variants the submapper or the sizes tell
// apart.
TEST(BoardFactory, RefusesWiringsThatDoNotExist) {
    struct Case {
        const char* what;
        int mapper;
        int submapper;
        uint32_t prg, chr, ram;
        const char* message;
    };
    const Case cases[] = {
        {"diode CNROM without its key", 185, 0, 32 * KiB, 8 * KiB, 0, "submapper 4-7"},
        {"NINA-001 with 128 KiB PRG", 34, 1, 128 * KiB, 8 * KiB, 0, "at most 64 KiB"},
        {"NINA-001 without CHR ROM", 34, 1, 64 * KiB, 0, 0, "has CHR ROM"},
        {"BNROM with CHR ROM", 34, 2, 64 * KiB, 8 * KiB, 0, "has CHR RAM"},
        {"Namco 340 with save RAM", 210, 2, 128 * KiB, 128 * KiB, 8 * KiB, "no save RAM"},
        {"MMC2 with save RAM", 9, 0, 128 * KiB, 128 * KiB, 8 * KiB, "no save RAM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
        s.submapper = c.submapper;
        s.saveRamSize = c.ram;
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_FALSE(emu::generateCartridge(s, &image, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace

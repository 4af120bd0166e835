// The board registry checked row by row: each row's limits make sense, every
// variant of its board builds at the smallest and at the largest sizes it
// declares and refuses a size beyond them, the board shows the tail bank the
// row declares after power-on (where the cartridge generator puts a tail
// CRC), CHR RAM and save memory are what the row says, and the rows and the
// shipped mapper scripts name the same mappers.
#include <filesystem>
#include <set>

#include "BoardTestSupport.h"
#include "emulator/BoardRegistry.h"

using namespace boardtest;

namespace {

bool isPowerOfTwo(uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

std::string rowText(const emu::BoardTraits& row) {
    return std::string(row.name) + " (mapper " + std::to_string(row.mapper) + ")";
}

// The sizes a board is built with: the least and the most PRG with the least
// CHR ROM, the most CHR ROM with the least PRG, and each PRG with CHR RAM,
// as far as the row has them.
struct Build {
    uint32_t prg;
    uint32_t chr;  // 0: CHR RAM
};

std::vector<Build> buildsOf(const emu::BoardTraits& row) {
    std::vector<Build> builds;
    if (row.chr.romMax) {
        builds.push_back({row.prg.min, 8 * KiB});
        builds.push_back({row.prg.max, 8 * KiB});
        builds.push_back({row.prg.min, row.chr.romMax});
    }
    if (row.hasChrRam()) {
        builds.push_back({row.prg.min, 0});
        builds.push_back({row.prg.max, 0});
    }
    return builds;
}

// A cartridge of the variant, or null without a test failure when the
// variant's own check refuses the sizes (mapper 34's two boards split CHR ROM
// and CHR RAM; MMC1's 512 KiB PRG goes with 8 KiB CHR only).
std::unique_ptr<Cartridge> tryCartridge(const emu::BoardTraits& row, int submapper,
                                        const Build& build, uint32_t saveRam = 0) {
    emu::CartridgeSpec s = spec(row.mapper, build.prg, build.chr);
    s.submapper = submapper;
    s.battery = saveRam != 0;
    s.saveRamSize = saveRam;
    std::vector<uint8_t> image;
    std::string error;
    if (!emu::generateCartridge(s, &image, &error))
        return nullptr;
    return makeCartridge(s);
}

TEST(BoardRegistry, LimitsAreWholeBanks) {
    std::set<int> mappers;
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        SCOPED_TRACE(rowText(row));
        EXPECT_TRUE(mappers.insert(row.mapper).second) << "a second row for the mapper";
        EXPECT_NE(std::string(row.name), "");
        EXPECT_NE(row.create, nullptr);
        EXPECT_TRUE(isPowerOfTwo(row.prg.unit) && row.prg.unit >= 8 * KiB);
        EXPECT_TRUE(isPowerOfTwo(row.prg.min) && row.prg.min >= row.prg.unit);
        EXPECT_TRUE(isPowerOfTwo(row.prg.max) && row.prg.max >= row.prg.min);
        EXPECT_TRUE(row.chr.romMax == 0 ||
                    (isPowerOfTwo(row.chr.romMax) && row.chr.romMax >= 8 * KiB));
        EXPECT_TRUE(row.chr.ramMax == 0 ||
                    (isPowerOfTwo(row.chr.ramMax) && row.chr.ramMax >= 8 * KiB));
        EXPECT_TRUE(row.chr.romMax != 0 || row.chr.ramMax != 0) << "no CHR at all";
        EXPECT_TRUE(row.save.max == 0 || isPowerOfTwo(row.save.max));
        const bool saves =
            row.save.kind != emu::SaveKind::None && row.save.kind != emu::SaveKind::Flash;
        EXPECT_EQ(row.save.max != 0, saves) << "a save size without a save memory, or the reverse";
        EXPECT_TRUE(row.tailWithin == 0 ||
                    (isPowerOfTwo(row.tailWithin) && row.tailWithin >= 8 * KiB &&
                     row.tailWithin < row.prg.max))
            << "a tail window beyond the PRG says nothing";
        std::set<int> seen;
        for (int submapper : row.submappers) {
            EXPECT_TRUE(submapper >= 0 && submapper <= 15) << submapper;
            EXPECT_TRUE(seen.insert(submapper).second) << "submapper " << submapper << " twice";
        }
    }
}

TEST(BoardRegistry, EveryRowHasAScriptAndEveryScriptARow) {
    std::set<int> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(FC_TEST_DATA_DIR "/../mapper")) {
        const std::filesystem::path path = entry.path();
        if (path.extension() == ".nut")
            scripts.insert(std::stoi(path.stem().string()));
    }
    std::set<int> rows;
    for (const emu::BoardTraits& row : emu::boardRegistry())
        rows.insert(row.mapper);
    EXPECT_EQ(rows, scripts);
}

// Each variant at the smallest PRG its row declares; the largest PRG and the
// largest CHR ROM with one variant at least (a variant may hold less: NINA-001
// beside BNROM); the next step beyond the largest PRG refused.
TEST(BoardRegistry, EveryVariantBuildsWithinItsLimitsOnly) {
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        bool builtLargestPrg = false;
        bool builtLargestChr = row.chr.romMax == 0;
        for (int submapper : row.variants()) {
            SCOPED_TRACE(rowText(row) + " submapper " + std::to_string(submapper));
            bool builtSmallest = false;
            for (const Build& build : buildsOf(row)) {
                auto cart = tryCartridge(row, submapper, build);
                if (!cart)
                    continue;
                builtSmallest |= build.prg == row.prg.min;
                builtLargestPrg |= build.prg == row.prg.max;
                builtLargestChr |= build.chr == row.chr.romMax;
                EXPECT_EQ(cart->board->prgContents().size(), build.prg);
                if (build.chr == 0) {
                    EXPECT_EQ(cart->board->chrContents().size(), row.chr.ramMax)
                        << "CHR RAM of the row's size";
                }
            }
            EXPECT_TRUE(builtSmallest) << "the smallest PRG builds with no CHR the row allows";

            emu::BoardConfig config;
            config.mapper = row.mapper;
            config.submapper = submapper;
            config.prg.assign(row.prg.max * 2, 0xEA);
            config.chr.assign(row.chr.romMax ? 8 * KiB : 0, 0x00);
            ManualClock clock;
            config.clock = &clock;
            std::string error;
            EXPECT_EQ(emu::createBoard(config, &error), nullptr);
            EXPECT_NE(error.find(rowText(row)), std::string::npos) << error;
        }
        EXPECT_TRUE(builtLargestPrg) << rowText(row) << ": no variant holds the largest PRG";
        EXPECT_TRUE(builtLargestChr) << rowText(row) << ": no variant holds the largest CHR";
    }
}

// The bank the generator gives a tail CRC is the one the board shows at
// $E000 after power-on, at each size of each variant; the reset vector there
// points at the bank's reset code.
TEST(BoardRegistry, PowerOnShowsTheDeclaredTailBank) {
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        for (int submapper : row.variants()) {
            for (const Build& build : buildsOf(row)) {
                SCOPED_TRACE(rowText(row) + " submapper " + std::to_string(submapper) + " PRG " +
                             std::to_string(build.prg / KiB) + " KiB");
                auto cart = tryCartridge(row, submapper, build);
                if (!cart)
                    continue;
                emu::Board& board = *cart->board;
                const uint32_t window =
                    row.tailWithin ? std::min(build.prg, row.tailWithin) : build.prg;
                const auto& prg = cart->config.prg;
                const std::vector<uint8_t> want(prg.begin() + window - 8 * KiB,
                                                prg.begin() + window);
                EXPECT_EQ(firstDifference(readCpu(board, 0xE000, 8 * KiB), want), "");
                const uint16_t reset = board.cpuRead(0xFFFC) | (board.cpuRead(0xFFFD) << 8);
                EXPECT_EQ(board.cpuRead(reset), 0x78) << "SEI at the reset vector";
            }
        }
    }
}

// A battery in the header gives the board the save memory its row names: RAM
// of the header's size, the chip's own memory, or none.
TEST(BoardRegistry, SaveMemoryIsTheRowsKind) {
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        SCOPED_TRACE(rowText(row));
        const Build build{row.prg.min, row.chr.romMax ? 8 * KiB : 0};
        const uint32_t size = std::min<uint32_t>(row.save.max, 8 * KiB);
        // The variant that can have a save: the first one that builds with it.
        std::unique_ptr<Cartridge> cart;
        for (int submapper : row.variants()) {
            if ((cart = tryCartridge(row, submapper, build, size ? size : 8 * KiB)))
                break;
        }
        if (row.save.kind == emu::SaveKind::Flash) {
            ASSERT_TRUE(cart) << "the battery of a flash save refused";
            EXPECT_EQ(cart->board->saveRam(), nullptr) << "it saves to its flash";
            continue;
        }
        if (row.save.kind == emu::SaveKind::None) {
            EXPECT_FALSE(cart) << "save RAM taken that the board cannot have";
            continue;
        }
        ASSERT_TRUE(cart) << "no variant takes a battery";
        std::vector<uint8_t>* memory = cart->board->saveRam();
        if (row.save.kind == emu::SaveKind::Ram) {
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(memory->size(), size);
        } else if (memory) {
            EXPECT_LT(memory->size(), size) << "the chip's own memory is no 8 KiB RAM";
        }
    }
}

}  // namespace

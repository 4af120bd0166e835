// The board registry: which mapper numbers we emulate, the sizes each board
// can carry, and the construction of a board from an image's configuration.
#include <algorithm>
#include <functional>

#include "emulator/Board.h"
#include "emulator/boards/AxromBoard.h"
#include "emulator/boards/Bandai74161Board.h"
#include "emulator/boards/BandaiFcgBoard.h"
#include "emulator/boards/CnromBoard.h"
#include "emulator/boards/ColorDreamsBoard.h"
#include "emulator/boards/GxromBoard.h"
#include "emulator/boards/IremG101Board.h"
#include "emulator/boards/IremH3001Board.h"
#include "emulator/boards/JalecoJ87Board.h"
#include "emulator/boards/JalecoJf11Jf14Board.h"
#include "emulator/boards/JalecoJf13Board.h"
#include "emulator/boards/JalecoSs88006Board.h"
#include "emulator/boards/Mmc1Board.h"
#include "emulator/boards/Mmc3Board.h"
#include "emulator/boards/Namco108Board.h"
#include "emulator/boards/NromBoard.h"
#include "emulator/boards/Sunsoft1Board.h"
#include "emulator/boards/Sunsoft4Board.h"
#include "emulator/boards/SunsoftFme7Board.h"
#include "emulator/boards/TaitoTc0190Board.h"
#include "emulator/boards/TaitoTc0690Board.h"
#include "emulator/boards/TaitoX1005Board.h"
#include "emulator/boards/Unrom512Board.h"
#include "emulator/boards/UxromBoard.h"
// Nintendo ASIC and Namco boards
#include "emulator/boards/BnromBoard.h"
#include "emulator/boards/Mmc2Board.h"
#include "emulator/boards/Mmc4Board.h"
#include "emulator/boards/Mmc5Board.h"
#include "emulator/boards/Namco118Board.h"
#include "emulator/boards/Namco163Board.h"
#include "emulator/boards/Namco175Board.h"
#include "emulator/boards/Nina001Board.h"
#include "emulator/boards/ProtectedCnromBoard.h"
#include "emulator/boards/TqromBoard.h"
#include "emulator/boards/TxsromBoard.h"
#include "emulator/boards/Vrc1Board.h"
#include "emulator/boards/Vrc2Vrc4Board.h"
#include "emulator/boards/Vrc6Board.h"

namespace emu {

namespace {

constexpr uint32_t KiB = 1024;

struct BoardRow {
    int mapper;
    const char* name;
    uint32_t prgUnit, prgMin, prgMax;  // bytes
    uint32_t chrRomMax;                // bytes, in 8 KiB steps; 0: no CHR ROM
    uint32_t chrRamMax;                // bytes; 0: no CHR RAM
    uint32_t saveRamMax;               // bytes
    std::function<std::unique_ptr<Board>(const BoardConfig&)> create;
};

template <typename T>
std::unique_ptr<Board> make(const BoardConfig& config) {
    return std::make_unique<T>(config);
}

// Mapper 34 is two boards: NINA-001 (submapper 1, CHR ROM) and BNROM
// (submapper 2, CHR RAM); without a submapper the CHR tells them apart.
bool isNina001(const BoardConfig& config) {
    return config.submapper == 1 || (config.submapper != 2 && !config.chr.empty());
}

std::unique_ptr<Board> makeMapper34(const BoardConfig& config) {
    if (isNina001(config))
        return std::make_unique<Nina001Board>(config);
    return std::make_unique<BnromBoard>(config);
}

const std::vector<BoardRow>& boardRows() {
    static const std::vector<BoardRow> rows = {
        {0, "NROM", 16 * KiB, 16 * KiB, 32 * KiB, 8 * KiB, 8 * KiB, 8 * KiB, make<NromBoard>},
        {1, "SxROM (MMC1)", 16 * KiB, 32 * KiB, 512 * KiB, 128 * KiB, 8 * KiB, 32 * KiB,
         make<Mmc1Board>},
        {2, "UxROM", 16 * KiB, 32 * KiB, 4096 * KiB, 8 * KiB, 8 * KiB, 8 * KiB, make<UxromBoard>},
        {3, "CNROM", 16 * KiB, 16 * KiB, 32 * KiB, 128 * KiB, 0, 8 * KiB, make<CnromBoard>},
        {4, "TxROM (MMC3)", 8 * KiB, 32 * KiB, 512 * KiB, 256 * KiB, 8 * KiB, 8 * KiB,
         make<Mmc3Board>},
        {7, "AxROM", 32 * KiB, 32 * KiB, 512 * KiB, 8 * KiB, 8 * KiB, 8 * KiB, make<AxromBoard>},
        {11, "Color Dreams", 32 * KiB, 32 * KiB, 128 * KiB, 128 * KiB, 0, 8 * KiB,
         make<ColorDreamsBoard>},
        {30, "UNROM 512", 16 * KiB, 32 * KiB, 512 * KiB, 0, 32 * KiB, 0, make<Unrom512Board>},
        {66, "GxROM", 32 * KiB, 32 * KiB, 512 * KiB, 128 * KiB, 0, 8 * KiB, make<GxromBoard>},
        {206, "DxROM (Namco 108)", 8 * KiB, 32 * KiB, 128 * KiB, 64 * KiB, 0, 8 * KiB,
         make<Namco108Board>},
        // Nintendo ASIC and Namco boards
        {5, "ExROM (MMC5)", 16 * KiB, 32 * KiB, 1024 * KiB, 1024 * KiB, 0, 32 * KiB,
         make<Mmc5Board>},
        {9, "PxROM (MMC2)", 16 * KiB, 32 * KiB, 128 * KiB, 128 * KiB, 0, 0, make<Mmc2Board>},
        {10, "FxROM (MMC4)", 16 * KiB, 32 * KiB, 256 * KiB, 128 * KiB, 0, 8 * KiB, make<Mmc4Board>},
        {19, "Namco 129/163", 16 * KiB, 32 * KiB, 512 * KiB, 256 * KiB, 0, 8 * KiB,
         make<Namco163Board>},
        {34, "BNROM / NINA-001", 32 * KiB, 32 * KiB, 2048 * KiB, 64 * KiB, 8 * KiB, 8 * KiB,
         makeMapper34},
        {88, "Namco 118 (CHR A16 from PPU A12)", 16 * KiB, 32 * KiB, 128 * KiB, 128 * KiB, 0, 0,
         make<Namco118Board>},
        {118, "TxSROM (MMC3)", 16 * KiB, 32 * KiB, 512 * KiB, 128 * KiB, 0, 8 * KiB,
         make<TxsromBoard>},
        {119, "TQROM (MMC3)", 16 * KiB, 32 * KiB, 128 * KiB, 64 * KiB, 0, 0, make<TqromBoard>},
        {185, "CNROM with copy-protection diodes", 16 * KiB, 16 * KiB, 32 * KiB, 8 * KiB, 0, 0,
         make<ProtectedCnromBoard>},
        {210, "Namco 175/340", 16 * KiB, 32 * KiB, 512 * KiB, 256 * KiB, 0, 8 * KiB,
         make<Namco175Board>},
        // Konami, Irem and Jaleco boards
        {18, "Jaleco SS 88006", 16 * KiB, 32 * KiB, 512 * KiB, 256 * KiB, 0, 8 * KiB,
         make<JalecoSs88006Board>},
        {21, "VRC4", 16 * KiB, 32 * KiB, 256 * KiB, 512 * KiB, 0, 8 * KiB, make<Vrc2Vrc4Board>},
        {22, "VRC2a", 16 * KiB, 32 * KiB, 256 * KiB, 128 * KiB, 0, 0, make<Vrc2Vrc4Board>},
        {23, "VRC2/VRC4", 16 * KiB, 32 * KiB, 256 * KiB, 512 * KiB, 0, 8 * KiB,
         make<Vrc2Vrc4Board>},
        {24, "VRC6a", 16 * KiB, 32 * KiB, 256 * KiB, 256 * KiB, 0, 8 * KiB, make<Vrc6Board>},
        {25, "VRC2/VRC4", 16 * KiB, 32 * KiB, 256 * KiB, 512 * KiB, 0, 8 * KiB,
         make<Vrc2Vrc4Board>},
        {26, "VRC6b", 16 * KiB, 32 * KiB, 256 * KiB, 256 * KiB, 0, 8 * KiB, make<Vrc6Board>},
        {32, "Irem G-101", 16 * KiB, 32 * KiB, 256 * KiB, 256 * KiB, 0, 0, make<IremG101Board>},
        {65, "Irem H3001", 16 * KiB, 32 * KiB, 512 * KiB, 256 * KiB, 0, 0, make<IremH3001Board>},
        {75, "VRC1", 16 * KiB, 32 * KiB, 128 * KiB, 128 * KiB, 0, 0, make<Vrc1Board>},
        {86, "Jaleco JF-13", 32 * KiB, 32 * KiB, 128 * KiB, 64 * KiB, 0, 0, make<JalecoJf13Board>},
        {87, "Jaleco J87", 16 * KiB, 16 * KiB, 32 * KiB, 32 * KiB, 0, 0, make<JalecoJ87Board>},
        {140, "Jaleco JF-11/JF-14", 32 * KiB, 32 * KiB, 128 * KiB, 128 * KiB, 0, 0,
         make<JalecoJf11Jf14Board>},
        // Bandai, Sunsoft and Taito boards. The Bandai FCG boards keep their
        // saves in a serial EEPROM, and the X1-005 in 128 bytes inside the
        // chip, whatever save size a header states.
        {16, "Bandai FCG", 16 * KiB, 16 * KiB, 256 * KiB, 256 * KiB, 0, 8 * KiB,
         make<BandaiFcgBoard>},
        {159, "Bandai LZ93D50 with 24C01", 16 * KiB, 16 * KiB, 256 * KiB, 256 * KiB, 0, 8 * KiB,
         make<BandaiFcgBoard>},
        {70, "Bandai 74161", 16 * KiB, 16 * KiB, 256 * KiB, 128 * KiB, 0, 0,
         make<Bandai74161Board>},
        {152, "Bandai 74161 with mirroring", 16 * KiB, 16 * KiB, 128 * KiB, 128 * KiB, 0, 0,
         make<Bandai74161Board>},
        {68, "Sunsoft-4", 16 * KiB, 16 * KiB, 256 * KiB, 256 * KiB, 0, 8 * KiB,
         make<Sunsoft4Board>},
        {69, "Sunsoft FME-7", 8 * KiB, 16 * KiB, 512 * KiB, 256 * KiB, 8 * KiB, 32 * KiB,
         make<SunsoftFme7Board>},
        {184, "Sunsoft-1", 16 * KiB, 16 * KiB, 32 * KiB, 32 * KiB, 0, 0, make<Sunsoft1Board>},
        {33, "Taito TC0190", 8 * KiB, 16 * KiB, 512 * KiB, 256 * KiB, 0, 0, make<TaitoTc0190Board>},
        {48, "Taito TC0690", 8 * KiB, 16 * KiB, 512 * KiB, 256 * KiB, 0, 0, make<TaitoTc0690Board>},
        {80, "Taito X1-005", 8 * KiB, 16 * KiB, 256 * KiB, 256 * KiB, 0, 8 * KiB,
         make<TaitoX1005Board>},
    };
    return rows;
}

std::string sizeText(uint32_t bytes) {
    if (bytes % KiB == 0)
        return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool isPowerOfTwo(uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

bool fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

bool checkSizes(const BoardRow& row, const BoardConfig& config, std::string* error) {
    const std::string board =
        std::string(row.name) + " (mapper " + std::to_string(row.mapper) + ")";
    const uint32_t prg = static_cast<uint32_t>(config.prg.size());
    if (config.prg.size() > row.prgMax || prg < row.prgMin || prg % row.prgUnit != 0)
        return fail(error, board + ": PRG of " + sizeText(prg) + " is not supported (" +
                               sizeText(row.prgMin) + " to " + sizeText(row.prgMax) + " in " +
                               sizeText(row.prgUnit) + " steps)");
    const uint32_t chr = static_cast<uint32_t>(config.chr.size());
    if (!config.chr.empty()) {
        if (row.chrRomMax == 0)
            return fail(error, board + " has CHR RAM, but the image holds " + sizeText(chr) +
                                   " of CHR ROM");
        if (config.chr.size() > row.chrRomMax || chr % (8 * KiB) != 0)
            return fail(error, board + ": CHR of " + sizeText(chr) +
                                   " is not supported (8 KiB to " + sizeText(row.chrRomMax) +
                                   " in 8 KiB steps)");
    } else {
        if (row.chrRamMax == 0)
            return fail(error, board + " needs CHR ROM, but the image has none");
        if (config.chrRamSize > row.chrRamMax ||
            (config.chrRamSize && config.chrRamSize < 8 * KiB) ||
            (config.chrRamSize && !isPowerOfTwo(config.chrRamSize)))
            return fail(error, board + ": CHR RAM of " + sizeText(config.chrRamSize) +
                                   " is not supported (8 KiB to " + sizeText(row.chrRamMax) + ")");
    }
    if (config.saveRamSize > row.saveRamMax) {
        if (row.saveRamMax == 0)
            return fail(error, board + " has no save RAM" +
                                   (row.mapper == 30 ? " (it saves to its flash)" : ""));
        return fail(error, board + ": save RAM of " + sizeText(config.saveRamSize) +
                               " is not supported (at most " + sizeText(row.saveRamMax) + ")");
    }
    if (config.saveRamSize > 8 * KiB && config.saveRamSize != 16 * KiB &&
        config.saveRamSize != 32 * KiB)
        return fail(error, board + ": save RAM of " + sizeText(config.saveRamSize) +
                               " cannot be banked (8, 16 or 32 KiB)");
    return true;
}

// What the sizes alone cannot say.
bool checkBoard(const BoardRow& row, const BoardConfig& config, std::string* error) {
    const std::string board =
        std::string(row.name) + " (mapper " + std::to_string(row.mapper) + ")";
    const bool chrFlash = config.chrFlash && !config.chr.empty();
    const bool flash = config.prgFlash || chrFlash || row.mapper == 30;
    if ((config.prgFlash || chrFlash) && row.mapper != 0 && row.mapper != 30)
        return fail(error, board +
                               ": flash chips are emulated on the NROM flash cart (mapper 0) "
                               "and on UNROM 512 (mapper 30) only");
    if (flash && config.clock == nullptr)
        return fail(error, board + ": a flash board needs the dumper's clock");
    if (row.mapper == 30 && !isPowerOfTwo(static_cast<uint32_t>(config.prg.size())))
        return fail(error, board + ": the PRG flash must be 32, 64, 128, 256 or 512 KiB");
    if (row.mapper == 1) {
        // The extra PRG and RAM lines come from the CHR registers' high bits,
        // which a board can only spare when its CHR is a single 8 KiB chip.
        const bool bigChr = config.chr.size() > 8 * KiB;
        if (bigChr && config.prg.size() > 256 * KiB)
            return fail(error, board + ": 512 KiB PRG leaves room for 8 KiB CHR only");
        if (bigChr && config.saveRamSize > 8 * KiB)
            return fail(error, board + ": more than 8 KiB save RAM leaves room for 8 KiB CHR only");
        if (config.submapper == 5 && config.prg.size() != 32 * KiB)
            return fail(error, board + ": submapper 5 (SEROM/SHROM) has 32 KiB PRG");
    }
    // Nintendo ASIC and Namco boards
    if (row.mapper == 34 && isNina001(config)) {
        if (config.chr.empty())
            return fail(error, board + ": NINA-001 (submapper 1) has CHR ROM");
        if (config.prg.size() > 64 * KiB)
            return fail(error, board + ": NINA-001 has at most 64 KiB PRG");
    }
    if (row.mapper == 34 && !isNina001(config) && !config.chr.empty())
        return fail(error, board + ": BNROM (submapper 2) has CHR RAM");
    if (row.mapper == 185 && (config.submapper < 4 || config.submapper > 7))
        return fail(error, board +
                               ": the image must say which latch value enables the CHR "
                               "(NES 2.0 submapper 4-7)");
    if (row.mapper == 210 && config.submapper == 2 && config.saveRamSize != 0)
        return fail(error, board + ": the Namco 340 (submapper 2) has no save RAM");
    // Konami, Irem and Jaleco boards
    if (row.mapper == 21 || row.mapper == 22 || row.mapper == 23 || row.mapper == 25) {
        Vrc2Vrc4Board::Wiring wiring{};
        if (!Vrc2Vrc4Board::wiringFor(row.mapper, config.submapper, &wiring))
            return fail(error, board + ": submapper " + std::to_string(config.submapper) +
                                   " names no known wiring");
        // VRC2 has 8-bit CHR banks; VRC2a also loses their low bit.
        const uint32_t chrMax = wiring.vrc4 ? 512 * KiB : wiring.chrShift ? 128 * KiB : 256 * KiB;
        if (config.chr.size() > chrMax)
            return fail(error, board + ": " + wiring.name + " addresses at most " +
                                   sizeText(chrMax) + " of CHR");
    }
    if (row.mapper == 32 && config.submapper > 1)
        return fail(error, board + ": submapper " + std::to_string(config.submapper) +
                               " names no known board");
    return true;
}

}  // namespace

std::unique_ptr<Board> createBoard(const BoardConfig& config, std::string* error) {
    for (const BoardRow& row : boardRows()) {
        if (row.mapper != config.mapper)
            continue;
        if (!checkSizes(row, config, error) || !checkBoard(row, config, error))
            return nullptr;
        std::unique_ptr<Board> board = row.create(config);
        board->powerOn();
        return board;
    }
    std::string list;
    for (int mapper : supportedMappers())
        list += (list.empty() ? "" : ", ") + std::to_string(mapper);
    fail(error,
         "mapper " + std::to_string(config.mapper) + " is not supported (supported: " + list + ")");
    return nullptr;
}

std::vector<int> supportedMappers() {
    std::vector<int> mappers;
    for (const BoardRow& row : boardRows())
        mappers.push_back(row.mapper);
    std::sort(mappers.begin(), mappers.end());
    return mappers;
}

}  // namespace emu

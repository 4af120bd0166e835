// The rows of the board registry (see BoardRegistry.h), grouped as the boards
// came: the first ten, the Nintendo ASIC and Namco boards, the Konami, Irem
// and Jaleco boards, the Bandai, Sunsoft and Taito boards.
#include "emulator/BoardRegistry.h"

#include "emulator/boards/AxromBoard.h"
#include "emulator/boards/Bandai74161Board.h"
#include "emulator/boards/BandaiFcgBoard.h"
#include "emulator/boards/BnromBoard.h"
#include "emulator/boards/CnromBoard.h"
#include "emulator/boards/ColorDreamsBoard.h"
#include "emulator/boards/GxromBoard.h"
#include "emulator/boards/IremBoard.h"
#include "emulator/boards/JalecoLatchBoard.h"
#include "emulator/boards/JalecoSs88006Board.h"
#include "emulator/boards/Mmc1Board.h"
#include "emulator/boards/Mmc2Board.h"
#include "emulator/boards/Mmc3Board.h"
#include "emulator/boards/Mmc4Board.h"
#include "emulator/boards/Mmc5Board.h"
#include "emulator/boards/Namco108Board.h"
#include "emulator/boards/Namco118Board.h"
#include "emulator/boards/Namco163Board.h"
#include "emulator/boards/Namco175Board.h"
#include "emulator/boards/Nina001Board.h"
#include "emulator/boards/NromBoard.h"
#include "emulator/boards/ProtectedCnromBoard.h"
#include "emulator/boards/Sunsoft1Board.h"
#include "emulator/boards/Sunsoft4Board.h"
#include "emulator/boards/SunsoftFme7Board.h"
#include "emulator/boards/TaitoTc0190Board.h"
#include "emulator/boards/TaitoTc0690Board.h"
#include "emulator/boards/TaitoX1005Board.h"
#include "emulator/boards/TqromBoard.h"
#include "emulator/boards/TxsromBoard.h"
#include "emulator/boards/Unrom512Board.h"
#include "emulator/boards/UxromBoard.h"
#include "emulator/boards/Vrc1Board.h"
#include "emulator/boards/Vrc2Vrc4Board.h"
#include "emulator/boards/Vrc6Board.h"

namespace emu {

namespace {

constexpr uint32_t KiB = 1024;

template <typename T>
std::unique_ptr<Board> make(const BoardConfig& config) {
    return std::make_unique<T>(config);
}

// Mapper 34 is two boards; NINA-001 claims its images, BNROM the rest.
std::unique_ptr<Board> makeMapper34(const BoardConfig& config) {
    return Nina001Board::claims(config) ? make<Nina001Board>(config) : make<BnromBoard>(config);
}

bool checkMapper34(const BoardConfig& config, std::string* why) {
    return Nina001Board::claims(config) ? Nina001Board::check(config, why)
                                        : BnromBoard::check(config, why);
}

// Sizes in KiB, for rows that read like a data sheet.
constexpr BoardTraits::Prg prg(uint32_t unit, uint32_t least, uint32_t most) {
    return {unit * KiB, least * KiB, most * KiB};
}
constexpr BoardTraits::Chr chr(uint32_t romMost, uint32_t ramMost) {
    return {romMost * KiB, ramMost * KiB};
}
constexpr BoardTraits::Save ram(uint32_t most) {
    return {SaveKind::Ram, most * KiB};
}
constexpr BoardTraits::Save kNoSave{SaveKind::None, 0};

}  // namespace

// Rows: mapper, name, class, PRG (step, least, most), CHR (ROM, RAM at most),
// the save (kind, at most), then where they differ from the defaults: the
// window of the power-on tail, the submappers, the board's own check, flash.
const std::vector<BoardTraits>& boardRegistry() {
    // clang-format off
    static const std::vector<BoardTraits> rows = {
        {0, "NROM", make<NromBoard>, prg(16, 16, 32), chr(8, 8), ram(8), 0, {}, nullptr,
         FlashKind::OnRequest},
        // MMC1 powers up in PRG mode 3 with the outer bank (SUROM) at 0.
        {1, "SxROM (MMC1)", make<Mmc1Board>, prg(16, 32, 512), chr(128, 8), ram(32), 256 * KiB,
         {0, 5}, Mmc1Board::check},
        {2, "UxROM", make<UxromBoard>, prg(16, 32, 4096), chr(8, 8), ram(8), 0, {0, 1}},
        {3, "CNROM", make<CnromBoard>, prg(16, 16, 32), chr(128, 0), ram(8), 0, {0, 1}},
        {4, "TxROM (MMC3)", make<Mmc3Board>, prg(8, 32, 512), chr(256, 8), ram(8)},
        {7, "AxROM", make<AxromBoard>, prg(32, 32, 512), chr(8, 8), ram(8), 32 * KiB, {0, 1}},
        {11, "Color Dreams", make<ColorDreamsBoard>, prg(32, 32, 128), chr(128, 0), ram(8),
         32 * KiB, {0, 1}},
        {30, "UNROM 512", make<Unrom512Board>, prg(16, 32, 512), chr(0, 32),
         {SaveKind::Flash, 0}, 0, {}, Unrom512Board::check, FlashKind::Always, true},
        {66, "GxROM", make<GxromBoard>, prg(32, 32, 512), chr(128, 0), ram(8), 32 * KiB},
        {206, "DxROM (Namco 108)", make<Namco108Board>, prg(8, 32, 128), chr(64, 0), ram(8)},

        // Nintendo ASIC and Namco boards. The MMC5 powers up with $5117 = $FF.
        {5, "ExROM (MMC5)", make<Mmc5Board>, prg(16, 32, 1024), chr(1024, 0), ram(32)},
        {9, "PxROM (MMC2)", make<Mmc2Board>, prg(16, 32, 128), chr(128, 0), kNoSave},
        {10, "FxROM (MMC4)", make<Mmc4Board>, prg(16, 32, 256), chr(128, 0), ram(8)},
        {19, "Namco 129/163", make<Namco163Board>, prg(16, 32, 512), chr(256, 0), ram(8)},
        {34, "BNROM / NINA-001", makeMapper34, prg(32, 32, 2048), chr(64, 8), ram(8), 32 * KiB,
         {0, 1, 2}, checkMapper34},
        {88, "Namco 118 (CHR A16 from PPU A12)", make<Namco118Board>, prg(16, 32, 128),
         chr(128, 0), kNoSave},
        {118, "TxSROM (MMC3)", make<TxsromBoard>, prg(16, 32, 512), chr(128, 0), ram(8)},
        {119, "TQROM (MMC3)", make<TqromBoard>, prg(16, 32, 128), chr(64, 0), kNoSave},
        {185, "CNROM with copy-protection diodes", make<ProtectedCnromBoard>, prg(16, 16, 32),
         chr(8, 0), kNoSave, 0, {4, 5, 6, 7}, ProtectedCnromBoard::check},
        {210, "Namco 175/340", make<Namco175Board>, prg(16, 32, 512), chr(256, 0), ram(8), 0,
         {0, 1, 2}, Namco175Board::check},

        // Konami, Irem and Jaleco boards
        {18, "Jaleco SS 88006", make<JalecoSs88006Board>, prg(16, 32, 512), chr(256, 0), ram(8)},
        {21, "VRC4", make<Vrc2Vrc4Board>, prg(16, 32, 256), chr(512, 0), ram(8), 0, {0, 1, 2},
         Vrc2Vrc4Board::check},
        {22, "VRC2a", make<Vrc2Vrc4Board>, prg(16, 32, 256), chr(128, 0), kNoSave, 0, {},
         Vrc2Vrc4Board::check},
        {23, "VRC2/VRC4", make<Vrc2Vrc4Board>, prg(16, 32, 256), chr(512, 0), ram(8), 0,
         {0, 1, 2, 3}, Vrc2Vrc4Board::check},
        {24, "VRC6a", make<Vrc6Board>, prg(16, 32, 256), chr(256, 0), ram(8)},
        {25, "VRC2/VRC4", make<Vrc2Vrc4Board>, prg(16, 32, 256), chr(512, 0), ram(8), 0,
         {0, 1, 2, 3}, Vrc2Vrc4Board::check},
        {26, "VRC6b", make<Vrc6Board>, prg(16, 32, 256), chr(256, 0), ram(8)},
        {32, "Irem G-101", make<IremBoard>, prg(16, 32, 256), chr(256, 0), kNoSave, 0, {0, 1},
         IremBoard::check},
        {65, "Irem H3001", make<IremBoard>, prg(16, 32, 512), chr(256, 0), kNoSave},
        {75, "VRC1", make<Vrc1Board>, prg(16, 32, 128), chr(128, 0), kNoSave},
        {86, "Jaleco JF-13", make<JalecoLatchBoard>, prg(32, 32, 128), chr(64, 0), kNoSave,
         32 * KiB},
        {87, "Jaleco J87", make<JalecoLatchBoard>, prg(16, 16, 32), chr(32, 0), kNoSave},
        {140, "Jaleco JF-11/JF-14", make<JalecoLatchBoard>, prg(32, 32, 128), chr(128, 0),
         kNoSave, 32 * KiB},

        // Bandai, Sunsoft and Taito boards. The Bandai FCG boards keep their
        // saves in a serial EEPROM, and the X1-005 in 128 bytes inside the
        // chip, whatever save size a header states.
        {16, "Bandai FCG", make<BandaiFcgBoard>, prg(16, 16, 256), chr(256, 0),
         {SaveKind::Eeprom, 8 * KiB}, 0, {0, 4, 5}},
        {159, "Bandai LZ93D50 with 24C01", make<BandaiFcgBoard>, prg(16, 16, 256), chr(256, 0),
         {SaveKind::Eeprom, 8 * KiB}},
        {70, "Bandai 74161", make<Bandai74161Board>, prg(16, 16, 256), chr(128, 0), kNoSave},
        {152, "Bandai 74161 with one-screen mirroring", make<Bandai74161Board>, prg(16, 16, 128),
         chr(128, 0), kNoSave},
        {68, "Sunsoft-4", make<Sunsoft4Board>, prg(16, 16, 256), chr(256, 0), ram(8), 0, {0, 1}},
        {69, "Sunsoft FME-7", make<SunsoftFme7Board>, prg(8, 16, 512), chr(256, 8), ram(32)},
        {184, "Sunsoft-1", make<Sunsoft1Board>, prg(16, 16, 32), chr(32, 0), kNoSave},
        {33, "Taito TC0190", make<TaitoTc0190Board>, prg(8, 16, 512), chr(256, 0), kNoSave},
        {48, "Taito TC0690", make<TaitoTc0690Board>, prg(8, 16, 512), chr(256, 0), kNoSave},
        {80, "Taito X1-005", make<TaitoX1005Board>, prg(8, 16, 256), chr(256, 0),
         {SaveKind::ChipRam, 8 * KiB}},
    };
    // clang-format on
    return rows;
}

const BoardTraits* findBoard(int mapper) {
    for (const BoardTraits& row : boardRegistry()) {
        if (row.mapper == mapper)
            return &row;
    }
    return nullptr;
}

}  // namespace emu

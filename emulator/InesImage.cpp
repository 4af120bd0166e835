#include "emulator/InesImage.h"

#include "emulator/BoardRegistry.h"

namespace emu {

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kTrainerSize = 512;
constexpr uint64_t kLargestArea = uint64_t(1) << 32;  // BoardConfig sizes are 32-bit

bool fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

// NES 2.0 ROM area size from the LSB byte and the MSB nibble; false when the
// exponent form gives a size we cannot hold.
bool nes2AreaSize(uint8_t lsb, uint8_t msbNibble, uint64_t unit, uint64_t* size) {
    if (msbNibble != 0x0F) {
        *size = ((uint64_t(msbNibble) << 8) | lsb) * unit;
        return true;
    }
    const unsigned exponent = lsb >> 2;
    const uint64_t multiplier = (lsb & 3) * 2 + 1;
    if (exponent >= 32)
        return false;
    *size = (uint64_t(1) << exponent) * multiplier;
    return *size < kLargestArea;
}

// NES 2.0 RAM sizes are shift counts: 0 for none, else 64 << n bytes.
uint32_t shiftCountSize(uint8_t count) {
    return count == 0 ? 0 : 64u << count;
}

}  // namespace

bool parseInesImage(const std::vector<uint8_t>& file, BoardConfig* config, std::string* error) {
    if (file.size() < kHeaderSize)
        return fail(error, "The file is too short for an iNES header (" +
                               std::to_string(file.size()) + " bytes).");
    if (file[0] != 'N' || file[1] != 'E' || file[2] != 'S' || file[3] != 0x1A)
        return fail(error, "Not an iNES image: the file does not start with \"NES\" and 0x1A.");

    const uint8_t flags6 = file[6];
    const uint8_t flags7 = file[7];
    const bool nes2 = (flags7 & 0x0C) == 0x08;
    const bool bytes12To15Zero = file[12] == 0 && file[13] == 0 && file[14] == 0 && file[15] == 0;

    int mapper = flags6 >> 4;
    int submapper = 0;
    uint64_t prgSize = 0;
    uint64_t chrSize = 0;
    if (nes2) {
        mapper |= (flags7 & 0xF0) | ((file[8] & 0x0F) << 8);
        submapper = file[8] >> 4;
        if (!nes2AreaSize(file[4], file[9] & 0x0F, 16384, &prgSize) ||
            !nes2AreaSize(file[5], file[9] >> 4, 8192, &chrSize))
            return fail(error, "The image's header gives a ROM size that cannot be loaded.");
    } else {
        // Old tools wrote text into bytes 7-15; their byte 7 is not a mapper nibble.
        if ((flags7 & 0x0C) == 0 && bytes12To15Zero)
            mapper |= flags7 & 0xF0;
        prgSize = uint64_t(file[4]) * 16384;
        chrSize = uint64_t(file[5]) * 8192;
    }
    if (prgSize == 0)
        return fail(error, "The image's header gives no PRG.");

    const uint64_t trainer = (flags6 & 0x04) ? kTrainerSize : 0;
    const uint64_t needed = kHeaderSize + trainer + prgSize + chrSize;
    if (file.size() < needed)
        return fail(error,
                    "The image is shorter than its header says: " + std::to_string(file.size()) +
                        " bytes, the header needs " + std::to_string(needed) + ".");

    config->mapper = mapper;
    config->submapper = submapper;
    const auto prgStart = file.begin() + kHeaderSize + trainer;
    config->prg.assign(prgStart, prgStart + prgSize);
    config->chr.assign(prgStart + prgSize, prgStart + prgSize + chrSize);

    const bool fourScreenBit = (flags6 & 0x08) != 0;
    const bool verticalBit = (flags6 & 0x01) != 0;
    const BoardTraits* board = findBoard(mapper);
    if (board && board->oneScreenInHeader && fourScreenBit && !verticalBit)
        config->mirroring = Mirroring::SingleScreenA;  // switched by the board
    else if (fourScreenBit)
        config->mirroring = Mirroring::FourScreen;
    else
        config->mirroring = verticalBit ? Mirroring::Vertical : Mirroring::Horizontal;

    config->battery = (flags6 & 0x02) != 0;
    // Save RAM: the NES 2.0 NVRAM size; an iNES 1.0 battery bit means 8 KiB
    // (so 16 and 32 KiB MMC1 boards need an NES 2.0 header). On a board that
    // saves to its flash (UNROM 512) the battery bit means just that.
    if (nes2)
        config->saveRamSize = shiftCountSize(file[10] >> 4);
    else
        config->saveRamSize = config->battery ? 8192 : 0;
    if (board && board->save.kind == SaveKind::Flash)
        config->saveRamSize = 0;

    // CHR RAM: NES 2.0 states it (volatile plus battery-backed); iNES 1.0
    // leaves it to the board's default.
    config->chrRamSize = 0;
    if (chrSize == 0 && nes2)
        config->chrRamSize = shiftCountSize(file[11] & 0x0F) + shiftCountSize(file[11] >> 4);
    return true;
}

}  // namespace emu

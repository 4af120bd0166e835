// Building a board from an image's configuration: the registry's row for its
// mapper, the checks every board shares (sizes, flash, the clock), then the
// board's own.
#include <algorithm>

#include "emulator/Board.h"
#include "emulator/BoardRegistry.h"

namespace emu {

namespace {

constexpr uint32_t KiB = 1024;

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

std::string boardText(const BoardTraits& row) {
    return std::string(row.name) + " (mapper " + std::to_string(row.mapper) + ")";
}

bool checkSizes(const BoardTraits& row, const BoardConfig& config, std::string* error) {
    const std::string board = boardText(row);
    const uint32_t prg = static_cast<uint32_t>(config.prg.size());
    if (config.prg.size() > row.prg.max || prg < row.prg.min || prg % row.prg.unit != 0)
        return fail(error, board + ": PRG of " + sizeText(prg) + " is not supported (" +
                               sizeText(row.prg.min) + " to " + sizeText(row.prg.max) + " in " +
                               sizeText(row.prg.unit) + " steps)");
    const uint32_t chr = static_cast<uint32_t>(config.chr.size());
    if (!config.chr.empty()) {
        if (row.chr.romMax == 0)
            return fail(error, board + " has CHR RAM, but the image holds " + sizeText(chr) +
                                   " of CHR ROM");
        if (config.chr.size() > row.chr.romMax || chr % (8 * KiB) != 0)
            return fail(error, board + ": CHR of " + sizeText(chr) +
                                   " is not supported (8 KiB to " + sizeText(row.chr.romMax) +
                                   " in 8 KiB steps)");
    } else {
        if (row.chr.ramMax == 0)
            return fail(error, board + " needs CHR ROM, but the image has none");
        if (config.chrRamSize > row.chr.ramMax ||
            (config.chrRamSize && config.chrRamSize < 8 * KiB) ||
            (config.chrRamSize && !isPowerOfTwo(config.chrRamSize)))
            return fail(error, board + ": CHR RAM of " + sizeText(config.chrRamSize) +
                                   " is not supported (8 KiB to " + sizeText(row.chr.ramMax) + ")");
    }
    if (config.saveRamSize > row.save.max) {
        if (row.save.max == 0)
            return fail(error,
                        board + " has no save RAM" +
                            (row.save.kind == SaveKind::Flash ? " (it saves to its flash)" : ""));
        return fail(error, board + ": save RAM of " + sizeText(config.saveRamSize) +
                               " is not supported (at most " + sizeText(row.save.max) + ")");
    }
    if (config.saveRamSize > 8 * KiB && config.saveRamSize != 16 * KiB &&
        config.saveRamSize != 32 * KiB)
        return fail(error, board + ": save RAM of " + sizeText(config.saveRamSize) +
                               " cannot be banked (8, 16 or 32 KiB)");
    return true;
}

// "NROM (mapper 0) and UNROM 512 (mapper 30)": the boards with flash chips.
std::string flashBoards() {
    std::vector<std::string> boards;
    for (const BoardTraits& row : boardRegistry()) {
        if (row.flash != FlashKind::None)
            boards.push_back(boardText(row));
    }
    std::string text;
    for (size_t i = 0; i < boards.size(); ++i)
        text += (i == 0 ? "" : i + 1 == boards.size() ? " and " : ", ") + boards[i];
    return text;
}

// What the sizes alone cannot say.
bool checkBoard(const BoardTraits& row, const BoardConfig& config, std::string* error) {
    const std::string board = boardText(row);
    const bool askedForFlash = config.prgFlash || (config.chrFlash && !config.chr.empty());
    if (askedForFlash && row.flash == FlashKind::None)
        return fail(error, board + ": flash chips are emulated on " + flashBoards() + " only");
    if ((askedForFlash || row.flash == FlashKind::Always) && config.clock == nullptr)
        return fail(error, board + ": a flash board needs the dumper's clock");
    std::string why;
    if (row.check && !row.check(config, &why))
        return fail(error, board + ": " + why);
    return true;
}

}  // namespace

std::unique_ptr<Board> createBoard(const BoardConfig& config, std::string* error) {
    const BoardTraits* row = findBoard(config.mapper);
    if (row == nullptr) {
        std::string list;
        for (int mapper : supportedMappers())
            list += (list.empty() ? "" : ", ") + std::to_string(mapper);
        fail(error, "mapper " + std::to_string(config.mapper) +
                        " is not supported (supported: " + list + ")");
        return nullptr;
    }
    if (!checkSizes(*row, config, error) || !checkBoard(*row, config, error))
        return nullptr;
    std::unique_ptr<Board> board = row->create(config);
    board->powerOn();
    return board;
}

std::vector<int> supportedMappers() {
    std::vector<int> mappers;
    for (const BoardTraits& row : boardRegistry())
        mappers.push_back(row.mapper);
    std::sort(mappers.begin(), mappers.end());
    return mappers;
}

}  // namespace emu

// The board registry: one row per mapper number the emulated dumper carries,
// saying what the board is (its name and the submappers that name its
// variants), what it can hold, where it keeps its save, what it shows after
// power-on, and which class builds it. The factory builds and checks boards
// from it, the cartridge generator writes headers and places the tail CRC by
// it, `fcdumper-emu boards` lists it, and the tests walk it. Adding a board is
// its class in boards/, its script in mapper/ and its row in
// BoardRegistry.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/Board.h"

namespace emu {

// Where a board keeps what its battery preserves.
enum class SaveKind {
    None,     // nowhere: the header may give no save RAM
    Ram,      // battery RAM at $6000-$7FFF, banked beyond 8 KiB
    Eeprom,   // a serial EEPROM of the chip's own size, whatever the header says
    ChipRam,  // RAM inside the mapper chip, of its own size, whatever the header says
    Flash,    // the game saves to its own PRG flash; the header's battery bit says so
};

// Whether a board's PRG and CHR can be flash chips.
enum class FlashKind {
    None,       // mask ROM only
    OnRequest,  // flash when the configuration asks for it (prgFlash, chrFlash)
    Always,     // the PRG is always a flash chip
};

struct BoardTraits {
    struct Prg {
        uint32_t unit, min, max;  // bytes
    };
    struct Chr {
        uint32_t romMax;  // bytes, in 8 KiB steps; 0: no CHR ROM
        uint32_t ramMax;  // bytes; 0: no CHR RAM. Also what an image without a size gets
    };
    struct Save {
        SaveKind kind;
        uint32_t max;  // the largest save RAM a header may give, bytes
    };

    int mapper;
    const char* name;
    std::unique_ptr<Board> (*create)(const BoardConfig&);
    Prg prg;
    Chr chr;
    Save save;
    // After power-on CPU $E000-$FFFF shows the last 8 KiB of the first
    // tailWithin bytes of PRG (a bank latch that starts at 0, an outer bank
    // that starts at 0); 0: the last 8 KiB of the whole PRG.
    uint32_t tailWithin = 0;
    // The NES 2.0 submappers that name a variant the board tells apart, 0
    // among them when a header that names none is one; empty: the board has
    // no variants.
    std::vector<int> submappers = {};
    // What the sizes alone cannot say: false, with the reason in *why, for a
    // configuration the board cannot have. Null when the sizes say all.
    bool (*check)(const BoardConfig& config, std::string* why) = nullptr;
    FlashKind flash = FlashKind::None;
    // The header's four-screen bit without its vertical bit means one-screen
    // mirroring that the board switches (UNROM 512's convention).
    bool oneScreenInHeader = false;

    // The variants a test or a listing walks: the submappers, or 0 alone.
    std::vector<int> variants() const {
        return submappers.empty() ? std::vector<int>{0} : submappers;
    }
    // What the CHR of an image without CHR ROM is: RAM of chr.ramMax bytes.
    bool hasChrRam() const { return chr.ramMax != 0; }
};

// Every row, in no particular order; mapper numbers are unique.
const std::vector<BoardTraits>& boardRegistry();

// The row of a mapper number, or nullptr.
const BoardTraits* findBoard(int mapper);

}  // namespace emu

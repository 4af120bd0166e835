// UxROM (mapper 2): a latch at $8000-$FFFF selects the 16 KiB PRG bank seen
// at $8000-$BFFF; $C000-$FFFF is wired to the last bank. 8 KiB CHR RAM, so
// there is no CHR to dump.
//
// Bus conflicts: while the latch is written the ROM drives the byte at the
// written address too, and the latch gets the AND of both. A bank number is
// therefore written at an address of the fixed bank whose byte is that
// number (or has all its bits set). The script cannot see the cartridge
// through cpu_read, which only appends to the dump, so it looks at the fixed
// bank with cpu_peek, 2 KiB at a time from the top, before the first bank
// switch (commercial boards keep such a bank table in the fixed bank). Where
// no byte fits, the dump stops with an error rather than read a wrong bank.
//
// Dump: one latch write and one 16 KiB read per switchable bank, then the
// fixed bank read in place.

const BANK = 0x4000;
const WINDOW = 0x800;

// Peeked 2 KiB windows of the fixed bank, by address.
fixed_windows <- {};

// An address where `value` survives the bus conflict: a byte equal to it
// first, else one with every bit of it set. -1 when the window has none.
function conflict_free(bytes, start, value) {
    local fallback = -1;
    foreach (i, byte in bytes) {
        if (byte == value)
            return start + i;
        if (fallback < 0 && (byte & value) == value)
            fallback = start + i;
    }
    return fallback;
}

function latch_address(d, value) {
    for (local at = 0x10000 - WINDOW; at >= 0xC000; at -= WINDOW) {
        if (!(at in fixed_windows))
            fixed_windows[at] <- cpu_peek(d, at, WINDOW);
        local found = conflict_free(fixed_windows[at], at, value);
        if (found >= 0)
            return found;
    }
    throw "UxROM: no byte of the fixed bank lets bank " + value + " be selected past the bus conflict";
}

function cpu_dump(d, prg_size, crc) {
    if (prg_size < BANK || prg_size % BANK != 0 || prg_size > 256 * BANK)
        throw "UxROM PRG must be a multiple of 16 KiB up to 4 MiB, not " + prg_size;
    local banks = prg_size / BANK;
    for (local bank = 0; bank < banks - 1; bank++) {
        cpu_write(d, latch_address(d, bank), bank);
        cpu_read(d, 0x8000, BANK);
    }
    cpu_read(d, 0xC000, BANK);
}

function ppu_dump(d, chr_size, crc) {
    throw "UxROM boards have CHR RAM, not CHR ROM: set the CHR size to NONE";
}

// Probe (Info, for a cartridge no catalogue knows): the 16 KiB banks at
// $8000, selected past the bus conflict as for a dump, compared where a
// smaller chip would show them again (the latch ignores the bits it does
// not have), and the last of them with the bank fixed at $C000. The CHR must
// be RAM.
function chr_ram_or_throw(d) {
    if (!ppu_ram_test(d, 0))
        throw "the CHR does not take writes, so it is ROM: this is no UxROM board";
}

function probe(d, prg_max, chr_max) {
    chr_ram_or_throw(d);
    local largest = prg_max / BANK < 256 ? prg_max / BANK : 256;
    local banks = mirror_size(d, 2, largest, function(d, bank) {
        cpu_write(d, latch_address(d, bank), bank);
        return cpu_crc(d, 0x8000, BANK);
    }, function(d) {
        return cpu_crc(d, 0xC000, BANK);
    });
    return { prg = banks * BANK, chr = 0 };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    chr_ram_or_throw(d);
    return { prg = 256 * BANK, chr = 0 };
}

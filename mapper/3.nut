// CNROM (mapper 3): 16 or 32 KiB PRG, not banked (16 KiB boards mirror it at
// $C000); a latch at $8000-$FFFF selects the 8 KiB CHR bank (bits 1-0, bits
// 3-0 on oversize boards of up to 128 KiB).
//
// Bus conflicts: the latch gets the AND of the written value and the ROM byte
// at the written address, so a bank number is written where the PRG holds
// that number (or a byte with all its bits set). The script finds such a byte
// with cpu_peek, which reads the cartridge without adding to the dump, 2 KiB
// at a time from the top of the PRG; what it read is kept for the later
// banks. Where no byte fits, the dump stops with an error.
//
// Dump: the PRG in one read; one latch write and one 8 KiB read per CHR bank.

const CHR_BANK = 0x2000;
const WINDOW = 0x800;

prg_windows <- {};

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
    for (local at = 0x10000 - WINDOW; at >= 0x8000; at -= WINDOW) {
        if (!(at in prg_windows))
            prg_windows[at] <- cpu_peek(d, at, WINDOW);
        local found = conflict_free(prg_windows[at], at, value);
        if (found >= 0)
            return found;
    }
    throw "CNROM: no byte of the PRG lets CHR bank " + value + " be selected past the bus conflict";
}

function cpu_dump(d, prg_size, crc) {
    if (prg_size == 0x8000)
        cpu_read(d, 0x8000, prg_size);
    else if (prg_size == 0x4000)
        cpu_read(d, 0xC000, prg_size);
    else
        throw "CNROM boards hold 16 or 32 KiB of PRG, not " + prg_size + " bytes";
}

function ppu_dump(d, chr_size, crc) {
    if (chr_size < CHR_BANK || chr_size % CHR_BANK != 0 || chr_size > 16 * CHR_BANK)
        throw "CNROM CHR must be a multiple of 8 KiB up to 128 KiB, not " + chr_size;
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        cpu_write(d, latch_address(d, bank), bank);
        ppu_read(d, 0x0000, CHR_BANK);
    }
}

// Probe (Info, for a cartridge no catalogue knows): a 16 KiB PRG shows again
// at $C000; the CHR banks, selected past the bus conflict, repeat where the
// latch or the chip lacks a bit. The CHR must be ROM.
function probe(d, prg_max, chr_max) {
    if (ppu_ram_test(d, 0))
        throw "the CHR takes writes, so it is RAM: this is no CNROM board";
    local halves = mirror_size(d, 1, 2, function(d, half) {
        return cpu_crc(d, 0x8000 + half * 0x4000, 0x4000);
    });
    local banks = mirror_size(d, 1, 16, function(d, bank) {
        cpu_write(d, latch_address(d, bank), bank);
        return ppu_crc(d, 0x0000, CHR_BANK);
    });
    return { prg = halves * 0x4000, chr = banks * CHR_BANK };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x8000, chr = 16 * CHR_BANK };
}

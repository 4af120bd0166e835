// GxROM (mapper 66): a latch at $8000-$FFFF selects the 32 KiB PRG bank
// (bits 5-4, bits 7-4 on oversize boards of up to 512 KiB) and the 8 KiB CHR
// bank (bits 1-0, bits 3-0 up to 128 KiB).
//
// Bus conflicts: the latch gets the AND of the written value and the ROM byte
// at the written address, and every PRG byte at $8000-$FFFF switches with the
// latch. A value is therefore written where the bank mapped at that moment
// holds that value (or a byte with all its bits set). The script finds such a
// byte with cpu_peek, which reads the cartridge without adding to the dump,
// 2 KiB at a time from the top of the bank (where boards keep their reset
// code and, commonly, a bank table), and keeps what it read for later
// switches from the same bank. Where no byte fits, the dump stops with an
// error rather than read a wrong bank.
//
// Dump: per 32 KiB PRG bank a small peek, one latch write and one read; per
// 8 KiB CHR bank one latch write (keeping the PRG bank, whose bytes were
// peeked once) and one read.

const BOARD = "GxROM";

const PRG_BANK = 0x8000;
const CHR_BANK = 0x2000;
const WINDOW = 0x800;

// The PRG bank at $8000-$FFFF now, or null before the first latch write (the
// latch powers up undefined), and the 2 KiB windows peeked in each bank.
current_prg <- null;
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

// Searches the bank mapped now, from the top, for where `value` can be written.
function latch_address(d, value) {
    local bank = current_prg == null ? "power-on" : current_prg.tostring();
    for (local at = 0x10000 - WINDOW; at >= 0x8000; at -= WINDOW) {
        local key = bank + "/" + at;
        if (!(key in prg_windows))
            prg_windows[key] <- cpu_peek(d, at, WINDOW);
        local found = conflict_free(prg_windows[key], at, value);
        if (found >= 0)
            return found;
    }
    throw BOARD + ": no byte of the mapped PRG bank lets " + value + " reach the latch past the bus conflict";
}

function select(d, value) {
    cpu_write(d, latch_address(d, value), value);
    current_prg = prg_of(value);
}

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function prg_of(value) {
    return value >> 4;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, 16 * PRG_BANK);
    for (local bank = 0; bank < prg_size / PRG_BANK; bank++) {
        select(d, bank << 4);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    select(d, 0);  // the power-on bank, where Info reads the tail
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_BANK, 16 * CHR_BANK);
    local prg = current_prg == null ? 0 : current_prg;
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        select(d, (prg << 4) | bank);
        ppu_read(d, 0x0000, CHR_BANK);
    }
    select(d, 0);  // the power-on banks
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): the 32 KiB
// PRG banks and the 8 KiB CHR banks, selected past the bus conflict as for a
// dump, compared where a smaller chip (or a latch without that bit) would
// show them again. The CHR must be ROM. The power-on banks are selected
// again at the end, where Info reads the tail.
function probe(d, prg_max, chr_max) {
    if (ppu_ram_test(d, 0))
        throw "the CHR takes writes, so it is RAM: this is no GxROM board";
    local prg = mirror_size(d, 1, 16, function(d, bank) {
        select(d, bank << 4);
        return cpu_crc(d, 0x8000, PRG_BANK);
    });
    select(d, 0);
    local chr = mirror_size(d, 1, 16, function(d, bank) {
        select(d, bank);
        return ppu_crc(d, 0x0000, CHR_BANK);
    });
    select(d, 0);
    return { prg = prg * PRG_BANK, chr = chr * CHR_BANK };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 16 * PRG_BANK, chr = 16 * CHR_BANK };
}

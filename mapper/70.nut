// Bandai 74161 (mapper 70): up to 256 KiB PRG and 128 KiB CHR. A latch at
// $8000-$FFFF: bits 7-4 select the 16 KiB PRG bank at $8000, bits 3-0 the
// 8 KiB CHR bank; $C000-$FFFF is the last 16 KiB.
//
// Bus conflicts: the ROM drives the bus while the latch is written, and the
// latch gets the AND of both. A value is therefore written at an address of
// the fixed bank whose byte is that value (or has all its bits set), found
// with cpu_peek 2 KiB at a time from the top of the fixed bank (where boards
// keep their reset code and, commonly, a bank table) and kept for the next
// writes. Where no byte fits, the dump stops with an error rather than read a
// wrong bank.
//
// Dump: per switchable 16 KiB bank one latch write and one read, then the
// fixed bank in place; per 8 KiB of CHR one latch write and one read. The
// latch powers up undefined and $E000 is fixed, so the dump leaves what
// Info reads unchanged; it ends with the latch at 0 (which every byte lets
// through).

const BOARD = "Bandai 74161";
const PRG_BANK = 0x4000;
const CHR_BANK = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x20000;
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
    throw BOARD + ": no byte of the fixed bank lets " + value + " reach the latch past the bus conflict";
}

function latch(d, value) {
    cpu_write(d, latch_address(d, value), value);
}

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, MAX_PRG);
    local banks = prg_size / PRG_BANK;
    for (local bank = 0; bank < banks - 1; bank++) {
        latch(d, bank << 4);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xC000, PRG_BANK);
    latch(d, 0);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_BANK, MAX_CHR);
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        latch(d, bank);
        ppu_read(d, 0x0000, CHR_BANK);
    }
    latch(d, 0);
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set RAM SIZE to NONE";
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): the 16 KiB
// PRG banks and the 8 KiB CHR banks, selected past the bus conflict as for a
// dump, compared where a smaller chip would show them again, the last PRG
// bank also with the bank fixed at $C000. The latch ends at 0.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 1, 16, function(d, bank) {
        latch(d, bank << 4);
        return cpu_crc(d, 0x8000, PRG_BANK);
    }, function(d) {
        return cpu_crc(d, 0xC000, PRG_BANK);
    });
    if (ppu_ram_test(d, 0)) {
        latch(d, 0);
        return { prg = prg * PRG_BANK, chr = 0 };
    }
    local chr = mirror_size(d, 1, 16, function(d, bank) {
        latch(d, bank);
        return ppu_crc(d, 0x0000, CHR_BANK);
    });
    latch(d, 0);
    return { prg = prg * PRG_BANK, chr = chr * CHR_BANK };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

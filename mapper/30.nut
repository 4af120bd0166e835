// UNROM 512 (mapper 30), the self-flashable configuration: PRG is an
// SST39SF0x0-style flash of up to 512 KiB, CHR is 32 KiB of RAM (images carry
// no CHR). The latch `MCCP PPPP` is written at $C000-$FFFF: bits 4-0 select the
// 16 KiB bank seen at $8000-$BFFF; $C000-$FFFF holds the last 16 KiB. Writes
// to $8000-$BFFF reach the flash: flash address = bank << 14 | (cpu & $3FFF),
// so the chip's command addresses $5555/$2AAA are $9555 with bank 1 and
// $AAAA with bank 0.
//
// Dump: one latch write and one 16 KiB read per switchable bank, then the
// fixed bank read in place. The flash board has no bus conflicts (the
// flash's /OE follows R/W), but the same board with a mask ROM has them, so
// the latch is written where the fixed bank holds the bank number (found with
// cpu_peek, which reads without adding to the dump; an erased chip reads
// $FF, which suits every value).
//
// Erase: after the size check, one chip erase, its six command cycles with
// their latch writes in two batches; the program then waits until the chip
// reads erased.
// Flash: the dumper sends the unlock cycles itself, told by flash_configure
// to write the latch ($C000) with 1 before the $9555 cycles and 0 before the
// $AAAA cycle, and to put back the bank this script selected before each
// 16 KiB window.

const BANK = 0x4000;
const WINDOW = 0x800;
const MAX_PRG = 0x80000;

fixed_windows <- {};

function check_prg(prg_size) {
    if (prg_size < BANK || prg_size % BANK != 0 || prg_size > MAX_PRG)
        throw "UNROM 512 PRG must be a multiple of 16 KiB up to 512 KiB, not " + prg_size;
}

// An address where `value` survives a bus conflict: a byte equal to it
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
    throw "UNROM 512: no byte of the fixed bank lets bank " + value + " be selected past the bus conflict";
}

function cpu_dump(d, prg_size, crc) {
    check_prg(prg_size);
    local banks = prg_size / BANK;
    for (local bank = 0; bank < banks - 1; bank++) {
        cpu_write(d, latch_address(d, bank), bank);
        cpu_read(d, 0x8000, BANK);
    }
    cpu_read(d, 0xC000, BANK);
}

function ppu_dump(d, chr_size, crc) {
    throw "UNROM 512 boards have CHR RAM, not CHR ROM: set the CHR size to NONE";
}

function cpu_erase(d, prg_size, crc) {
    check_prg(prg_size);
    cpu_write(d, 0xC000, 1, 0x9555, 0xAA, 0xC000, 0, 0xAAAA, 0x55, 0xC000, 1, 0x9555, 0x80);
    cpu_write(d, 0xC000, 1, 0x9555, 0xAA, 0xC000, 0, 0xAAAA, 0x55, 0xC000, 1, 0x9555, 0x10);
}

function cpu_flash(d, prg_size, unused) {
    check_prg(prg_size);
    flash_configure(d, 0x9555, 0xAAAA, 0xC000, 0x0001);
    for (local bank = 0; bank < prg_size / BANK; bank++) {
        cpu_write(d, 0xC000, bank);
        prg_flash(d, 0x8000, BANK);
    }
}

// Images for this board carry no CHR: one that holds some is refused before
// anything is erased.
function flash_check(d, prg_size, chr_size) {
    check_prg(prg_size);
    if (chr_size != 0)
        throw "UNROM 512 boards have CHR RAM: an image for them holds no CHR";
}

function ppu_erase(d, chr_size, unused) {
    throw "UNROM 512 boards have CHR RAM: an image for them holds no CHR";
}

function ppu_flash(d, chr_size, unused) {
    throw "UNROM 512 boards have CHR RAM: an image for them holds no CHR";
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): the 16 KiB
// banks at $8000, selected through the latch at $C000-$FFFF as for a dump,
// compared where a smaller chip would show them again, the last also with
// the bank fixed at $C000. The CHR must be RAM.
function probe(d, prg_max, chr_max) {
    if (!ppu_ram_test(d, 0))
        throw "the CHR does not take writes, so it is ROM: this is no UNROM 512 board";
    local banks = mirror_size(d, 2, MAX_PRG / BANK, function(d, bank) {
        cpu_write(d, latch_address(d, bank), bank);
        return cpu_crc(d, 0x8000, BANK);
    }, function(d) {
        return cpu_crc(d, 0xC000, BANK);
    });
    return { prg = banks * BANK, chr = 0 };
}

// The most the board holds, for a dump that finds its sizes (--prg auto). Its
// CHR is RAM.
function dump_limits(d, prg_max, chr_max) {
    if (!ppu_ram_test(d, 0))
        throw "the CHR does not take writes, so it is ROM: this is no UNROM 512 board";
    return { prg = MAX_PRG, chr = 0 };
}

// Namco 118 with CHR A16 wired to PPU A12 (mapper 88): up to 128 KiB PRG and
// 128 KiB CHR, no save RAM. The Namco 108's registers ($8000 selects R0-R7,
// $8001 writes it; no bus conflicts): R6 and R7 map 8 KiB PRG banks at $8000
// and $A000, $C000-$FFFF holds the last 16 KiB. R0/R1 map 2 KiB at
// $0000/$0800 from the first 64 KiB of CHR, R2-R5 1 KiB at $1000-$1C00 from
// the second 64 KiB, so the two halves of the pattern tables never show
// neighbouring CHR.
//
// Dump: 16 KiB of PRG per read (the last 16 KiB read where it is fixed);
// the first 64 KiB of CHR 4 KiB at a time through $0000, the rest 4 KiB at a
// time through $1000.

const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x1000;
const CHR_HALF = 0x10000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "Namco 118 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, 0x20000);
    local windows = prg_size / PRG_WINDOW;
    for (local i = 0; i < windows - 1; i++) {
        cpu_write(d, 0x8000, 6, 0x8001, 2 * i, 0x8000, 7, 0x8001, 2 * i + 1);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, 0x2000, 2 * CHR_HALF);
    local low = chr_size < CHR_HALF ? chr_size : CHR_HALF;
    for (local at = 0; at < low; at += CHR_WINDOW) {
        local bank = at / 0x400;
        cpu_write(d, 0x8000, 0, 0x8001, bank, 0x8000, 1, 0x8001, bank + 2);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
    for (local at = CHR_HALF; at < chr_size; at += CHR_WINDOW) {
        local bank = (at - CHR_HALF) / 0x400;
        cpu_write(d, 0x8000, 2, 0x8001, bank, 0x8000, 3, 0x8001, bank + 1,
                     0x8000, 4, 0x8001, bank + 2, 0x8000, 5, 0x8001, bank + 3);
        ppu_read(d, 0x1000, CHR_WINDOW);
    }
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through R6 at $8000 (the last also with the bank fixed at $E000);
// the CHR in 2 KiB windows, those of the lower 64 KiB through R0 at $0000 and
// those of the upper 64 KiB through R2/R3 at $1000, where PPU A12 drives CHR
// A16; a chip of 64 KiB or less shows the lower half again there.
function probe_chr_window(d, window) {
    if (window < 32) {
        cpu_write(d, 0x8000, 0, 0x8001, 2 * window);
        return ppu_crc(d, 0x0000, 0x800);
    }
    local bank = 2 * (window - 32);
    cpu_write(d, 0x8000, 2, 0x8001, bank, 0x8000, 3, 0x8001, bank + 1);
    return ppu_crc(d, 0x1000, 0x800);
}

function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 2, 16, function(d, bank) {
        cpu_write(d, 0x8000, 6, 0x8001, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    return { prg = prg, chr = mirror_size(d, 4, 64, probe_chr_window) * 0x800 };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x20000, chr = 0x20000 };
}

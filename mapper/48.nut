// Taito TC0690 (mapper 48): up to 512 KiB PRG and 256 KiB CHR. The TC0190's
// bank registers, decoded on A15-A13, A1 and A0: $8000 and $8001 select the
// 8 KiB PRG banks at $8000 and $A000 (bits 5-0); $8002 and $8003 the 2 KiB
// CHR banks at PPU $0000 and $0800 (numbered in 2 KiB units), $A000-$A003
// the 1 KiB banks at $1000-$1C00. $C000-$C003 drive the IRQ and $E000 the
// mirroring, which a dump leaves alone. $C000-$FFFF holds the last 16 KiB.
// No PRG RAM, no bus conflicts.
//
// Dump: 16 KiB of PRG per read (the last 16 KiB is read where it is fixed),
// 8 KiB of CHR per read (six registers in one batch). $E000 is fixed, so
// what Info reads does not change.

const BOARD = "Taito TC0690";
const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x80000;
const MAX_CHR = 0x40000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, MAX_PRG);
    local windows = prg_size / PRG_WINDOW;
    for (local i = 0; i < windows - 1; i++) {
        cpu_write(d, 0x8000, 2 * i, 0x8001, 2 * i + 1);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8002, (bank / 2) & 0xFF, 0x8003, (bank / 2 + 1) & 0xFF,
                     0xA000, (bank + 4) & 0xFF, 0xA001, (bank + 5) & 0xFF,
                     0xA002, (bank + 6) & 0xFF, 0xA003, (bank + 7) & 0xFF);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set RAM SIZE to NONE";
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through $8000, the last also with the bank fixed at $E000; 1 KiB CHR
// banks through $A000 (seen at $1000). Compared where a smaller chip would
// show them again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 2, 64, function(d, bank) {
        cpu_write(d, 0x8000, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    local chr = mirror_size(d, 8, 256, function(d, bank) {
        cpu_write(d, 0xA000, bank);
        return ppu_crc(d, 0x1000, 0x400);
    }) * 0x400;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

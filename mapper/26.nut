// VRC6b (mapper 26, Konami VRC6): the chip's register-select inputs A0/A1
// come from CPU A1/A0, so r1 is at $x002 and r2 at $x001.
//
// Registers (chip r0-r3 of a page): $8000 the 16 KiB PRG bank at $8000
// (4 bits); $C000 the 8 KiB PRG bank at $C000 (5 bits); $E000-$FFFF the last
// 8 KiB bank. $B003: PPU banking style, bit 7 enables the save RAM; mode 0
// (bits 1-0 clear) gives eight 1 KiB CHR banks, $D000 r0-r3 banks 0-3 and
// $E000 r0-r3 banks 4-7 (8 bits, up to 256 KiB). 8 KiB battery RAM at
// $6000-$7FFF on some boards. No bus conflicts.
//
// Dump: 16 KiB of PRG per read; 8 KiB of CHR per read (mode 0, eight banks in
// one batch). $E000 always shows the last bank, so the bank Info reads is the
// same after every entry function.

const BOARD = "VRC6b";
const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x40000;
const MAX_RAM = 0x2000;

// Chip registers r0-r3 of a page on this board.
REG <- [0x0, 0x2, 0x1, 0x3];

// $B003: banking mode 0; bit 5 set as the games set it; bit 7 the save RAM.
const STYLE = 0x20;
const RAM_ENABLE = 0x80;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, MAX_PRG);
    for (local bank = 0; bank < prg_size / PRG_WINDOW; bank++) {
        cpu_write(d, 0x8000, bank);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    cpu_write(d, 0xB000 | REG[3], STYLE);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0xD000 | REG[0], bank & 0xFF, 0xD000 | REG[1], (bank + 1) & 0xFF,
                     0xD000 | REG[2], (bank + 2) & 0xFF, 0xD000 | REG[3], (bank + 3) & 0xFF,
                     0xE000 | REG[0], (bank + 4) & 0xFF, 0xE000 | REG[1], (bank + 5) & 0xFF,
                     0xE000 | REG[2], (bank + 6) & 0xFF, 0xE000 | REG[3], (bank + 7) & 0xFF);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write, and
// disables it again afterwards.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw BOARD + " boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    cpu_write(d, 0xB000 | REG[3], STYLE | RAM_ENABLE);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0xB000 | REG[3], STYLE);
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through $C000 (seen there), the last also with the bank fixed at
// $E000; 1 KiB CHR banks through $D000 in banking style 0 (the save RAM left
// disabled). Compared where a smaller chip would show them again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 4, 32, function(d, bank) {
        cpu_write(d, 0xC000 | REG[0], bank);
        return cpu_crc(d, 0xC000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    cpu_write(d, 0xB000 | REG[3], STYLE);
    local chr = mirror_size(d, 8, 256, function(d, bank) {
        cpu_write(d, 0xD000 | REG[0], bank);
        return ppu_crc(d, 0x0000, 0x400);
    }) * 0x400;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

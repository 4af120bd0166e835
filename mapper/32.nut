// Irem G-101 (mapper 32): $8000 selects the 8 KiB PRG bank at $8000 (5 bits,
// up to 256 KiB), $A000 the one at $A000; $C000-$DFFF holds the second-last
// and $E000-$FFFF the last bank while $9000 bit 1 (PRG mode) is clear. $9000
// bit 0 is the mirroring. $B000-$B007 select the eight 1 KiB CHR banks
// (8 bits, up to 256 KiB). Major League's board (submapper 1) has nothing at
// $9000 and stays in PRG mode 0, so the same writes dump it. No save RAM, no
// bus conflicts.
//
// Dump: 16 KiB of PRG per read (both registers in one batch; the last 16 KiB
// read where it is fixed), 8 KiB of CHR per read (eight registers in one
// batch). $E000 always shows the last bank, so the bank Info reads is the
// same after every entry function.

const BOARD = "Irem G-101";
const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x40000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, MAX_PRG);
    cpu_write(d, 0x9000, 0);
    local banks = prg_size / 0x2000;
    for (local bank = 0; bank < banks - 2; bank += 2) {
        cpu_write(d, 0x8000, bank, 0xA000, bank + 1);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0xB000, bank & 0xFF, 0xB001, (bank + 1) & 0xFF, 0xB002, (bank + 2) & 0xFF,
                     0xB003, (bank + 3) & 0xFF, 0xB004, (bank + 4) & 0xFF, 0xB005, (bank + 5) & 0xFF,
                     0xB006, (bank + 6) & 0xFF, 0xB007, (bank + 7) & 0xFF);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no battery-backed save RAM: set the RAM size to NONE";
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through $8000 (PRG mode 0), the last also with the bank fixed at
// $E000; 1 KiB CHR banks through $B000. Compared where a smaller chip would
// show them again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 4, 32, function(d, bank) {
        cpu_write(d, 0x9000, 0, 0x8000, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    local chr = mirror_size(d, 8, 256, function(d, bank) {
        cpu_write(d, 0xB000, bank);
        return ppu_crc(d, 0x0000, 0x400);
    }) * 0x400;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

// VRC1 (mapper 75, Konami): registers decoded on A15-A12 only.
// $8000, $A000 and $C000 select the 8 KiB PRG banks there (4 bits, up to
// 128 KiB); $E000-$FFFF is the last bank. $E000 and $F000 hold the low 4 bits
// of the 4 KiB CHR banks at PPU $0000 and $1000, $9000 bits 1 and 2 their high
// bits (up to 128 KiB); $9000 bit 0 is the mirroring. No save RAM, no bus
// conflicts.
//
// Dump: 24 KiB of PRG per read ($8000-$DFFF, three registers in one batch; the
// last bank read where it is fixed), 8 KiB of CHR per read (three writes).
// $E000 always shows the last bank, so the bank Info reads is the same after
// every entry function.

const BOARD = "VRC1";
const PRG_BANK = 0x2000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x20000;
const MAX_CHR = 0x20000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 0x4000, MAX_PRG);
    local switchable = prg_size / PRG_BANK - 1;
    for (local bank = 0; bank < switchable; bank += 3) {
        local count = switchable - bank < 3 ? switchable - bank : 3;
        cpu_write(d, 0x8000, bank, 0xA000, bank + 1, 0xC000, bank + 2);
        cpu_read(d, 0x8000, count * PRG_BANK);
    }
    cpu_read(d, 0xE000, PRG_BANK);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x1000; bank += 2) {
        local high = (((bank >> 4) & 1) << 1) | ((((bank + 1) >> 4) & 1) << 2);
        cpu_write(d, 0x9000, high, 0xE000, bank & 0x0F, 0xF000, (bank + 1) & 0x0F);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set the RAM size to NONE";
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through $8000, the last also with the bank fixed at $E000; 4 KiB CHR
// banks through $E000 with their high bit in $9000 bit 1. Compared where a
// smaller chip would show them again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 4, 16, function(d, bank) {
        cpu_write(d, 0x8000, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    local chr = mirror_size(d, 2, 32, function(d, bank) {
        cpu_write(d, 0x9000, ((bank >> 4) & 1) << 1, 0xE000, bank & 0x0F);
        return ppu_crc(d, 0x0000, 0x1000);
    }) * 0x1000;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

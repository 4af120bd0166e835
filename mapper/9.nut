// PxROM (mapper 9, MMC2): 128 KiB PRG (smaller sizes are read the same
// way), up to 128 KiB CHR, no save RAM. No bus conflicts.
// - $A000 selects the 8 KiB PRG bank at $8000; $A000-$FFFF holds the last
//   three banks, so Info reads the same at $E000 whatever the script leaves.
// - $B000/$C000 select the 4 KiB CHR bank at $0000 for latch 0 = $FD/$FE,
//   $D000/$E000 the one at $1000 for latch 1. The latches flip when the PPU
//   reads tiles $FD and $FE, which a CHR dump does; the script gives both
//   registers of a latch the same bank, so the latch does not matter.
//
// Dump: 8 KiB of PRG per read through $8000 and the fixed 24 KiB in one
// read; 8 KiB of CHR per read after one batch of four registers.

const PRG_BANK = 0x2000;
const CHR_WINDOW = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "MMC2 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 4 * PRG_BANK, 0x20000);
    local switched = prg_size / PRG_BANK - 3;
    for (local bank = 0; bank < switched; bank++) {
        cpu_write(d, 0xA000, bank);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xA000, 3 * PRG_BANK);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, 0x20000);
    for (local bank = 0; bank < chr_size / 0x1000; bank += 2) {
        cpu_write(d, 0xB000, bank, 0xC000, bank, 0xD000, bank + 1, 0xE000, bank + 1);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): the PRG banks
// selected at $A000 (seen at $8000), the last also with the bank fixed at
// $E000; the 4 KiB CHR banks at $0000 with both of its latch registers
// ($B000, $C000) set alike, so that the latch does not matter. Compared
// where a smaller chip would show them again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 4, 16, function(d, bank) {
        cpu_write(d, 0xA000, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    local chr = mirror_size(d, 2, 32, function(d, bank) {
        cpu_write(d, 0xB000, bank, 0xC000, bank);
        return ppu_crc(d, 0x0000, 0x1000);
    }) * 0x1000;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x20000, chr = 0x20000 };
}

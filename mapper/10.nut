// FxROM (mapper 10, MMC4): up to 256 KiB PRG, 128 KiB CHR and 8 KiB save RAM
// at $6000-$7FFF, which always answers (the chip has no enable bit). No bus
// conflicts.
// - $A000 selects the 16 KiB PRG bank at $8000; $C000-$FFFF holds the last
//   16 KiB, so Info reads the same at $E000 whatever the script leaves.
// - $B000/$C000 select the 4 KiB CHR bank at $0000 for latch 0 = $FD/$FE,
//   $D000/$E000 the one at $1000 for latch 1. The latches flip when the PPU
//   reads tiles $FD and $FE, which a CHR dump does; the script gives both
//   registers of a latch the same bank, so the latch does not matter.
//
// Dump: 16 KiB of PRG per read (the last 16 KiB where it is fixed), 8 KiB of
// CHR per read after one batch of four registers.

const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_RAM = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "MMC4 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 2 * PRG_WINDOW, 0x40000);
    for (local bank = 0; bank < prg_size / PRG_WINDOW - 1; bank++) {
        cpu_write(d, 0xA000, bank);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, 0x20000);
    for (local bank = 0; bank < chr_size / 0x1000; bank += 2) {
        cpu_write(d, 0xB000, bank, 0xC000, bank, 0xD000, bank + 1, 0xE000, bank + 1);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw "MMC4 boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    ram_read_write(d, 0x6000, ram_size);
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): the PRG banks
// selected at $A000 (seen at $8000), the last also with the bank fixed at
// $C000; the 4 KiB CHR banks at $0000 with both of its latch registers
// ($B000, $C000) set alike, so that the latch does not matter. Compared
// where a smaller chip would show them again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 2, 16, function(d, bank) {
        cpu_write(d, 0xA000, bank);
        return cpu_crc(d, 0x8000, 0x4000);
    }, function(d) {
        return cpu_crc(d, 0xC000, 0x4000);
    }) * 0x4000;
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
    return { prg = 0x40000, chr = 0x20000 };
}

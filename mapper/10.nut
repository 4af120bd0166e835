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

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x40000, chr = 0x20000 };
}

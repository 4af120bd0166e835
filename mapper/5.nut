// ExROM (mapper 5, MMC5): up to 1 MiB PRG and CHR, and save RAM as one 8 or
// 32 KiB chip or two 8 KiB chips. Registers at $5100-$5130 (no bus
// conflicts):
// - $5100 PRG mode; in mode 0, $5117 bits 6-2 select the 32 KiB bank at
//   $8000-$FFFF. At power-on the chip is in mode 3 with $5117 = $FF, the last
//   8 KiB at $E000, which is what each entry function leaves behind.
// - $5101 CHR mode; in mode 0, $5127 selects the 8 KiB bank at $0000-$1FFF.
//   $5128-$512B serve the background of 8x16-sprite mode, which the chip
//   learns from writes to $2000: the script writes $2000 = 0 (8x8 sprites)
//   and sets $512B as well as $5127, the latter last, so either set reads the
//   same bank.
// - $5113 selects the 8 KiB RAM bank at $6000 (bit 2 the chip on boards with
//   two, bits 1-0 the bank in a 32 KiB chip); $5102 = 2 with $5103 = 1 allow
//   writes, and the script write-protects the RAM again when it is done.
//
// Dump: one register write and one 32 KiB read per PRG bank, one batch and
// one 8 KiB read per CHR bank.

const PRG_BANK = 0x8000;
const CHR_BANK = 0x2000;
const RAM_BANK = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "MMC5 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function power_on_banking(d) {
    cpu_write(d, 0x5100, 3, 0x5117, 0xFF);
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, 0x100000);
    cpu_write(d, 0x5100, 0);
    for (local bank = 0; bank < prg_size / PRG_BANK; bank++) {
        cpu_write(d, 0x5117, (bank << 2) & 0x7F);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    power_on_banking(d);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_BANK, 0x100000);
    cpu_write(d, 0x2000, 0, 0x2001, 0, 0x5101, 0, 0x5130, 0);
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        cpu_write(d, 0x512B, bank & 0xFF, 0x5127, bank & 0xFF);
        ppu_read(d, 0x0000, CHR_BANK);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write: 8 KiB
// from bank 0; 16 KiB from banks 0 and 4 (two chips); 32 KiB from banks 0-3.
function ram_dump(d, ram_size, unused) {
    local banks = null;
    if (ram_size >= 1 && ram_size <= RAM_BANK)
        banks = [0];
    else if (ram_size == 2 * RAM_BANK)
        banks = [0, 4];
    else if (ram_size == 4 * RAM_BANK)
        banks = [0, 1, 2, 3];
    else
        throw "MMC5 save RAM is 8, 16 or 32 KiB, not " + ram_size + " bytes";
    cpu_write(d, 0x5102, 2, 0x5103, 1);
    foreach (bank in banks) {
        cpu_write(d, 0x5113, bank);
        ram_read_write(d, 0x6000, ram_size < RAM_BANK ? ram_size : RAM_BANK);
    }
    cpu_write(d, 0x5102, 0, 0x5103, 0, 0x5113, 0);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x100000, chr = 0x100000 };
}

// Taito X1-005 (mapper 80): up to 256 KiB PRG and 256 KiB CHR. Registers at
// $7EF0-$7EFF: $7EF0/$7EF1 select the 2 KiB CHR banks at PPU $0000/$0800
// (numbered in 1 KiB units, bit 0 ignored), $7EF2-$7EF5 the 1 KiB banks at
// $1000-$1C00, $7EF8 the RAM permission, $7EFA/$7EFC/$7EFE the 8 KiB PRG
// banks at $8000/$A000/$C000. $E000-$FFFF is the last 8 KiB. No bus
// conflicts.
//
// Save RAM: 128 bytes inside the chip at $7F00-$7F7F (repeated at
// $7F80-$7FFF), enabled by $A3 in $7EF8 and disabled by any other value. The
// save file holds these 128 bytes, whatever RAM SIZE says (ram_size); a
// longer file, such as the 8 KiB ones of earlier versions whose first 128
// bytes are the RAM, writes its first 128 bytes. The RAM is left disabled,
// out of reach of stray writes.
//
// Dump: 24 KiB of PRG per read (three registers in one batch), 8 KiB of CHR
// per read (six registers in one batch). $E000 is fixed, so what Info reads
// does not change.

const BOARD = "Taito X1-005";
const BANK = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x40000;
const RAM = 128;
const RAM_AT = 0x7F00;
const PERMISSION = 0x7EF8;
const RAM_ENABLE = 0xA3;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 2 * BANK, MAX_PRG);
    local banks = prg_size / BANK;
    for (local bank = 0; bank < banks; bank += 3) {
        cpu_write(d, 0x7EFA, bank & 0xFF, 0x7EFC, (bank + 1) & 0xFF, 0x7EFE, (bank + 2) & 0xFF);
        cpu_read(d, 0x8000, (banks - bank < 3 ? banks - bank : 3) * BANK);
    }
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, BANK, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x7EF0, bank & 0xFF, 0x7EF1, (bank + 2) & 0xFF,
                     0x7EF2, (bank + 4) & 0xFF, 0x7EF3, (bank + 5) & 0xFF,
                     0x7EF4, (bank + 6) & 0xFF, 0x7EF5, (bank + 7) & 0xFF);
        ppu_read(d, 0x0000, BANK);
    }
}

// The save file holds the chip's RAM.
function ram_size(d, size, crc) {
    return RAM;
}

// Reads or writes the save, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size != RAM)
        throw BOARD + " keeps 128 bytes of save RAM in the chip, not " + ram_size;
    cpu_write(d, PERMISSION, RAM_ENABLE);
    ram_read_write(d, RAM_AT, RAM);
    cpu_write(d, PERMISSION, 0x00);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

// Bandai LZ93D50 with a 24C01 EEPROM (mapper 159): up to 256 KiB PRG and
// 256 KiB CHR. Sixteen registers at $8000-$FFFF, decoded on A3-A0: $8000-$8007
// select the 1 KiB CHR banks, $8008 the 16 KiB PRG bank at $8000
// (bits 3-0); $C000-$FFFF is the last 16 KiB. No bus conflicts.
//
// Saves: the game keeps them in a 128-byte serial EEPROM (24C01) behind $800D
// and $6000, which this script does not transfer: Read RAM and Write RAM stop
// with an error.
//
// Dump: 16 KiB of PRG per read (the last 16 KiB is read where it is fixed),
// 8 KiB of CHR per read (eight registers in one batch). $E000 is fixed, so a
// dump leaves what Info reads unchanged.

const BOARD = "Bandai LZ93D50";
const PRG_BANK = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x40000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, MAX_PRG);
    local banks = prg_size / PRG_BANK;
    for (local bank = 0; bank < banks - 1; bank++) {
        cpu_write(d, 0x8008, bank);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xC000, PRG_BANK);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8000, bank & 0xFF, 0x8001, (bank + 1) & 0xFF,
                     0x8002, (bank + 2) & 0xFF, 0x8003, (bank + 3) & 0xFF,
                     0x8004, (bank + 4) & 0xFF, 0x8005, (bank + 5) & 0xFF,
                     0x8006, (bank + 6) & 0xFF, 0x8007, (bank + 7) & 0xFF);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: their saves live in a serial EEPROM (24C01), which cannot be read or written yet";
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

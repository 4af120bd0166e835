// Bandai FCG boards (mapper 16): up to 256 KiB PRG and 256 KiB CHR. Two
// chips carry the same sixteen registers, decoded on A3-A0: the FCG-1 and
// FCG-2 at $6000-$7FFF, the LZ93D50 at $8000-$FFFF. $x0-$x7 select the
// 1 KiB CHR banks, $x8 the 16 KiB PRG bank at $8000 (bits 3-0);
// $C000-$FFFF is the last 16 KiB. The cartridge does not say which chip it
// carries, so every register is written at both places: each chip ignores
// the other's range (an FCG board has nothing that a write to $8000-$FFFF
// reaches, an LZ93D50 board nothing that a write to $6000-$7FFF reaches).
// No bus conflicts.
//
// Saves: the FCG-1/2 boards have none, and the LZ93D50 boards keep theirs in
// a 256-byte serial EEPROM (24C02) behind $800D and $6000, which this script
// does not transfer: Read RAM and Write RAM stop with an error.
//
// Dump: 16 KiB of PRG per read (one batch of two writes; the last 16 KiB is
// read where it is fixed), 8 KiB of CHR per read (eight registers written at
// both places: two batches). $E000 is fixed, so a dump leaves what Info
// reads unchanged.

const BOARD = "Bandai FCG";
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
        cpu_write(d, 0x6008, bank, 0x8008, bank);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xC000, PRG_BANK);
}

// CHR registers first..first+3 set to banks from `bank` on, at both places.
function set_chr(d, first, bank) {
    cpu_write(d, 0x6000 + first, bank & 0xFF, 0x8000 + first, bank & 0xFF,
                 0x6001 + first, (bank + 1) & 0xFF, 0x8001 + first, (bank + 1) & 0xFF,
                 0x6002 + first, (bank + 2) & 0xFF, 0x8002 + first, (bank + 2) & 0xFF,
                 0x6003 + first, (bank + 3) & 0xFF, 0x8003 + first, (bank + 3) & 0xFF);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        set_chr(d, 0, bank);
        set_chr(d, 4, bank + 4);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: LZ93D50 boards keep their saves in a serial EEPROM (24C02), which cannot be read or written yet, and FCG-1/2 boards keep none";
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

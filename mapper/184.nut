// Sunsoft-1 (mapper 184): 16 or 32 KiB PRG, not banked (16 KiB boards
// repeat it at $C000), and up to 32 KiB CHR in 4 KiB banks. A register at
// $6000-$7FFF: bits 2-0 select the bank at PPU $0000, bits 6-4 the bank at
// $1000, whose top bit the board always sets: the $1000 window reaches
// banks 4-7 only (all banks of a 16 KiB CHR ROM, which ignores that bit).
// No PRG RAM, no bus conflicts.
//
// Dump: the PRG in one read. CHR 8 KiB per read where the $1000 window can
// show the bank after the one at $0000, else 4 KiB per read through $0000.
// The PRG is not banked, so what Info reads does not change.

const BOARD = "Sunsoft-1";
const CHR_BANK = 0x1000;
const MAX_CHR = 0x8000;

function cpu_dump(d, prg_size, crc) {
    if (prg_size == 0x8000)
        cpu_read(d, 0x8000, prg_size);
    else if (prg_size == 0x4000)
        cpu_read(d, 0xC000, prg_size);
    else
        throw BOARD + " boards hold 16 or 32 KiB of PRG, not " + prg_size + " bytes";
}

function ppu_dump(d, chr_size, crc) {
    if (chr_size != 0x2000 && chr_size != 0x4000 && chr_size != MAX_CHR)
        throw BOARD + " CHR must be 8, 16 or 32 KiB, not " + chr_size + " bytes";
    local banks = chr_size / CHR_BANK;
    for (local bank = 0; bank < banks; bank += 2) {
        // The bank the $1000 window shows when asked for bank + 1.
        if (((bank + 1) | 4) % banks == bank + 1) {
            cpu_write(d, 0x6000, ((bank + 1) << 4) | bank);
            ppu_read(d, 0x0000, 2 * CHR_BANK);
        } else {
            cpu_write(d, 0x6000, bank);
            ppu_read(d, 0x0000, CHR_BANK);
            cpu_write(d, 0x6000, bank + 1);
            ppu_read(d, 0x0000, CHR_BANK);
        }
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set RAM SIZE to NONE";
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x8000, chr = MAX_CHR };
}

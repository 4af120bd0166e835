// Jaleco J87 (mapper 87): 16 or 32 KiB PRG, not banked (16 KiB boards mirror
// it at $C000), and a latch at $6000-$7FFF that selects the 8 KiB CHR bank,
// its bits swapped: bit 1 is the bank's low bit and bit 0 its high bit (up to
// 32 KiB). The PRG ROM is not selected at $6000-$7FFF, so the latch has no
// bus conflicts. No save RAM.
//
// Dump: the PRG in one read; 8 KiB of CHR per read, one latch write each. The
// PRG is not banked, so $E000 shows the same bytes throughout.

const BOARD = "Jaleco J87";
const CHR_BANK = 0x2000;
const MAX_CHR = 0x8000;

function cpu_dump(d, prg_size, crc) {
    if (prg_size != 0x4000 && prg_size != 0x8000)
        throw BOARD + " boards hold 16 or 32 KiB of PRG, not " + prg_size + " bytes";
    cpu_read(d, 0x10000 - prg_size, prg_size);
}

function ppu_dump(d, chr_size, crc) {
    if (chr_size < CHR_BANK || chr_size % CHR_BANK != 0 || chr_size > MAX_CHR)
        throw BOARD + " CHR must be a multiple of " + CHR_BANK + " bytes up to " + MAX_CHR + ", not " + chr_size;
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        cpu_write(d, 0x6000, ((bank & 1) << 1) | ((bank >> 1) & 1));
        ppu_read(d, 0x0000, CHR_BANK);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set the RAM size to NONE";
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x8000, chr = MAX_CHR };
}

// Jaleco SS 88006 (mapper 18): the chip sees only D3-D0, so every bank number
// is written as two nibbles, low at the even and high at the odd address of a
// pair. $8000/$8001, $8002/$8003 and $9000/$9001 select the 8 KiB PRG banks at
// $8000, $A000 and $C000 (6 bits, up to 512 KiB); $E000-$FFFF is the last
// bank. $A000/$A001, $A002/$A003, $B000/$B001 ... $D002/$D003 select the eight
// 1 KiB CHR banks (8 bits, up to 256 KiB). $9002 bit 0 enables the save RAM at
// $6000-$7FFF and bit 1 lets it be written. No bus conflicts.
//
// Dump: 24 KiB of PRG per read ($8000-$DFFF, six nibble writes in one batch;
// the last bank read where it is fixed), 8 KiB of CHR per read (sixteen nibble
// writes in two batches). $E000 always shows the last bank, so the bank Info
// reads is the same after every entry function.

const BOARD = "Jaleco SS 88006";
const PRG_BANK = 0x2000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x80000;
const MAX_CHR = 0x40000;
const MAX_RAM = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 0x4000, MAX_PRG);
    local switchable = prg_size / PRG_BANK - 1;
    for (local bank = 0; bank < switchable; bank += 3) {
        local count = switchable - bank < 3 ? switchable - bank : 3;
        cpu_write(d, 0x8000, bank & 0x0F, 0x8001, bank >> 4,
                     0x8002, (bank + 1) & 0x0F, 0x8003, (bank + 1) >> 4,
                     0x9000, (bank + 2) & 0x0F, 0x9001, (bank + 2) >> 4);
        cpu_read(d, 0x8000, count * PRG_BANK);
    }
    cpu_read(d, 0xE000, PRG_BANK);
}

// CHR bank registers: page and register pair of each 1 KiB bank.
CHR_PAIRS <- [0xA000, 0xA002, 0xB000, 0xB002, 0xC000, 0xC002, 0xD000, 0xD002];

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        for (local half = 0; half < 8; half += 4) {
            local args = [this, d];
            for (local slot = half; slot < half + 4; slot++) {
                local value = bank + slot;
                args.extend([CHR_PAIRS[slot], value & 0x0F, CHR_PAIRS[slot] + 1, (value >> 4) & 0x0F]);
            }
            cpu_write.acall(args);
        }
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write, then
// disables and write-protects it again.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw BOARD + " boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    cpu_write(d, 0x9002, 0x03);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0x9002, 0x00);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

// VRC2a (mapper 22): the chip's register-select inputs A0/A1 come from CPU
// A1/A0, so r1 is at $x002 and r2 at $x001. The board also drops the low bit
// of each CHR bank (the ROM's A10 comes from the chip's A11): a 1 KiB bank n
// is written as n << 1, and CHR is at most 128 KiB.
//
// Registers: $8000 and $A000 the 8 KiB PRG banks at $8000 and $A000;
// $C000-$DFFF the second-last and $E000-$FFFF the last bank. $9000: mirroring.
// $B000-$E000 r0-r3: CHR banks, two per page, low nibble at r0/r2 and high
// nibble at r1/r3. No save RAM, no bus conflicts.
//
// Dump: 16 KiB of PRG per read (both PRG registers in one batch; the last
// 16 KiB read where it is fixed), 8 KiB of CHR per read (eight banks, sixteen
// nibble writes in two batches). $E000 always shows the last
// bank, so the bank Info reads is the same after every entry function.

const BOARD = "VRC2a";
const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x20000;

// Chip registers r0-r3 of a page on this board.
REG <- [0x0, 0x2, 0x1, 0x3];

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

// Sends (address, value) pairs in batches of eight.
function write_pairs(d, pairs) {
    for (local i = 0; i < pairs.len(); i += 16) {
        local args = [this, d];
        args.extend(pairs.slice(i, i + 16 < pairs.len() ? i + 16 : pairs.len()));
        cpu_write.acall(args);
    }
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, MAX_PRG);
    local banks = prg_size / 0x2000;
    for (local bank = 0; bank < banks - 2; bank += 2) {
        cpu_write(d, 0x8000, bank, 0xA000, bank + 1);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        local pairs = [];
        for (local slot = 0; slot < 8; slot++) {
            local value = (bank + slot) << 1;
            local page = 0xB000 + (slot >> 1) * 0x1000;
            local r = (slot & 1) * 2;
            pairs.extend([page | REG[r], value & 0x0F, page | REG[r + 1], (value >> 4) & 0x0F]);
        }
        write_pairs(d, pairs);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set the RAM size to NONE";
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

// VRC2b and VRC4 (mapper 23): VRC2b (submapper 3) and VRC4f (submapper 1)
// take the chip's register-select inputs A0/A1 from CPU A0/A1, VRC4e
// (submapper 2) from A2/A3. Every register is written with both lines of each
// input set ($x005 for r1, $x00A for r2, $x00F for r3), which selects the same
// register on every board, so the cartridge need not be told apart. The VRC2
// ignores what only the VRC4 has (swap mode, RAM enable, a fifth CHR bit).
//
// Registers: $8000 and $A000 the 8 KiB PRG banks at $8000 and $A000 (5 bits);
// $C000-$DFFF the second-last and $E000-$FFFF the last bank. $9000 r2: on
// VRC4 the PRG swap mode (bit 1) and save RAM enable (bit 0), on VRC2
// mirroring. $B000-$E000 r0-r3: 1 KiB CHR banks, two per page, low nibble at
// r0/r2 and high bits at r1/r3 (up to 256 KiB on VRC2, 512 KiB on VRC4).
// 8 KiB battery RAM at $6000-$7FFF on some VRC4e boards. No bus conflicts.
//
// Dump: 16 KiB of PRG per read (both PRG registers in one batch, swap mode
// 0; the last 16 KiB read where it is fixed), 8 KiB of CHR per read (eight
// banks, sixteen nibble writes in two batches). $E000 always shows the last
// bank, so the bank Info reads is the same after every entry function.

const BOARD = "VRC2/VRC4";
const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x80000;
const MAX_RAM = 0x2000;

// Chip registers r0-r3 of a page, at addresses that select them on every
// wiring of this mapper.
REG <- [0x0, 0x5, 0xA, 0xF];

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

// $9000 r2: on VRC4 bit 1 clear keeps $8000 switchable (PRG swap mode 0) and
// bit 0 enables the save RAM; VRC2 takes the write as mirroring.
function prg_control(d, ram_on) {
    cpu_write(d, 0x9000 | REG[2], ram_on ? 1 : 0);
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, MAX_PRG);
    prg_control(d, false);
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
            local value = bank + slot;
            local page = 0xB000 + (slot >> 1) * 0x1000;
            local r = (slot & 1) * 2;
            pairs.extend([page | REG[r], value & 0x0F, page | REG[r + 1], (value >> 4) & 0x1F]);
        }
        write_pairs(d, pairs);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write, and
// disables it again afterwards.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw BOARD + " boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    prg_control(d, true);
    ram_read_write(d, 0x6000, ram_size);
    prg_control(d, false);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

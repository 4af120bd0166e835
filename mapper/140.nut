// Jaleco JF-11 and JF-14 (mapper 140): up to 128 KiB PRG in 32 KiB banks and
// up to 128 KiB CHR in 8 KiB banks, both chosen by a latch at $6000-$7FFF:
// bits 5-4 the PRG bank, bits 3-0 the CHR bank. The PRG ROM is not selected
// at $6000-$7FFF, so the latch has no bus conflicts. No save RAM.
//
// The latch powers up undefined, and Info identifies the cartridge by the
// bank it shows at $E000 then. The PRG dump therefore notes those 8 KiB
// (cpu_peek) before its first latch write, and afterwards selects the bank
// that shows them again, so the board is left as it was found.
//
// Dump: 32 KiB of PRG per read and 8 KiB of CHR per read, one latch write
// each.

const BOARD = "Jaleco JF-11/JF-14";
const MAX_CHR = 0x20000;

function select(d, prg, chr) {
    cpu_write(d, 0x6000, ((prg & 3) << 4) | (chr & 0x0F));
}

const PRG_BANK = 0x8000;
const CHR_BANK = 0x2000;
const PRG_BANKS = 4;  // the latch's two PRG bits
const TAIL = 0x2000;
const WINDOW = 0x400;

// The 8 KiB the board showed at $E000 before the first latch write, and the
// PRG bank that shows them, once found.
found_tail <- null;
found_prg <- null;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

// True when `bytes` equal found_tail from offset `at` on.
function same_as_found(bytes, at) {
    foreach (i, byte in bytes) {
        if (byte != found_tail[at + i])
            return false;
    }
    return true;
}

// The PRG bank that shows found_tail at $E000. The candidates are narrowed
// 1 KiB at a time, so banks that share their reset code and vectors are told
// apart by the first window where they differ; banks alike in all 8 KiB show
// the same at $E000, and the first of them is taken.
function find_found_prg(d) {
    local candidates = [];
    for (local bank = 0; bank < PRG_BANKS; bank++)
        candidates.append(bank);
    for (local at = 0; at < TAIL && candidates.len() > 1; at += WINDOW) {
        local matching = [];
        foreach (bank in candidates) {
            select(d, bank, 0);
            if (same_as_found(cpu_peek(d, 0xE000 + at, WINDOW), at))
                matching.append(bank);
        }
        candidates = matching;
    }
    if (candidates.len() == 0)
        throw BOARD + ": no PRG bank shows what $E000 showed before the dump; the cartridge reads differently now (check its contacts) and the dump cannot be trusted";
    return candidates[0];
}

// Notes what $E000 shows before the latch is first written.
function note_found_tail(d) {
    if (found_tail == null)
        found_tail = cpu_peek(d, 0xE000, TAIL);
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, PRG_BANKS * PRG_BANK);
    note_found_tail(d);
    for (local bank = 0; bank < prg_size / PRG_BANK; bank++) {
        select(d, bank, 0);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    found_prg = find_found_prg(d);
    select(d, found_prg, 0);
}

// The CHR dump keeps the PRG bank found by the PRG dump (the latch holds
// both), or finds it first when it runs alone.
function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_BANK, MAX_CHR);
    if (found_prg == null) {
        note_found_tail(d);
        found_prg = find_found_prg(d);
    }
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        select(d, found_prg, bank);
        ppu_read(d, 0x0000, CHR_BANK);
    }
}

function ram_dump(d, ram_size, unused) {
    throw BOARD + " boards have no save RAM: set the RAM size to NONE";
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x20000, chr = MAX_CHR };
}

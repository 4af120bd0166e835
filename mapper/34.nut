// Mapper 34 is two boards, dumped by the same writes:
// - BNROM: a latch at $8000-$FFFF selects the 32 KiB PRG bank (up to 2 MiB
//   on oversize boards); 8 KiB CHR RAM; bus conflicts, so a value is written
//   where the PRG bank mapped at that moment holds it (found with cpu_peek).
//   Nothing answers at $7FFD-$7FFF.
// - NINA-001: $7FFD bit 0 selects the 32 KiB PRG bank (64 KiB at most),
//   $7FFE and $7FFF the 4 KiB CHR banks at $0000 and $1000 (CHR ROM up to
//   64 KiB). Nothing answers writes to $8000-$FFFF.
// Each PRG bank is selected through $7FFD first and then through the latch,
// peeking at the bank mapped after the first write: both boards end up
// showing the same bank, with no need to tell them apart. The CHR dump (CHR
// ROM: NINA-001 only) goes through $7FFE/$7FFF. Both entry functions leave
// bank 0 selected, as the emulated dumper powers up (the real latches power
// up undefined).
//
// Dump: per 32 KiB PRG bank a 2 KiB peek or more, two writes and one read;
// 8 KiB of CHR per read.

const PRG_BANK = 0x8000;
const CHR_WINDOW = 0x2000;
const WINDOW = 0x800;

// An address where `value` survives the bus conflict: a byte equal to it
// first, else one with every bit of it set. -1 when the window has none.
function conflict_free(bytes, start, value) {
    local fallback = -1;
    foreach (i, byte in bytes) {
        if (byte == value)
            return start + i;
        if (fallback < 0 && (byte & value) == value)
            fallback = start + i;
    }
    return fallback;
}

function select_prg(d, bank) {
    cpu_write(d, 0x7FFD, bank & 0xFF);
    for (local at = 0x10000 - WINDOW; at >= 0x8000; at -= WINDOW) {
        local found = conflict_free(cpu_peek(d, at, WINDOW), at, bank);
        if (found >= 0) {
            cpu_write(d, found, bank);
            return;
        }
    }
    throw "Mapper 34: no byte of the mapped PRG bank lets " + bank + " reach the latch past the bus conflict";
}

function cpu_dump(d, prg_size, crc) {
    if (prg_size < PRG_BANK || prg_size % PRG_BANK != 0 || prg_size > 0x200000)
        throw "Mapper 34 PRG must be a multiple of 32 KiB up to 2048 KiB, not " + prg_size;
    for (local bank = 0; bank < prg_size / PRG_BANK; bank++) {
        select_prg(d, bank);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    select_prg(d, 0);
}

function ppu_dump(d, chr_size, crc) {
    if (chr_size < CHR_WINDOW || chr_size % CHR_WINDOW != 0 || chr_size > 0x10000)
        throw "NINA-001 CHR must be a multiple of 8 KiB up to 64 KiB, not " + chr_size + " (BNROM has CHR RAM: set the CHR size to NONE)";
    for (local bank = 0; bank < chr_size / 0x1000; bank += 2) {
        cpu_write(d, 0x7FFE, bank, 0x7FFF, bank + 1);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
    cpu_write(d, 0x7FFE, 0, 0x7FFF, 0);
}

// The most the board holds, for a dump that finds its sizes (--prg auto):
// BNROM, with CHR RAM, up to 2 MiB of PRG; NINA-001, with CHR ROM, 64 KiB each.
function dump_limits(d, prg_max, chr_max) {
    if (ppu_ram_test(d, 0))
        return { prg = 0x200000, chr = 0 };
    return { prg = 2 * PRG_BANK, chr = 0x10000 };
}

// CNROM with copy-protection diodes (mapper 185): 16 or 32 KiB PRG, not
// banked (16 KiB boards mirror it at $C000), and 8 KiB CHR ROM that answers
// only while latch bits 1-0 hold the board's key, one of 0-3 set by diodes;
// with any other value the PPU data lines are left undriven. The latch at
// $8000-$FFFF has bus conflicts: a value is written where the PRG holds it
// (found with cpu_peek, 2 KiB at a time from the top).
//
// The key is found from the cartridge itself: the CHR is read with ppu_peek
// (which adds nothing to the dump) under each of the four values. Three of
// them read the same undriven lines, the key reads the ROM. Where all four
// agree, the ROM holds exactly what undriven lines read and any value dumps
// it; any other outcome stops the dump rather than guess.
//
// Dump: the PRG in one read; four 8 KiB peeks, one latch write, one 8 KiB
// read. The latch does not touch the PRG, so Info reads the same afterwards.

const CHR_SIZE = 0x2000;
const WINDOW = 0x800;

prg_windows <- {};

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

function write_latch(d, value) {
    for (local at = 0x10000 - WINDOW; at >= 0x8000; at -= WINDOW) {
        if (!(at in prg_windows))
            prg_windows[at] <- cpu_peek(d, at, WINDOW);
        local found = conflict_free(prg_windows[at], at, value);
        if (found >= 0) {
            cpu_write(d, found, value);
            return;
        }
    }
    throw "CNROM (mapper 185): no byte of the PRG lets " + value + " reach the latch past the bus conflict";
}

function same(a, b) {
    foreach (i, byte in a) {
        if (byte != b[i])
            return false;
    }
    return true;
}

// The latch value that enables the CHR ROM.
function find_key(d) {
    local reads = [];
    for (local value = 0; value < 4; value++) {
        write_latch(d, value);
        reads.append(ppu_peek(d, 0x0000, CHR_SIZE));
    }
    local agreeing = [0, 0, 0, 0];
    for (local a = 0; a < 4; a++) {
        for (local b = 0; b < 4; b++) {
            if (a != b && same(reads[a], reads[b]))
                agreeing[a]++;
        }
    }
    local key = -1;
    local undriven = 0;
    foreach (value, count in agreeing) {
        if (count == 0)
            key = key < 0 ? value : -2;
        else if (count == 2)
            undriven++;
    }
    if (key >= 0 && undriven == 3)
        return key;
    if (agreeing[0] == 3) {
        show_log(d, "CNROM (mapper 185): the CHR reads the same under every latch value");
        return 0;
    }
    throw "CNROM (mapper 185): cannot tell which latch value enables the CHR ROM";
}

function cpu_dump(d, prg_size, crc) {
    if (prg_size == 0x8000)
        cpu_read(d, 0x8000, prg_size);
    else if (prg_size == 0x4000)
        cpu_read(d, 0xC000, prg_size);
    else
        throw "CNROM (mapper 185) boards hold 16 or 32 KiB of PRG, not " + prg_size + " bytes";
}

function ppu_dump(d, chr_size, crc) {
    if (chr_size != CHR_SIZE)
        throw "CNROM (mapper 185) boards hold 8 KiB of CHR, not " + chr_size + " bytes";
    local key = find_key(d);
    write_latch(d, key);
    ppu_read(d, 0x0000, CHR_SIZE);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x8000, chr = CHR_SIZE };
}

// NROM (mapper 0): 16 or 32 KiB PRG at CPU $8000-$FFFF (16 KiB boards mirror
// it at $C000), 8 KiB CHR at PPU $0000-$1FFF, no registers.
//
// Dump: one read of the whole PRG and one of the whole CHR. A 16 KiB PRG is
// read at $C000, where the vectors are, so a dump of a 16 KiB image flashed by
// this script reads back what was written.
//
// Flash, for the NROM-compatible flash cart: the PRG chip's /WE is the
// dumper's flash strobe (cpu_write_flash), the CHR chip's is PPU /WR
// (ppu_write). Both chips decode A10-A0, so the command cycles go to CPU
// $D555/$AAAA and PPU $1555/$0AAA. Each erase is one chip erase in a single
// batch; the program waits for the chip itself. Programming hands the dumper
// whole areas: it sends the unlock cycles before each byte.
//
// Save RAM: see ram_dump at the end.

const PRG_HALF = 0x4000;
const PRG_FULL = 0x8000;
const CHR_SIZE = 0x2000;

function check_prg(prg_size) {
    if (prg_size != PRG_HALF && prg_size != PRG_FULL)
        throw "NROM boards hold 16 or 32 KiB of PRG, not " + prg_size + " bytes";
}

function check_chr(chr_size) {
    if (chr_size != CHR_SIZE)
        throw "NROM boards hold 8 KiB of CHR, not " + chr_size + " bytes";
}

// Where a PRG of this size lives: all of $8000-$FFFF, or its upper half.
function prg_start(prg_size) {
    return prg_size == PRG_FULL ? 0x8000 : 0xC000;
}

function cpu_dump(d, prg_size, crc) {
    check_prg(prg_size);
    cpu_read(d, prg_start(prg_size), prg_size);
}

function ppu_dump(d, chr_size, crc) {
    check_chr(chr_size);
    ppu_read(d, 0x0000, chr_size);
}

// Called before anything is erased: an image that cannot fit must not cost
// the cartridge its contents. An image without CHR leaves the CHR chip as it
// is.
function flash_check(d, prg_size, chr_size) {
    check_prg(prg_size);
    if (chr_size != 0)
        check_chr(chr_size);
}

function cpu_erase(d, prg_size, crc) {
    check_prg(prg_size);
    cpu_write_flash(d, 0xD555, 0xAA, 0xAAAA, 0x55, 0xD555, 0x80,
                       0xD555, 0xAA, 0xAAAA, 0x55, 0xD555, 0x10);
}

function ppu_erase(d, chr_size, unused) {
    check_chr(chr_size);
    ppu_write(d, 0x1555, 0xAA, 0x0AAA, 0x55, 0x1555, 0x80,
                 0x1555, 0xAA, 0x0AAA, 0x55, 0x1555, 0x10);
}

function cpu_flash(d, prg_size, unused) {
    check_prg(prg_size);
    flash_configure(d, 0xD555, 0xAAAA, 0, 0);
    prg_flash(d, prg_start(prg_size), prg_size);
}

function ppu_flash(d, chr_size, unused) {
    check_chr(chr_size);
    flash_configure(d, 0x1555, 0x0AAA, 0, 0);
    chr_flash(d, 0x0000, chr_size);
}

// The few NROM boards with work RAM at $6000-$7FFF (Family BASIC keeps its
// battery-backed programs there) need no enable: read or write it in one go,
// as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > 0x2000)
        throw "NROM boards have at most 8 KiB of RAM at $6000, not " + ram_size + " bytes";
    ram_read_write(d, 0x6000, ram_size);
}

// Probe (Info, for a cartridge no catalogue knows): a 16 KiB PRG shows again
// at $C000, so the two halves of $8000-$FFFF are compared; CHR RAM takes the
// test bytes of ppu_ram_test, CHR ROM does not. No register is written.
function probe(d, prg_max, chr_max) {
    local halves = mirror_size(d, 1, 2, function(d, half) {
        return cpu_crc(d, 0x8000 + half * PRG_HALF, PRG_HALF);
    });
    return { prg = halves * PRG_HALF, chr = ppu_ram_test(d, 0) ? 0 : CHR_SIZE };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = PRG_FULL, chr = ppu_ram_test(d, 0) ? 0 : CHR_SIZE };
}

// TxSROM (mapper 118: TKSROM, TLSROM): an MMC3 whose CHR bank bit 7 drives
// the nametables' A10 instead of the CHR ROM, so CHR stops at 128 KiB. Up to
// 512 KiB PRG and 8 KiB save RAM (TKSROM). $8000 selects a bank register
// (R0-R7; bits 7-6 = 0 keep PRG mode 0 and CHR mode 0), $8001 writes it.
// R6 and R7 map 8 KiB at $8000 and $A000, $C000-$FFFF holds the last 16 KiB
// ($E000 is fixed in either PRG mode, so Info reads the same there after a
// script). R0/R1 map 2 KiB at $0000/$0800, R2-R5 1 KiB at $1000-$1C00; the
// bank numbers stay below 128, which only changes the mirroring. $A001 bit 7
// enables the save RAM (bit 6 clear: writable); the script disables it
// again when it is done. No bus conflicts.
//
// Dump: 16 KiB of PRG per read, 8 KiB of CHR per read.

const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_RAM = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "TxSROM " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 2 * PRG_WINDOW, 0x80000);
    local windows = prg_size / PRG_WINDOW;
    for (local i = 0; i < windows - 1; i++) {
        cpu_write(d, 0x8000, 6, 0x8001, 2 * i, 0x8000, 7, 0x8001, 2 * i + 1);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, 0x20000);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8000, 0, 0x8001, bank, 0x8000, 1, 0x8001, bank + 2,
                     0x8000, 2, 0x8001, bank + 4, 0x8000, 3, 0x8001, bank + 5);
        cpu_write(d, 0x8000, 4, 0x8001, bank + 6, 0x8000, 5, 0x8001, bank + 7);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw "TxSROM boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    cpu_write(d, 0xA001, 0x80);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0xA001, 0x00);
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through R6 at $8000 and 1 KiB CHR banks through R2 at $1000, compared
// where a smaller chip would show them again, the last PRG bank also with the
// one fixed at $E000, which stays so: Info reads the same afterwards.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 2, 64, function(d, bank) {
        cpu_write(d, 0x8000, 6, 0x8001, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    local chr = mirror_size(d, 8, 128, function(d, bank) {
        cpu_write(d, 0x8000, 2, 0x8001, bank);
        return ppu_crc(d, 0x1000, 0x400);
    }) * 0x400;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x80000, chr = 0x20000 };
}

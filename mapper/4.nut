// TxROM (mapper 4, MMC3): up to 512 KiB PRG and 256 KiB CHR, 8 KiB save RAM.
// $8000 selects a bank register (R0-R7; bits 7-6 = 0 keep PRG mode 0 and CHR
// mode 0), $8001 writes it. In PRG mode 0, R6 and R7 map 8 KiB banks at $8000
// and $A000, and $C000-$FFFF holds the last 16 KiB. In CHR mode 0, R0/R1 map
// 2 KiB at $0000/$0800 and R2-R5 1 KiB at $1000-$1C00. $A001 bit 7 enables
// the save RAM at $6000-$7FFF, bit 6 clear leaves it writable. No bus
// conflicts: the MMC3 decodes its registers itself.
//
// Dump: 16 KiB of PRG per read (R6/R7 set in one batch; the last 16 KiB is
// read where it is fixed, without a register write), 8 KiB of CHR per read
// (six registers: one batch of eight pairs and one of four).

const PRG_WINDOW = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x80000;
const MAX_CHR = 0x40000;
const MAX_RAM = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "MMC3 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_WINDOW, MAX_PRG);
    local windows = prg_size / PRG_WINDOW;
    for (local i = 0; i < windows - 1; i++) {
        cpu_write(d, 0x8000, 6, 0x8001, 2 * i, 0x8000, 7, 0x8001, 2 * i + 1);
        cpu_read(d, 0x8000, PRG_WINDOW);
    }
    cpu_read(d, 0xC000, PRG_WINDOW);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8000, 0, 0x8001, bank, 0x8000, 1, 0x8001, bank + 2,
                     0x8000, 2, 0x8001, bank + 4, 0x8000, 3, 0x8001, bank + 5);
        cpu_write(d, 0x8000, 4, 0x8001, bank + 6, 0x8000, 5, 0x8001, bank + 7);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write, then
// disables it again, so that nothing on the bus while the cartridge is pulled
// out can reach it.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw "MMC3 boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    cpu_write(d, 0xA001, 0x80);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0xA001, 0x00);
}

// Probe (Info, for a cartridge no catalogue knows): 8 KiB PRG banks through
// R6 at $8000 and 1 KiB CHR banks through R2 at $1000, compared where a
// smaller chip would show them again, the last PRG bank also with the one
// fixed at $E000; CHR RAM (TGROM, TNROM) takes the test bytes of
// ppu_ram_test. $E000 stays fixed, so Info reads the same after.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 2, MAX_PRG / 0x2000, function(d, bank) {
        cpu_write(d, 0x8000, 6, 0x8001, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    local chr = 0;
    if (!ppu_ram_test(d, 0)) {
        chr = mirror_size(d, 8, MAX_CHR / 0x400, function(d, bank) {
            cpu_write(d, 0x8000, 2, 0x8001, bank);
            return ppu_crc(d, 0x1000, 0x400);
        }) * 0x400;
    }
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = ppu_ram_test(d, 0) ? 0 : MAX_CHR };
}

// SxROM (mapper 1, MMC1): up to 512 KiB PRG, 128 KiB CHR and 32 KiB save RAM.
// Registers load through a serial port: five writes of one bit each, least
// significant first, the fifth write's address picking the register
// ($8000 Control, $A000 CHR0, $C000 CHR1, $E000 PRG); a write with bit 7 set
// empties the port. No bus conflicts.
//
// Control = 0: 32 KiB PRG banks (PRG register bits 3-1) and 8 KiB CHR banks
// (CHR0 bits 4-1), so CHR0 alone drives the board's extra lines:
// - 512 KiB PRG (SUROM/SXROM): CHR0 bit 4 is PRG A18;
// - 16 KiB save RAM (SOROM): CHR0 bit 3 picks the 8 KiB RAM bank;
//   32 KiB (SXROM): CHR0 bits 3-2;
// - SNROM: CHR0 bit 4 set disables the save RAM, so it stays clear.
// PRG register bit 4 clear enables the save RAM.
//
// Dump: each 32 KiB PRG bank is one batch of register writes and one read;
// each 8 KiB CHR bank likewise.
//
// Every entry function ends with the board back in its power-on banking
// (Control $0C: the last 16 KiB of the first 256 KiB fixed at $C000, PRG
// bank 0, CHR banks 0), so that Info reads the same tail afterwards.

const PRG_BANK = 0x8000;
const CHR_BANK = 0x2000;
const RAM_BANK = 0x2000;

// One register through the serial port, in one batch.
function mmc1_write(d, register, value) {
    cpu_write(d, register, value, register, value >> 1, register, value >> 2,
                 register, value >> 3, register, value >> 4);
}

function mmc1_reset(d) {
    cpu_write(d, 0x8000, 0x80, 0x8000, 0, 0x8000, 0, 0x8000, 0, 0x8000, 0, 0x8000, 0);
}

// The reset write sets Control's PRG mode back to 3 (Control becomes $0C).
function mmc1_power_on(d) {
    cpu_write(d, 0x8000, 0x80);
    mmc1_write(d, 0xA000, 0);
    mmc1_write(d, 0xC000, 0);
    mmc1_write(d, 0xE000, 0);
}

function cpu_dump(d, prg_size, crc) {
    if (prg_size < 0x4000 || prg_size > 0x80000 || (prg_size > PRG_BANK && prg_size % PRG_BANK != 0))
        throw "MMC1 PRG must be 16 KiB or a multiple of 32 KiB up to 512 KiB, not " + prg_size;
    mmc1_reset(d);
    if (prg_size < PRG_BANK) {
        mmc1_write(d, 0xE000, 0);
        cpu_read(d, 0x8000, prg_size);
        mmc1_power_on(d);
        return;
    }
    local outer = -1;
    for (local bank = 0; bank < prg_size / PRG_BANK; bank++) {
        // PRG A18 on 512 KiB boards comes from CHR0 bit 4.
        if (prg_size > 0x40000 && (bank >> 3) != outer) {
            outer = bank >> 3;
            mmc1_write(d, 0xA000, outer << 4);
        }
        mmc1_write(d, 0xE000, (bank & 7) << 1);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    mmc1_power_on(d);
}

function ppu_dump(d, chr_size, crc) {
    if (chr_size < CHR_BANK || chr_size % CHR_BANK != 0 || chr_size > 0x20000)
        throw "MMC1 CHR must be a multiple of 8 KiB up to 128 KiB, not " + chr_size;
    mmc1_reset(d);
    for (local bank = 0; bank < chr_size / CHR_BANK; bank++) {
        mmc1_write(d, 0xA000, bank << 1);
        ppu_read(d, 0x0000, CHR_BANK);
    }
    mmc1_power_on(d);
}

// Reads or writes the save RAM, as the operation binds ram_read_write,
// 8 KiB bank by bank.
function ram_dump(d, ram_size, unused) {
    local shift = 0;
    if (ram_size == 0x4000)
        shift = 3;
    else if (ram_size == 0x8000)
        shift = 2;
    else if (ram_size < 1 || ram_size > RAM_BANK)
        throw "MMC1 save RAM is 8, 16 or 32 KiB, not " + ram_size + " bytes";
    mmc1_reset(d);
    mmc1_write(d, 0xE000, 0);
    local banks = ram_size > RAM_BANK ? ram_size / RAM_BANK : 1;
    for (local bank = 0; bank < banks; bank++) {
        mmc1_write(d, 0xA000, bank << shift);
        ram_read_write(d, 0x6000, ram_size > RAM_BANK ? RAM_BANK : ram_size);
    }
    mmc1_power_on(d);
}

// Probe (Info, for a cartridge no catalogue knows). PRG in 16 KiB windows at
// $8000 (PRG mode 3; CHR0 bit 4, PRG A18 on 512 KiB boards, for windows 16
// and up), CHR in 8 KiB windows through CHR0 once ppu_ram_test found ROM.
// mirror_size compares the windows that a smaller chip would show twice, and
// the last window of the size it finds with the bank fixed at $C000 (a board
// whose PRG is not banked, SEROM, shows no mirror there).
probe_outer <- -1;

function probe_prg_window(d, bank) {
    if ((bank >> 4) != probe_outer) {
        probe_outer = bank >> 4;
        mmc1_write(d, 0xA000, probe_outer << 4);
    }
    mmc1_write(d, 0xE000, bank & 15);
    return cpu_crc(d, 0x8000, 0x4000);
}

// $C000 holds the last bank in PRG mode 3 (of the upper 256 KiB with CHR0
// bit 4 set, which boards below 512 KiB ignore).
function probe_last_window(d) {
    if (probe_outer != 1) {
        probe_outer = 1;
        mmc1_write(d, 0xA000, 0x10);
    }
    return cpu_crc(d, 0xC000, 0x4000);
}

function probe(d, prg_max, chr_max) {
    cpu_write(d, 0x8000, 0x80);
    mmc1_write(d, 0x8000, 0x0C);  // PRG mode 3, 8 KiB CHR banks
    probe_outer = -1;
    local prg = mirror_size(d, 1, 32, probe_prg_window, probe_last_window) * 0x4000;
    local chr = 0;
    if (!ppu_ram_test(d, 0)) {
        chr = mirror_size(d, 1, 16, function(d, bank) {
            mmc1_write(d, 0xA000, bank << 1);
            return ppu_crc(d, 0x0000, CHR_BANK);
        }) * CHR_BANK;
    }
    mmc1_power_on(d);
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x80000, chr = ppu_ram_test(d, 0) ? 0 : 0x20000 };
}

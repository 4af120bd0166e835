// Sunsoft FME-7 (mapper 69; also the 5A and 5B): up to 512 KiB PRG, 256 KiB
// CHR and 8 KiB save RAM (more on boards built since, banked like ROM). A
// command register at $8000-$9FFF picks what the next write to the parameter
// register at $A000-$BFFF sets: commands 0-7 the 1 KiB CHR banks, 8 the
// $6000-$7FFF window (bit 7 RAM enable, bit 6 RAM instead of ROM, bits 5-0
// the bank), 9-B the 8 KiB PRG banks at $8000, $A000 and $C000.
// $E000-$FFFF is the last 8 KiB. No bus conflicts.
//
// Dump: the $6000 window holds ROM too, so four 8 KiB banks make one
// 32 KiB read from $6000 (one batch of four commands); 8 KiB of CHR per read
// (eight commands, two batches). Save RAM: 8 KiB per bank through the $6000
// window. Every entry ends with ROM bank 0 in the window, as the board is
// emulated at power-on, so the save RAM is out of reach of stray writes;
// $E000 is fixed, so what Info reads does not change.

const BOARD = "Sunsoft FME-7";
const BANK = 0x2000;
const MAX_PRG = 0x80000;
const MAX_CHR = 0x40000;
const MAX_RAM = 0x8000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

// Commands c..c+3 set to the values v0..v3, in one batch.
function commands(d, c, v0, v1, v2, v3) {
    cpu_write(d, 0x8000, c, 0xA000, v0 & 0xFF, 0x8000, c + 1, 0xA000, v1 & 0xFF,
                 0x8000, c + 2, 0xA000, v2 & 0xFF, 0x8000, c + 3, 0xA000, v3 & 0xFF);
}

function rom_window_back(d) {
    cpu_write(d, 0x8000, 8, 0xA000, 0x00);
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 2 * BANK, MAX_PRG);
    local banks = prg_size / BANK;
    // Bit 6 clear in command 8: ROM at $6000. Bank numbers past the end of a
    // 16 KiB ROM repeat it, and are not read.
    for (local bank = 0; bank < banks; bank += 4) {
        commands(d, 8, bank, bank + 1, bank + 2, bank + 3);
        cpu_read(d, 0x6000, (banks - bank < 4 ? banks - bank : 4) * BANK);
    }
    rom_window_back(d);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, BANK, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        commands(d, 0, bank, bank + 1, bank + 2, bank + 3);
        commands(d, 4, bank + 4, bank + 5, bank + 6, bank + 7);
        ppu_read(d, 0x0000, BANK);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM || (ram_size > BANK && ram_size % BANK != 0))
        throw BOARD + " save RAM is at most 8 KiB per bank and 32 KiB in all, not " + ram_size + " bytes";
    for (local done = 0; done < ram_size; done += BANK) {
        cpu_write(d, 0x8000, 8, 0xA000, 0xC0 | (done / BANK));
        ram_read_write(d, 0x6000, ram_size - done < BANK ? ram_size - done : BANK);
    }
    rom_window_back(d);
}

// Probe (Info, for a cartridge no catalogue knows; see mapper/README.md): 8 KiB PRG
// banks through command 9 (seen at $8000), the last also with the bank fixed
// at $E000; 1 KiB CHR banks through command 0; the $6000 window, where save
// RAM may answer, is not read. Compared where a smaller chip would show them
// again.
function probe(d, prg_max, chr_max) {
    local prg = mirror_size(d, 2, 64, function(d, bank) {
        cpu_write(d, 0x8000, 9, 0xA000, bank);
        return cpu_crc(d, 0x8000, 0x2000);
    }, function(d) {
        return cpu_crc(d, 0xE000, 0x2000);
    }) * 0x2000;
    if (ppu_ram_test(d, 0))
        return { prg = prg, chr = 0 };
    local chr = mirror_size(d, 8, 256, function(d, bank) {
        cpu_write(d, 0x8000, 0, 0xA000, bank);
        return ppu_crc(d, 0x0000, 0x400);
    }) * 0x400;
    return { prg = prg, chr = chr };
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = ppu_ram_test(d, 0) ? 0 : MAX_CHR };
}

// Namco 175 and Namco 340 (mapper 210): up to 512 KiB PRG and 256 KiB CHR;
// the 175 may carry save RAM (2 KiB mirrored through $6000-$7FFF, or 8 KiB).
// One register per $800, no bus conflicts:
// - $E000, $E800, $F000: 8 KiB PRG banks at $8000, $A000, $C000 (bits 5-0;
//   on the 340, $E000 bits 7-6 also set the mirroring); $E000-$FFFF is
//   always the last bank.
// - $8000-$B800: 1 KiB CHR banks for $0000-$1FFF.
// - $C000 bit 0 (175 only) enables the save RAM; the script clears it again
//   when it is done. The 340 has nothing there, so one script serves both.
// A 2 KiB RAM read as 8 KiB gives four copies; written back, each copy
// lands on the same 2 KiB, the last one staying.
//
// Dump: 24 KiB of PRG per read (three banks in one batch; the last bank read
// where it is fixed), 8 KiB of CHR per read after one batch of eight banks.

const PRG_BANK = 0x2000;
const CHR_WINDOW = 0x2000;
const MAX_RAM = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "Namco 175/340 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, 2 * PRG_BANK, 0x80000);
    local last = prg_size / PRG_BANK - 1;
    for (local bank = 0; bank < last; bank += 3) {
        local count = last - bank < 3 ? last - bank : 3;
        cpu_write(d, 0xE000, bank, 0xE800, bank + 1, 0xF000, bank + 2);
        cpu_read(d, 0x8000, count * PRG_BANK);
    }
    cpu_read(d, 0xE000, PRG_BANK);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, 0x40000);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8000, bank, 0x8800, bank + 1, 0x9000, bank + 2, 0x9800, bank + 3,
                     0xA000, bank + 4, 0xA800, bank + 5, 0xB000, bank + 6, 0xB800, bank + 7);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM at $6000, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw "Namco 175 boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    cpu_write(d, 0xC000, 0x01);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0xC000, 0x00);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x80000, chr = 0x40000 };
}

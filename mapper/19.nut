// Namco 129/163 (mapper 19): up to 512 KiB PRG, 256 KiB CHR and 8 KiB save
// RAM at $6000-$7FFF. One register per $800, no bus conflicts:
// - $E000, $E800, $F000: 8 KiB PRG banks at $8000, $A000, $C000 (bits 5-0);
//   $E000-$FFFF is always the last bank, so Info reads the same there
//   whatever the script leaves in the other registers.
// - $8000-$B800: 1 KiB CHR banks for $0000-$1FFF. Values from $E0 select
//   nametable RAM instead, unless $E800 bits 6 and 7 are set, which the CHR
//   dump does.
// - $F800 = $40 allows writes to the whole save RAM; the script
//   write-protects it again ($F800 = 0) when it is done.
// The chip's 128 bytes of internal RAM (saves of games without RAM at $6000)
// lie outside what a .sav of this program holds and are not transferred.
//
// Dump: 24 KiB of PRG per read (three banks in one batch; the last bank read
// where it is fixed), 8 KiB of CHR per read after one batch of eight banks.

const PRG_BANK = 0x2000;
const CHR_WINDOW = 0x2000;
const MAX_RAM = 0x2000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw "Namco 163 " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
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
    cpu_write(d, 0xE800, 0xC0);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8000, bank, 0x8800, bank + 1, 0x9000, bank + 2, 0x9800, bank + 3,
                     0xA000, bank + 4, 0xA800, bank + 5, 0xB000, bank + 6, 0xB800, bank + 7);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM at $6000, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw "Namco 163 boards have at most 8 KiB of save RAM at $6000, not " + ram_size + " bytes";
    cpu_write(d, 0xF800, 0x40);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0xF800, 0x00);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = 0x80000, chr = 0x40000 };
}

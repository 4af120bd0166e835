// Sunsoft-4 (mapper 68): up to 256 KiB PRG, 256 KiB CHR and 8 KiB save RAM.
// Registers decoded on A15-A12: $8000, $9000, $A000 and $B000 select the
// 2 KiB CHR banks at PPU $0000-$1FFF; $F000 bits 3-0 the 16 KiB PRG bank at
// $8000, bit 4 enables the save RAM at $6000-$7FFF. $C000-$FFFF is the last
// bank of the internal ROM. No bus conflicts.
//
// Nantettatte!! Baseball takes a sub-cartridge: on its board $F000 bit 3
// picks the internal ROM (set) or the sub-cartridge's option ROM (clear) at
// $8000. On every board of up to 128 KiB bit 3 is a ROM address line that
// goes nowhere, so the script sets it there and reads the internal ROM on
// both kinds. The option ROM is not dumped.
//
// Dump: 16 KiB of PRG per read (the last bank is read where it is fixed),
// 8 KiB of CHR per read (four registers in one batch). $E000 is fixed, so
// what Info reads does not change; every entry leaves the save RAM disabled.

const BOARD = "Sunsoft-4";
const PRG_BANK = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x40000;
const MAX_RAM = 0x2000;
const INTERNAL = 0x08;
const RAM_ENABLE = 0x10;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, MAX_PRG);
    local banks = prg_size / PRG_BANK;
    local internal = prg_size <= 0x20000 ? INTERNAL : 0;
    for (local bank = 0; bank < banks - 1; bank++) {
        cpu_write(d, 0xF000, bank | internal);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xC000, PRG_BANK);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x800; bank += 4) {
        cpu_write(d, 0x8000, bank & 0xFF, 0x9000, (bank + 1) & 0xFF,
                     0xA000, (bank + 2) & 0xFF, 0xB000, (bank + 3) & 0xFF);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// Reads or writes the save RAM, as the operation binds ram_read_write.
function ram_dump(d, ram_size, unused) {
    if (ram_size < 1 || ram_size > MAX_RAM)
        throw BOARD + " boards have at most 8 KiB of save RAM, not " + ram_size + " bytes";
    cpu_write(d, 0xF000, RAM_ENABLE | INTERNAL);
    ram_read_write(d, 0x6000, ram_size);
    cpu_write(d, 0xF000, INTERNAL);
}

// Whether $8000 shows an empty option ROM slot with $F000 bit 3 clear: a slot
// that holds no chip drives nothing, so the window reads one byte throughout
// (pull-ups) or what the bus last carried, the high byte of each address.
// A ROM reads like neither.
function empty_option_slot(d) {
    cpu_write(d, 0xF000, 0x00);
    local bytes = cpu_peek(d, 0x8000, PRG_BANK);
    local alike = true;
    local address_bytes = true;
    foreach (i, byte in bytes) {
        alike = alike && byte == bytes[0];
        address_bytes = address_bytes && byte == (0x80 + (i >> 8));
    }
    cpu_write(d, 0xF000, INTERNAL);
    return alike || address_bytes;
}

// The most the board holds, for a dump that finds its sizes (--prg auto). The
// sub-cartridge board's internal ROM, whose slot is empty, has 128 KiB at most
// (with a sub-cartridge in it, its option ROM would count as PRG).
function dump_limits(d, prg_max, chr_max) {
    return { prg = empty_option_slot(d) ? 0x20000 : MAX_PRG, chr = MAX_CHR };
}

// Bandai LZ93D50 with a 24C01 EEPROM (mapper 159): up to 256 KiB PRG and
// 256 KiB CHR. Sixteen registers at $8000-$FFFF, decoded on A3-A0: $8000-$8007
// select the 1 KiB CHR banks, $8008 the 16 KiB PRG bank at $8000
// (bits 3-0); $C000-$FFFF is the last 16 KiB. No bus conflicts.
//
// Saves: the game keeps them in a 128-byte serial EEPROM (24C01) on a
// two-wire bus that the chip drives through $800D: bit 5 SCL, bit 6 SDA, bit
// 7 lets go of SDA so that the EEPROM can drive it; bit 4 of a read of
// $6000-$7FFF is SDA as it reads. The 24C01 differs from an I2C part: a start
// is followed by the seven-bit word address and the read/write bit, without a
// device address, and every byte goes least significant bit first. The .sav
// holds the EEPROM's 128 bytes.
//
// Dump: 16 KiB of PRG per read (the last 16 KiB is read where it is fixed),
// 8 KiB of CHR per read (eight registers in one batch). $E000 is fixed, so a
// dump leaves what Info reads unchanged.

const BOARD = "Bandai LZ93D50";
const PRG_BANK = 0x4000;
const CHR_WINDOW = 0x2000;
const MAX_PRG = 0x40000;
const MAX_CHR = 0x40000;

function check_size(what, size, unit, max) {
    if (size < unit || size % unit != 0 || size > max)
        throw BOARD + " " + what + " must be a multiple of " + unit + " bytes up to " + max + ", not " + size;
}

function cpu_dump(d, prg_size, crc) {
    check_size("PRG", prg_size, PRG_BANK, MAX_PRG);
    local banks = prg_size / PRG_BANK;
    for (local bank = 0; bank < banks - 1; bank++) {
        cpu_write(d, 0x8008, bank);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xC000, PRG_BANK);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        cpu_write(d, 0x8000, bank & 0xFF, 0x8001, (bank + 1) & 0xFF,
                     0x8002, (bank + 2) & 0xFF, 0x8003, (bank + 3) & 0xFF,
                     0x8004, (bank + 4) & 0xFF, 0x8005, (bank + 5) & 0xFF,
                     0x8006, (bank + 6) & 0xFF, 0x8007, (bank + 7) & 0xFF);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// --- The 24C01 on the two-wire bus of $800D --------------------------------

const EEPROM_PORT = 0x800D;
const SDA_IN = 0x6000;
const SCL = 0x20;
const SDA = 0x40;
const RELEASE = 0xC0;      // read enable, and SDA high: the line is the EEPROM's
const EEPROM_SIZE = 128;
const PAGE = 4;            // the 24C01 writes pages of four bytes
const READ = 0x80;         // after the seven address bits
const FIRST_TRIES = 3;     // a chip at rest answers at once
const WRITE_POLLS = 1000;  // a write cycle lasts at most 10 ms

// Line changes wait here and go out eight to a batch; a read of SDA sends
// them first.
pending <- [];

function line(d, value) {
    pending.append(value);
    if (pending.len() == 8)
        flush(d);
}

function flush(d) {
    if (pending.len() == 0)
        return;
    local args = [getroottable(), d];
    foreach (value in pending) {
        args.append(EEPROM_PORT);
        args.append(value);
    }
    pending.clear();
    cpu_write.acall(args);
}

// A read of 1024 bytes goes to the dumper as it is; a shorter one as 2048.
function sda_high(d) {
    flush(d);
    return (cpu_peek(d, SDA_IN, 1024)[0] & 0x10) != 0;
}

// SDA falls while SCL is high.
function start(d) {
    line(d, SDA);
    line(d, SDA | SCL);
    line(d, SCL);
    line(d, 0);
}

// SDA rises while SCL is high.
function stop(d) {
    line(d, 0);
    line(d, SCL);
    line(d, SCL | SDA);
    flush(d);
}

// Sends eight bits, least significant first; true when the chip acknowledged.
function send(d, byte) {
    for (local bit = 0; bit < 8; bit++) {
        local level = (byte >> bit) & 1 ? SDA : 0;
        line(d, level);
        line(d, level | SCL);
        line(d, level);
    }
    line(d, RELEASE);
    line(d, RELEASE | SCL);
    local acked = !sda_high(d);
    line(d, RELEASE);
    return acked;
}

// Takes eight bits, least significant first, and acknowledges them unless
// `last`.
function receive(d, last) {
    local byte = 0;
    line(d, RELEASE);
    for (local bit = 0; bit < 8; bit++) {
        line(d, RELEASE | SCL);
        byte = byte | ((sda_high(d) ? 1 : 0) << bit);
        line(d, RELEASE);
    }
    local level = last ? SDA : 0;
    line(d, level);
    line(d, level | SCL);
    line(d, level);
    return byte;
}

const NO_EEPROM = "No serial EEPROM answered on this board: mapper 159 boards keep their save in a 24C01";
const STILL_WRITING = "The 24C01 EEPROM did not finish its write cycle";

// A start and the address byte (the word address and the read/write bit: the
// 24C01 has no device address), repeated while the chip does not answer (it
// answers nothing during a write cycle); `why` when it never does.
function select(d, address, tries, why) {
    for (local n = 0; n < tries; n++) {
        start(d);
        if (send(d, address))
            return;
        stop(d);
    }
    throw why;
}

function expect_ack(acked, what) {
    if (!acked)
        throw "The 24C01 EEPROM did not acknowledge " + what;
}

// The .sav of these boards holds the EEPROM's bytes, whatever the settings say.
function ram_size(d, size, crc) {
    return EEPROM_SIZE;
}

function read_eeprom(d) {
    select(d, READ | 0, FIRST_TRIES, NO_EEPROM);
    local chunk = [];
    for (local at = 0; at < EEPROM_SIZE; at++) {
        chunk.append(receive(d, at == EEPROM_SIZE - 1));
        if (chunk.len() == 16) {
            ram_store(d, chunk);
            chunk = [];
        }
    }
    stop(d);
}

function write_eeprom(d) {
    select(d, 0, FIRST_TRIES, NO_EEPROM);
    stop(d);
    for (local page = 0; page < EEPROM_SIZE; page += PAGE) {
        local bytes = ram_fetch(d, PAGE);
        select(d, page, WRITE_POLLS, STILL_WRITING);
        foreach (i, byte in bytes)
            expect_ack(send(d, byte), "the byte at " + (page + i));
        stop(d);
    }
    // The last write cycle ends before the operation does.
    select(d, 0, WRITE_POLLS, STILL_WRITING);
    stop(d);
}

// Reading or writing, as the operation binds ram_store or ram_fetch.
function ram_dump(d, size, crc) {
    if (size != EEPROM_SIZE)
        throw BOARD + " EEPROM saves are " + EEPROM_SIZE + " bytes, not " + size;
    if ("ram_fetch" in getroottable())
        write_eeprom(d);
    else
        read_eeprom(d);
}

// The most the board holds, for a dump that finds its sizes (--prg auto).
function dump_limits(d, prg_max, chr_max) {
    return { prg = MAX_PRG, chr = MAX_CHR };
}

// Bandai FCG boards (mapper 16): up to 256 KiB PRG and 256 KiB CHR. Two
// chips carry the same sixteen registers, decoded on A3-A0: the FCG-1 and
// FCG-2 at $6000-$7FFF, the LZ93D50 at $8000-$FFFF. $x0-$x7 select the
// 1 KiB CHR banks, $x8 the 16 KiB PRG bank at $8000 (bits 3-0);
// $C000-$FFFF is the last 16 KiB. The cartridge does not say which chip it
// carries, so every register is written at both places: each chip ignores
// the other's range (an FCG board has nothing that a write to $8000-$FFFF
// reaches, an LZ93D50 board nothing that a write to $6000-$7FFF reaches).
// No bus conflicts.
//
// Saves: the LZ93D50 boards that save keep it in a 256-byte serial EEPROM
// (24C02) on an I2C bus that the chip drives through $800D: bit 5 SCL, bit 6
// SDA, bit 7 lets go of SDA so that the EEPROM can drive it; bit 4 of a read
// of $6000-$7FFF is SDA as it reads. The .sav holds the EEPROM's 256 bytes.
// FCG-1/2 boards and LZ93D50 boards without EEPROM keep no save: nothing
// answers on the bus, and Read RAM and Write RAM stop with an error before
// anything is written (the submapper, which would tell, does not reach a
// script).
//
// Dump: 16 KiB of PRG per read (one batch of two writes; the last 16 KiB is
// read where it is fixed), 8 KiB of CHR per read (eight registers written at
// both places: two batches). $E000 is fixed, so a dump leaves what Info
// reads unchanged.

const BOARD = "Bandai FCG";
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
        cpu_write(d, 0x6008, bank, 0x8008, bank);
        cpu_read(d, 0x8000, PRG_BANK);
    }
    cpu_read(d, 0xC000, PRG_BANK);
}

// CHR registers first..first+3 set to banks from `bank` on, at both places.
function set_chr(d, first, bank) {
    cpu_write(d, 0x6000 + first, bank & 0xFF, 0x8000 + first, bank & 0xFF,
                 0x6001 + first, (bank + 1) & 0xFF, 0x8001 + first, (bank + 1) & 0xFF,
                 0x6002 + first, (bank + 2) & 0xFF, 0x8002 + first, (bank + 2) & 0xFF,
                 0x6003 + first, (bank + 3) & 0xFF, 0x8003 + first, (bank + 3) & 0xFF);
}

function ppu_dump(d, chr_size, crc) {
    check_size("CHR", chr_size, CHR_WINDOW, MAX_CHR);
    for (local bank = 0; bank < chr_size / 0x400; bank += 8) {
        set_chr(d, 0, bank);
        set_chr(d, 4, bank + 4);
        ppu_read(d, 0x0000, CHR_WINDOW);
    }
}

// --- The 24C02 on the I2C bus of $800D ---------------------------------------

const EEPROM_PORT = 0x800D;
const SDA_IN = 0x6000;
const SCL = 0x20;
const SDA = 0x40;
const RELEASE = 0xC0;      // read enable, and SDA high: the line is the EEPROM's
const EEPROM_SIZE = 256;
const PAGE = 4;            // the smallest page of the 24C02s Bandai fitted
const DEVICE = 0xA0;       // 1010 000 and the read/write bit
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

// Sends eight bits, most significant first; true when the chip acknowledged.
function send(d, byte) {
    for (local bit = 7; bit >= 0; bit--) {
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

// Takes eight bits, most significant first, and acknowledges them unless
// `last`.
function receive(d, last) {
    local byte = 0;
    line(d, RELEASE);
    for (local bit = 0; bit < 8; bit++) {
        line(d, RELEASE | SCL);
        byte = (byte << 1) | (sda_high(d) ? 1 : 0);
        line(d, RELEASE);
    }
    local level = last ? SDA : 0;
    line(d, level);
    line(d, level | SCL);
    line(d, level);
    return byte;
}

const NO_EEPROM = "No serial EEPROM answered on this board: FCG-1/2 boards and LZ93D50 boards without a 24C02 keep no save";
const STILL_WRITING = "The 24C02 EEPROM did not finish its write cycle";

// A start and the device address, repeated while the chip does not answer
// (it answers nothing during a write cycle); `why` when it never does.
function select(d, device, tries, why) {
    for (local n = 0; n < tries; n++) {
        start(d);
        if (send(d, device))
            return;
        stop(d);
    }
    throw why;
}

function expect_ack(acked, what) {
    if (!acked)
        throw "The 24C02 EEPROM did not acknowledge " + what;
}

// The .sav of these boards holds the EEPROM's bytes, whatever the settings say.
function ram_size(d, size, crc) {
    return EEPROM_SIZE;
}

function read_eeprom(d) {
    select(d, DEVICE, FIRST_TRIES, NO_EEPROM);
    expect_ack(send(d, 0), "the word address");
    start(d);
    expect_ack(send(d, DEVICE | 1), "a read");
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
    select(d, DEVICE, FIRST_TRIES, NO_EEPROM);
    stop(d);
    for (local page = 0; page < EEPROM_SIZE; page += PAGE) {
        local bytes = ram_fetch(d, PAGE);
        select(d, DEVICE, WRITE_POLLS, STILL_WRITING);
        expect_ack(send(d, page), "the word address " + page);
        foreach (i, byte in bytes)
            expect_ack(send(d, byte), "the byte at " + (page + i));
        stop(d);
    }
    // The last write cycle ends before the operation does.
    select(d, DEVICE, WRITE_POLLS, STILL_WRITING);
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

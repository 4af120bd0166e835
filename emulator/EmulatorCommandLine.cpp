#include "emulator/EmulatorCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "emulator/BoardRegistry.h"

namespace emu {

namespace {

bool parseInt(const std::string& text, long long low, long long high, long long* value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    *value = v;
    return true;
}

bool parseLinkKey(const std::string& text, uint8_t key[8]) {
    if (text.size() != 16) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        const std::string pair = text.substr(2 * i, 2);
        char* end = nullptr;
        const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
            return false;
        }
        key[i] = static_cast<uint8_t>(v);
    }
    return true;
}

// Up to 8 hexadecimal digits, with or without 0x.
bool parseCrc32(const std::string& text, uint32_t* crc) {
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = prefixed ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    *crc = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
}

// A byte offset in decimal or, with 0x, in hexadecimal, below 16 MiB.
bool parseOffset(const std::string& text, long long* offset) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    for (char c : digits) {
        if (hex ? !std::isxdigit(static_cast<unsigned char>(c))
                : !std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    *offset = std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
    return *offset < (1LL << 24);
}

std::string absolute(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// Walks the arguments: options with their values, and the positional ones.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return at_ >= args_.size(); }
    const std::string& next() { return args_[at_++]; }
    bool value(const std::string& option, std::string* out, std::string* error) {
        if (done()) {
            *error = option + " needs a value";
            return false;
        }
        *out = next();
        return true;
    }

private:
    const std::vector<std::string>& args_;
    size_t at_ = 0;
};

bool number(ArgumentReader& reader, const std::string& option, long long low, long long high,
            long long* value, std::string* error) {
    std::string text;
    if (!reader.value(option, &text, error)) {
        return false;
    }
    if (!parseInt(text, low, high, value)) {
        *error = option + ": '" + text + "' is not a number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
    }
    return true;
}

}  // namespace

bool parseSize(const std::string& text, uint32_t* bytes) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        ++digits;
    }
    if (digits == 0 || digits > 10) {
        return false;
    }
    const unsigned long long number = std::strtoull(text.substr(0, digits).c_str(), nullptr, 10);
    const std::string unit = text.substr(digits);
    unsigned long long factor = 0;
    if (unit.empty()) {
        factor = 1;
    } else if (unit == "K" || unit == "k" || unit == "KiB" || unit == "KB") {
        factor = 1024;
    } else if (unit == "M" || unit == "m" || unit == "MiB" || unit == "MB") {
        factor = 1024 * 1024;
    } else {
        return false;
    }
    const unsigned long long value = number * factor;
    if (value > UINT32_MAX) {
        return false;
    }
    *bytes = static_cast<uint32_t>(value);
    return true;
}

std::string emulatorUsage() {
    return R"(fcdumper-emu: an emulated cartridge dumper, mounted as a volume.

Usage:
  fcdumper-emu mount MOUNTPOINT [options]
  fcdumper-emu generate --mapper N [--submapper N] --prg SIZE --chr SIZE
                        [--battery] [--ram SIZE] [--mirroring h|v|4] [--seed N]
                        [--tail-crc HEX] [--rom-crc HEX] [--repeat-banks] OUT.nes
  fcdumper-emu firmware-package FILE
  fcdumper-emu boards
  fcdumper-emu --help | --version

mount: serves the dumper's files (O-DRIVER.DMP, CMD.CMD, DUMP.ROM) at MOUNTPOINT,
an empty folder, as a filesystem of type fuse.fcdumper-emu whose source is the
volume label. Detaches unless --foreground; stops (saving the save RAM and the
--state file) on SIGINT, SIGTERM or `fusermount3 -u MOUNTPOINT`.
  --image FILE.nes         the cartridge in the slot (default: an empty slot, the
                           bus reads 0xFF)
  --board MAPPER           build this board instead of the header's mapper
  --flash                  PRG (and CHR ROM, if any) are rewritable NOR flash
  --save FILE.sav          battery RAM file, loaded at start and written on stop
                           (default: the image's name with .sav)
  --label TEXT             volume label (default "RA Zavizo"; spaces allowed)
  --wine-drive-files       also serve .windows-label and .windows-serial in the
                           root, the files Wine reads the label and serial number
                           of a drive mapped to it from (the Windows programs
                           know the emulated dumper by that serial number)
  --firmware-version N     application version, reported as NES_PCB02_FW<N>
                           (default 305; 0 leaves the application area blank)
  --boot application|bootloader-v2|bootloader-legacy
                           what runs at start (default application)
  --legacy-bootloader      the bootloader is the legacy build (BOOT0301_NES) also
                           when the dumper starts in its application
  --unknown-bootloader     the bootloader banks hold a build the firmware package
                           does not recognise
  --link-key HEX16         the link key, 16 hex digits (default 3A915C07E428B66D)
  --state FILE             the dumper's own state across mounts: program flash,
                           link key and boot side are loaded from FILE when it
                           exists (the firmware options above then do not
                           apply) and written to it on stop, so that a pulled
                           cable and a replug can be played from the shell
  --trace FILE             log every transaction, one line each
  --timing                 add USB full-speed latency and throughput (~1 ms per
                           transaction, ~800 KB/s)
  --foreground             stay in the foreground
 Faults, for tests:
  --unplug-after N         every transaction after the Nth fails, as if unplugged
  --unstable               reads of CPU $E000-$FFFF differ from read to read
  --failing-bank J         writes to application bank J (0-19) do not take
  --fail-link-key          readLinkKey gives no answer (the answer read fails)
  --erase-never-finishes   a cartridge flash erase stays busy forever
  --stuck-ram-bit OFFSET[:BIT]
                           bit BIT (0-7, default 0) of save-memory byte OFFSET
                           (decimal, or hexadecimal with 0x) keeps the value it
                           has at start, whatever is written: battery RAM or a
                           serial EEPROM that does not take a bit
  --flash-ignores-writes [chr:]OFFSET
                           the 4 KiB flash sector holding this PRG offset (with
                           chr:, this CHR offset) keeps its old contents: erases
                           and programs there do not take (with --flash)
  --command-file-link PATH a crafted volume: CMD.CMD is a symbolic link to PATH
                           (mount only; the program must refuse such a volume)
  --freeze-while FILE      a volume that stops answering: while FILE exists every
                           request waits unanswered (mount only)

generate: writes a synthetic cartridge image with deterministic contents.
  --mapper N               the board (mapper number)
  --submapper N            the board's variant (NES 2.0 submapper, 0-15), where
                           a mapper number covers several wirings
  --prg SIZE, --chr SIZE   sizes in bytes, or with K/M (e.g. 128K); --chr 0: CHR RAM
  --battery                battery-backed save RAM
  --ram SIZE               save RAM size (default 8K with --battery)
  --mirroring h|v|4        nametable mirroring (default v)
  --seed N                 contents seed (default 1)
  --tail-crc HEX           the CRC-32 of the 8 KiB at CPU $E000-$FFFF after
                           power-on (the tail CRC), so that the cartridge
                           identifies as the game database's entry with it
  --rom-crc HEX            the CRC-32 of PRG followed by CHR, so that a dump of
                           the cartridge verifies as the ROM catalogue's entry
  --repeat-banks           banks that repeat in the game's own data: the first
                           8 KiB of PRG (1 KiB of CHR) again at every
                           power-of-two bank from 2 on, the last again below
                           the middle; no half of PRG or CHR repeats the other

boards: lists the boards the emulator carries, one tab-separated line each:
mapper, board, the submappers that name its variants, the PRG, CHR ROM and
CHR RAM it can hold, where it keeps a save, and which 8 KiB of PRG it shows at
CPU $E000 after power-on (where generate --tail-crc puts the tail CRC).

firmware-package: writes the reference firmware package (application version 305
and the known bootloader's bank CRCs), as data/firmware/emulated-dumper.fwpkg,
marked as the emulated dumper's: the program never writes it to a real dumper.
)";
}

namespace {

std::string kib(uint32_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KiB"
                             : std::to_string(bytes) + " bytes";
}

std::string range(uint32_t least, uint32_t most) {
    if (most == 0)
        return "-";
    return least == most ? kib(most) : kib(least).substr(0, kib(least).find(' ')) + "-" + kib(most);
}

std::string saveText(const BoardTraits::Save& save) {
    switch (save.kind) {
        case SaveKind::None:
            return "-";
        case SaveKind::Ram:
            return "RAM, " + range(std::min<uint32_t>(save.max, 8 * 1024), save.max);
        case SaveKind::Eeprom:
            return "serial EEPROM";
        case SaveKind::ChipRam:
            return "RAM in the chip";
        case SaveKind::Flash:
            return "its PRG flash";
    }
    return "-";
}

}  // namespace

std::string boardListing() {
    std::vector<const BoardTraits*> rows;
    for (const BoardTraits& row : boardRegistry())
        rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const BoardTraits* a, const BoardTraits* b) { return a->mapper < b->mapper; });
    std::string text =
        "mapper\tboard\tsubmappers\tPRG\tCHR ROM\tCHR RAM\tsave\t$E000 at power-on\n";
    for (const BoardTraits* row : rows) {
        std::string submappers;
        for (int submapper : row->submappers)
            submappers += (submappers.empty() ? "" : " ") + std::to_string(submapper);
        std::string prg = range(row->prg.min, row->prg.max);
        if (row->prg.max > row->prg.min)
            prg += " in " + kib(row->prg.unit) + " steps";
        if (row->flash != FlashKind::None)
            prg += row->flash == FlashKind::Always ? ", flash" : ", or flash";
        const std::string tail = row->tailWithin
                                     ? "the last 8 KiB of the first " + kib(row->tailWithin)
                                     : std::string("the last 8 KiB");
        text += std::to_string(row->mapper) + "\t" + row->name + "\t" +
                (submappers.empty() ? "-" : submappers) + "\t" + prg + "\t" +
                range(8 * 1024, row->chr.romMax) + "\t" + range(row->chr.ramMax, row->chr.ramMax) +
                "\t" + saveText(row->save) + "\t" + tail + "\n";
    }
    return text;
}

bool parseMountArguments(const std::vector<std::string>& args, MountCommand* command,
                         std::string* error) {
    ArgumentReader reader(args);
    EmulatorOptions& o = command->options;
    while (!reader.done()) {
        const std::string arg = reader.next();
        std::string text;
        long long n = 0;
        if (arg == "--image") {
            if (!reader.value(arg, &o.imagePath, error))
                return false;
        } else if (arg == "--board") {
            if (!number(reader, arg, 0, 4095, &n, error))
                return false;
            o.mapperOverride = static_cast<int>(n);
        } else if (arg == "--flash") {
            o.flash = true;
        } else if (arg == "--save") {
            if (!reader.value(arg, &o.savePath, error))
                return false;
        } else if (arg == "--label") {
            if (!reader.value(arg, &o.label, error))
                return false;
            if (o.label.empty()) {
                *error = "--label: the label cannot be empty";
                return false;
            }
        } else if (arg == "--wine-drive-files") {
            o.wineDriveFiles = true;
        } else if (arg == "--firmware-version") {
            if (!number(reader, arg, 0, 9999, &n, error))
                return false;
            o.firmwareVersion = static_cast<int>(n);
        } else if (arg == "--boot") {
            if (!reader.value(arg, &text, error))
                return false;
            if (text == "application") {
                o.bootMode = BootMode::Application;
            } else if (text == "bootloader-v2") {
                o.bootMode = BootMode::BootloaderV2;
            } else if (text == "bootloader-legacy") {
                o.bootMode = BootMode::BootloaderLegacy;
            } else {
                *error =
                    "--boot: '" + text + "' is not application, bootloader-v2 or bootloader-legacy";
                return false;
            }
        } else if (arg == "--legacy-bootloader") {
            o.legacyBootloader = true;
        } else if (arg == "--unknown-bootloader") {
            o.knownBootloader = false;
        } else if (arg == "--link-key") {
            if (!reader.value(arg, &text, error))
                return false;
            if (!parseLinkKey(text, o.linkKey)) {
                *error = "--link-key: '" + text + "' is not 16 hexadecimal digits";
                return false;
            }
        } else if (arg == "--state") {
            if (!reader.value(arg, &o.statePath, error))
                return false;
        } else if (arg == "--trace") {
            if (!reader.value(arg, &o.tracePath, error))
                return false;
        } else if (arg == "--timing") {
            o.timing = true;
        } else if (arg == "--foreground" || arg == "-f") {
            command->foreground = true;
        } else if (arg == "--unplug-after") {
            if (!number(reader, arg, 0, 1LL << 40, &n, error))
                return false;
            o.unplugAfter = static_cast<int>(std::min<long long>(n, INT32_MAX));
        } else if (arg == "--unstable") {
            o.unstableCartridge = true;
        } else if (arg == "--failing-bank") {
            if (!number(reader, arg, 0, 19, &n, error))
                return false;
            o.failingBank = static_cast<int>(n);
        } else if (arg == "--fail-link-key") {
            o.failLinkKey = true;
        } else if (arg == "--erase-never-finishes") {
            o.eraseNeverFinishes = true;
        } else if (arg == "--stuck-ram-bit") {
            if (!reader.value(arg, &text, error))
                return false;
            const size_t colon = text.find(':');
            long long offset = 0;
            long long bit = 0;
            if (!parseOffset(text.substr(0, colon), &offset) ||
                (colon != std::string::npos && !parseInt(text.substr(colon + 1), 0, 7, &bit))) {
                *error = "--stuck-ram-bit: '" + text +
                         "' is not OFFSET or OFFSET:BIT (a byte offset, a bit from 0 to 7)";
                return false;
            }
            o.stuckRamByte = static_cast<int>(offset);
            o.stuckRamBit = static_cast<int>(bit);
        } else if (arg == "--flash-ignores-writes") {
            if (!reader.value(arg, &text, error))
                return false;
            const bool chr = text.rfind("chr:", 0) == 0;
            long long offset = 0;
            if (!parseOffset(chr ? text.substr(4) : text, &offset)) {
                *error = "--flash-ignores-writes: '" + text +
                         "' is not a PRG offset or chr: and a CHR offset";
                return false;
            }
            o.flashStuckOffset = static_cast<int>(offset);
            o.flashStuckChr = chr;
        } else if (arg == "--command-file-link") {
            if (!reader.value(arg, &o.commandFileLink, error))
                return false;
        } else if (arg == "--freeze-while") {
            if (!reader.value(arg, &o.freezeWhile, error))
                return false;
        } else if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (command->mountPoint.empty()) {
            command->mountPoint = arg;
        } else {
            *error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    if (command->mountPoint.empty()) {
        *error = "mount needs a MOUNTPOINT";
        return false;
    }
    command->mountPoint = absolute(command->mountPoint);
    o.imagePath = absolute(o.imagePath);
    o.savePath = absolute(o.savePath);
    o.tracePath = absolute(o.tracePath);
    o.commandFileLink = absolute(o.commandFileLink);
    o.freezeWhile = absolute(o.freezeWhile);
    o.statePath = absolute(o.statePath);
    return true;
}

bool parseGenerateArguments(const std::vector<std::string>& args, GenerateCommand* command,
                            std::string* error) {
    ArgumentReader reader(args);
    CartridgeSpec& spec = command->spec;
    bool mapper = false, prg = false, chr = false;
    while (!reader.done()) {
        const std::string arg = reader.next();
        std::string text;
        long long n = 0;
        if (arg == "--mapper") {
            if (!number(reader, arg, 0, 4095, &n, error))
                return false;
            spec.mapper = static_cast<int>(n);
            mapper = true;
        } else if (arg == "--submapper") {
            if (!number(reader, arg, 0, 15, &n, error))
                return false;
            spec.submapper = static_cast<int>(n);
        } else if (arg == "--prg" || arg == "--chr" || arg == "--ram") {
            if (!reader.value(arg, &text, error))
                return false;
            uint32_t bytes = 0;
            if (!parseSize(text, &bytes)) {
                *error = arg + ": '" + text + "' is not a size (bytes, or with K or M)";
                return false;
            }
            if (arg == "--prg") {
                spec.prgSize = bytes;
                prg = true;
            } else if (arg == "--chr") {
                spec.chrSize = bytes;
                chr = true;
            } else {
                spec.saveRamSize = bytes;
            }
        } else if (arg == "--battery") {
            spec.battery = true;
        } else if (arg == "--repeat-banks") {
            spec.repeatedBanks = true;
        } else if (arg == "--mirroring") {
            if (!reader.value(arg, &text, error))
                return false;
            if (text == "h") {
                spec.mirroring = Mirroring::Horizontal;
            } else if (text == "v") {
                spec.mirroring = Mirroring::Vertical;
            } else if (text == "4") {
                spec.mirroring = Mirroring::FourScreen;
            } else {
                *error = "--mirroring: '" + text + "' is not h, v or 4";
                return false;
            }
        } else if (arg == "--seed") {
            if (!number(reader, arg, 0, UINT32_MAX, &n, error))
                return false;
            spec.seed = static_cast<uint32_t>(n);
        } else if (arg == "--tail-crc") {
            if (!reader.value(arg, &text, error))
                return false;
            if (!parseCrc32(text, &spec.tailCrc)) {
                *error = "--tail-crc: '" + text + "' is not a CRC-32 (up to 8 hexadecimal digits)";
                return false;
            }
            spec.forceTailCrc = true;
        } else if (arg == "--rom-crc") {
            if (!reader.value(arg, &text, error))
                return false;
            if (!parseCrc32(text, &spec.romCrc)) {
                *error = "--rom-crc: '" + text + "' is not a CRC-32 (up to 8 hexadecimal digits)";
                return false;
            }
            spec.forceRomCrc = true;
        } else if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (command->output.empty()) {
            command->output = arg;
        } else {
            *error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    if (!mapper || !prg || !chr) {
        *error = "generate needs --mapper, --prg and --chr";
        return false;
    }
    if (command->output.empty()) {
        *error = "generate needs the OUT.nes file name";
        return false;
    }
    return true;
}

}  // namespace emu

#include <cstdio>

#include "cli/CartridgeCommands.h"
#include "cli/CliCommand.h"
#include "cli/DbEntryCommand.h"
#include "cli/DevicesCommand.h"
#include "cli/InfoCommand.h"
#include "cli/UpdateFirmwareCommand.h"
#include "cli/VerifyCommand.h"

// One row per subcommand, in the order --help lists them.
const std::vector<CliCommand>& cliCommands() {
    static const std::vector<CliCommand> commands = {
        {"devices", "devices",
         "Lists the removable volumes in the order they are examined, marks the first\n"
         "one that holds a dumper, and prints its label and identity.\n"
         "Exit status: 0 when a dumper is found, 1 when none, 2 on a usage error.",
         runDevicesCommand, true},
        {"info", "info [--mapper N] [--old-adapter] [--catalogue FILE]...",
         "Identifies the cartridge in the dumper as the Info button does: prints the\n"
         "dumper's label and firmware and what the game database knows of the cartridge,\n"
         "then the settings it chose as options for a dump (--mapper N --mirroring X\n"
         "--prg SIZE --chr SIZE --ram SIZE). --old-adapter: the old NES adapter is in use.\n"
         "--catalogue FILE: a No-Intro DAT or NES 2.0 XML database read beside the files\n"
         "of ~/.local/share/fcdumper/catalogue/ (repeatable). A cartridge that neither\n"
         "the database nor the catalogue knows is probed for the mapper its catalogue\n"
         "candidates share, else for --mapper N (0-255): the board's script finds CHR RAM\n"
         "or ROM and the PRG and CHR sizes by mirrors (\"Probed: PRG 128K, CHR RAM\"), and\n"
         "the options are printed with them.\n"
         "Exit status: 0 when the cartridge was identified, 1 otherwise, 2 on a usage error.",
         runInfoCommand, true},
        {"dump",
         "dump FILE.nes [--mapper N] [--mirroring M] [--prg SIZE|auto] [--chr SIZE|auto] "
         "[--ram SIZE] "
         "[--old-adapter] [--passes 1|2] [--header ines|nes2] [--catalogue FILE]... "
         "[--report FILE.txt]",
         "Dumps the cartridge's ROM to an iNES image with the mapper script of the given\n"
         "mapper, as the Dump button does. Options are the settings panel's values and\n"
         "default to its start values: --mapper 0 (0-255), --mirroring AUTO (VERTICAL,\n"
         "HORIZONTAL, AUTO, 4-SCREEN), --prg 16K (16K-2048K), --chr NONE (NONE, 8K-1024K),\n"
         "--ram NONE (NONE, 8K, 16K, 32K); sizes by label or in bytes. `info` prints them.\n"
         "--prg auto, --chr auto: the size is found from the cartridge: it is read at the\n"
         "most its board holds (CHR RAM found by writing a few bytes and putting them\n"
         "back), and the smallest power of two whose repetition makes up the rest is\n"
         "kept, comparing whole halves; the lines say what was read and kept.\n"
         "--old-adapter: the old NES adapter is in use. Prints the console's lines and\n"
         "\">Success!\" or \">Operation failure.\"; a progress bar goes to stderr on a terminal.\n"
         "An existing FILE is replaced only by a complete dump. Ctrl-C (or SIGTERM, or\n"
         "SIGHUP when the terminal closes) stops after the transfer in flight and writes\n"
         "nothing; a second Ctrl-C or SIGTERM ends at once, also when the dumper has\n"
         "stopped answering. FILE may not lie on the dumper's own volume.\n"
         "Prints the CRC-32, SHA-1 and SHA-256 of the ROM without its header (PRG, then\n"
         "CHR). Every dump is checked: the CRC-32 of its PRG and CHR is looked up in the\n"
         "ROM catalogue and in the user's catalogue files (\"Verified: <name>\"), which\n"
         "match on CRC-32 and size, confirmed by SHA-1 where they list one; a dump no\n"
         "catalogue knows is read a second time and written only when both reads agree.\n"
         "--passes 1 never reads twice (for boards known to read reliably), --passes 2\n"
         "always does. --header nes2: a verified dump gets the NES 2.0 header of the NES\n"
         "2.0 database that knows it, else the catalogue's; the default ines writes the\n"
         "iNES header made from the options. --catalogue FILE: a No-Intro DAT or NES 2.0\n"
         "XML database read beside the files of ~/.local/share/fcdumper/catalogue/\n"
         "(repeatable). --report FILE.txt: a plain-text report of the run (settings,\n"
         "dumper, checksums, transactions, duration, passes, the lines printed), written\n"
         "also when the dump fails.\n"
         "Exit status: 0 on success, 1 on failure, 2 on a usage error, 128 + the signal's\n"
         "number when stopped by one (130 for Ctrl-C).",
         runDumpCommand, true},
        {"read-ram", "read-ram FILE.sav --ram SIZE [--mapper N] [--old-adapter]",
         "Reads the cartridge's battery-backed save RAM to a .sav file, as Read RAM does.\n"
         "Takes the options of `dump`; --ram (8K, 16K or 32K) is required. A board whose\n"
         "script knows its save memory (a serial EEPROM) gives that many bytes instead.\n"
         "Exit status: 0 on success, 1 on failure, 2 on a usage error.",
         runReadRamCommand, true},
        {"write-ram",
         "write-ram FILE.sav --ram SIZE [--mapper N] [--old-adapter] [--no-backup] "
         "[--no-verify]",
         "Writes the first --ram bytes of a .sav file to the cartridge's save RAM, as\n"
         "Write RAM does. Takes the options of `dump`; --ram is required. FILE must be a\n"
         "regular file. A board whose script knows its save memory (a serial EEPROM)\n"
         "takes that many bytes instead.\n"
         "First the cartridge's save is read and kept in a new file of\n"
         "~/.local/share/fcdumper/backups/, named after the game and the time; when that\n"
         "fails nothing is written. Afterwards the save is read back and compared\n"
         "(\"Save RAM verified.\", or the differing ranges and a failure).\n"
         "--no-backup: write without keeping the cartridge's save first. --no-verify:\n"
         "do not read it back. A first Ctrl-C (SIGTERM, SIGHUP) while the save is kept\n"
         "stops with nothing written; during the write it lets the write finish, so that\n"
         "the save RAM is never left half written, and skips the read-back.\n"
         "Exit status: 0 on success, 1 on failure, 2 on a usage error.",
         runWriteRamCommand, true},
        {"flash", "flash FILE.nes [--old-adapter] [--no-verify]",
         "Erases and programs a rewritable cartridge with an iNES image, as FLASH does.\n"
         "The mapper and the sizes come from the image's iNES or NES 2.0 header. An image\n"
         "with a trainer, a mapper above 255, or sizes or a board that the mapper script\n"
         "cannot flash is refused before anything is erased. Afterwards the cartridge is\n"
         "read back with the script's dump entries and compared with the image (\"Flash\n"
         "verified.\", or the differing ranges and a failure); --no-verify skips that.\n"
         "Exit status: 0 on success, 1 on failure, 2 on a usage error.",
         runFlashCommand, true},
        {"verify", "verify FILE.nes [--catalogue FILE]...",
         "Prints the CRC-32, SHA-1 and SHA-256 of a dumped image without its header and\n"
         "looks it up in the ROM catalogue and the user's catalogue files as a dump is:\n"
         "prints \"Verified: <name>\" and its header field by field against the listed\n"
         "one, or \"Not in the catalogue.\". --catalogue FILE: a No-Intro DAT or NES 2.0\n"
         "XML database read beside the files of ~/.local/share/fcdumper/catalogue/\n"
         "(repeatable). Needs no dumper.\n"
         "Exit status: 0 when verified, 1 when not verified or the file cannot be read,\n"
         "2 on a usage error.",
         runVerifyCommand, false},
        {"update-firmware", "update-firmware",
         "Runs one firmware update attempt on the dumper, as the Update tab does: reboots\n"
         "it into its bootloader where it can (run the command again afterwards) or\n"
         "rewrites its firmware bank by bank. A build without a firmware package refuses;\n"
         "one carrying the emulated dumper's package updates only emulated dumpers.\n"
         "Exit status: 0 when the attempt ended normally, 1 on failure, 2 on a usage error.",
         runUpdateFirmwareCommand, true},
        {"db-entry", "db-entry FILE.nes [--title TEXT]",
         "Prints the game database row (data/gamedb/GameDatabase.txt) of a ROM image\n"
         "dumped from a cartridge you own: title (from --title, else ?), mirroring,\n"
         "battery, PRG and CHR CRC-32 and sizes, tail CRC and mapper. The tail CRC is the\n"
         "CRC-32 of the 8 KiB the cartridge shows at CPU $E000-$FFFF at power-on, which is\n"
         "the last 8 KiB of PRG on NROM (0), UxROM (2), CNROM (3), MMC3 (4), UNROM 512\n"
         "(30), FME-7 (69) and DxROM (206); other boards are refused.\n"
         "Exit status: 0 when the row was printed, 1 when the file cannot be used, 2 on a\n"
         "usage error.",
         runDbEntryCommand, false},
    };
    return commands;
}

int usageError(const CliCommand& command, const std::string& message) {
    std::fprintf(stderr, "fcdumper-cli: %s\nusage: fcdumper-cli %s\n", message.c_str(),
                 command.synopsis);
    return kExitUsage;
}

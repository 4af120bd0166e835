#include "cli/DbEntryCommand.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/CliCommand.h"
#include "cli/RegularFile.h"
#include "data/gamedb/generator/GameDatabaseSource.h"
#include "identification/Crc32.h"

namespace {

constexpr size_t kHeaderLength = 16;
constexpr size_t kTrainerLength = 512;
constexpr uint32_t kTailLength = 8192;
// The largest sizes the settings panel offers: a larger image is no cartridge
// this program can dump, and it is never read into memory.
constexpr uint32_t kLargestPrg = 2048 * 1024;
constexpr uint32_t kLargestChr = 1024 * 1024;

// Boards whose CPU $E000-$FFFF shows the last 8 KiB of PRG from power-on: NROM,
// UxROM, CNROM, MMC3, UNROM 512, FME-7 and DxROM fix it there. Elsewhere it
// depends on a bank register that powers up undefined.
constexpr int kFixedTailMappers[] = {0, 2, 3, 4, 30, 69, 206};

const CliCommand& command() {
    for (const CliCommand& c : cliCommands()) {
        if (std::string(c.name) == "db-entry") {
            return c;
        }
    }
    return cliCommands().front();
}

int fail(const std::string& message) {
    std::fprintf(stderr, "fcdumper-cli: %s\n", message.c_str());
    return kExitFailure;
}

struct Image {
    int mapper = 0;
    uint32_t mirroring = 0;
    bool battery = false;
    size_t prgOffset = 0;
    uint32_t prgSize = 0;  // bytes
    uint32_t chrSize = 0;  // bytes
};

// The header fields a database row needs; false with a message otherwise.
// `file` holds at least the header; `fileSize` is the size of the whole file.
bool readHeader(const std::vector<uint8_t>& file, uint64_t fileSize, Image* image,
                std::string* error) {
    if (file.size() < kHeaderLength || file[0] != 'N' || file[1] != 'E' || file[2] != 'S' ||
        file[3] != 0x1A) {
        *error = "not an iNES image (no \"NES\\x1A\" at its start)";
        return false;
    }
    const uint8_t flags6 = file[6];
    const uint8_t flags7 = file[7];
    uint32_t prgUnits = file[4];
    uint32_t chrUnits = file[5];
    if ((flags7 & 0x0C) == 0x08) {  // NES 2.0
        if ((file[9] & 0x0F) == 0x0F || (file[9] & 0xF0) == 0xF0) {
            *error =
                "the header gives a size in exponent form, which no cartridge in the "
                "database has";
            return false;
        }
        prgUnits |= static_cast<uint32_t>(file[9] & 0x0F) << 8;
        chrUnits |= static_cast<uint32_t>(file[9] & 0xF0) << 4;
        image->mapper = (flags6 >> 4) | (flags7 & 0xF0) | ((file[8] & 0x0F) << 8);
    } else if ((flags7 & 0x0C) == 0 && file[12] == 0 && file[13] == 0 && file[14] == 0 &&
               file[15] == 0) {
        image->mapper = (flags6 >> 4) | (flags7 & 0xF0);
    } else {
        // Bytes 7-15 hold junk left by old tools: only the low nibble is trustworthy.
        image->mapper = flags6 >> 4;
    }
    image->mirroring = (flags6 & 0x08) ? 4 : (flags6 & 0x01) ? 0 : 1;
    image->battery = (flags6 & 0x02) != 0;
    image->prgOffset = kHeaderLength + ((flags6 & 0x04) ? kTrainerLength : 0);
    image->prgSize = prgUnits * 16384;
    image->chrSize = chrUnits * 8192;
    if (image->prgSize == 0) {
        *error = "the header gives no PRG ROM";
        return false;
    }
    if (image->mapper > 255) {
        *error = "mapper " + std::to_string(image->mapper) +
                 " is beyond the database's mapper numbers (0-255)";
        return false;
    }
    if (image->prgSize > kLargestPrg || image->chrSize > kLargestChr) {
        *error = "the header gives " + std::to_string(image->prgSize) + " bytes of PRG and " +
                 std::to_string(image->chrSize) + " of CHR; the largest cartridge the settings " +
                 "offer has " + std::to_string(kLargestPrg) + " and " + std::to_string(kLargestChr);
        return false;
    }
    const size_t needed = image->prgOffset + image->prgSize + image->chrSize;
    if (fileSize < needed) {
        *error = "the file has " + std::to_string(fileSize) + " bytes, its header promises " +
                 std::to_string(needed);
        return false;
    }
    return true;
}

// Reads the header and then only what it declares (trainer, PRG, CHR), never
// the rest of a file that may be anything; false with a message otherwise.
// The open does not wait on a FIFO, and what is read is what was checked.
bool loadImage(const std::string& path, std::vector<uint8_t>* file, Image* image,
               std::string* error) {
    const RegularFile in(path);
    if (!in.isOpen()) {
        *error = "cannot be read";
        return false;
    }
    if (!in.isRegular()) {
        *error = "not a regular file";
        return false;
    }
    file->assign(kHeaderLength, 0);
    const size_t headerBytes = std::min<uint64_t>(kHeaderLength, in.size());
    file->resize(in.readAt(file->data(), headerBytes, 0) ? headerBytes : 0);
    if (!readHeader(*file, in.size(), image, error)) {
        return false;
    }
    const size_t needed = image->prgOffset + image->prgSize + image->chrSize;
    file->resize(needed);
    if (!in.readAt(file->data() + kHeaderLength, needed - kHeaderLength, kHeaderLength)) {
        *error = "the file ended while it was read";
        return false;
    }
    return true;
}

}  // namespace

int runDbEntryCommand(const std::vector<std::string>& args) {
    std::string path;
    std::optional<std::string> title;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--title") {
            if (i + 1 >= args.size()) {
                return usageError(command(), "--title needs a text");
            }
            title = args[++i];
        } else if (a.rfind("--title=", 0) == 0) {
            title = a.substr(8);
        } else if (!a.empty() && a[0] == '-') {
            return usageError(command(), "unknown option '" + a + "'");
        } else if (path.empty()) {
            path = a;
        } else {
            return usageError(command(), "unexpected argument '" + a + "'");
        }
    }
    if (path.empty()) {
        return usageError(command(), "no image file given");
    }

    std::vector<uint8_t> file;
    Image image;
    std::string error;
    if (!loadImage(path, &file, &image, &error)) {
        return fail(path + ": " + error);
    }
    bool fixedTail = false;
    for (int mapper : kFixedTailMappers) {
        fixedTail = fixedTail || mapper == image.mapper;
    }
    if (!fixedTail) {
        return fail(path + ": mapper " + std::to_string(image.mapper) +
                    " does not fix the last 8 KiB of PRG at $E000-$FFFF, so what the cartridge "
                    "shows there at power-on cannot be told from the file. With the cartridge in "
                    "the dumper, `fcdumper-cli info` shows that tail CRC when the database does "
                    "not know it.");
    }

    const uint8_t* prg = file.data() + image.prgOffset;
    const uint8_t* chr = prg + image.prgSize;
    gamedb::RomRow row;
    row.title = title;
    row.mirroring = image.mirroring;
    row.battery = image.battery ? 1 : 0;
    row.prgCrc = calcCrc32(prg, image.prgSize);
    row.prgSize = image.prgSize;
    row.chrCrc = image.chrSize ? calcCrc32(chr, image.chrSize) : 0;
    row.chrSize = image.chrSize;
    row.tailCrc = calcCrc32(prg + image.prgSize - kTailLength, kTailLength);
    row.mapper = static_cast<uint32_t>(image.mapper);
    const std::string line = gamedb::formatRomRow(row);

    // The title must survive the database's own reader (UTF-8, no control characters).
    gamedb::DatabaseSource check;
    gamedb::SourceError sourceError;
    if (!gamedb::parseDatabaseSource("[rom]\n" + line + "\n", &check, &sourceError)) {
        return usageError(command(), "--title: " + sourceError.message);
    }
    std::printf("%s\n", line.c_str());
    return kExitSuccess;
}

#include "cli/VerifyCommand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/CatalogueOptions.h"
#include "cli/CliCommand.h"
#include "device/DumperLink.h"
#include "identification/CatalogueMatch.h"
#include "identification/HeaderFields.h"
#include "identification/RomChecksums.h"

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kTrainerSize = 512;
constexpr uint8_t kMagic[4] = {0x4E, 0x45, 0x53, 0x1A};

const CliCommand& command() {
    for (const CliCommand& c : cliCommands()) {
        if (std::string(c.name) == "verify") {
            return c;
        }
    }
    return cliCommands().front();
}

std::string mirroringName(int code) {
    return code == 0 ? "VERTICAL" : code == 4 ? "4-SCREEN" : "HORIZONTAL";
}

std::string bytes(uint64_t size) {
    if (size != 0 && size % 1024 == 0) {
        return std::to_string(size / 1024) + " KiB";
    }
    return std::to_string(size) + " bytes";
}

// The most ROM a header can declare in NES 2.0's plain size form: 4095 units
// of PRG and of CHR. No cartridge holds more, so no more is ever read.
constexpr uint64_t kLargestRom = 4095ull * 16384 + 4095ull * 8192;

// What follows the header (and a trainer): PRG and CHR as the header declares
// them when the file holds them, else everything there is.
uint64_t romLength(uint64_t fileSize, const HeaderFields& fields) {
    const uint64_t start = kHeaderSize + (fields.trainer ? kTrainerSize : 0);
    if (fileSize <= start) {
        return 0;
    }
    const uint64_t held = fileSize - start;
    const uint64_t declared = fields.prgSize + fields.chrSize;
    return declared != 0 && declared <= held ? declared : held;
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

struct Row {
    const char* field;
    std::string file;
    std::string listed;
};

}  // namespace

int runVerifyCommand(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    QStringList catalogues;
    for (size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        if (takeCatalogueOption(args, &i, &catalogues, &missing)) {
            if (missing) {
                return usageError(command(), "--catalogue needs a FILE");
            }
        } else if (args[i].rfind("--", 0) == 0) {
            return usageError(command(), "unknown option '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1) {
        return usageError(command(), files.empty() ? "missing FILE" : "verify takes one FILE");
    }
    const std::string& path = files.front();
    // Only a regular file: a folder cannot be read, a FIFO would wait for a
    // writer and a device could deliver without end.
    const QFileInfo info(QString::fromStdString(path));
    if (info.exists() && !isRegularHostFile(path)) {
        std::fprintf(stderr, "fcdumper-cli: %s is not a regular file\n", path.c_str());
        return kExitFailure;
    }
    uint8_t header[kHeaderSize] = {};
    const uint32_t got = readHostFile(path, header, sizeof header, 0);
    if (!info.exists() || (got == 0 && info.size() != 0)) {
        std::fprintf(stderr, "fcdumper-cli: %s cannot be read\n", path.c_str());
        return kExitFailure;
    }
    if (got < kHeaderSize || !std::equal(kMagic, kMagic + 4, header)) {
        std::fprintf(stderr, "fcdumper-cli: %s is not an iNES image\n", path.c_str());
        return kExitFailure;
    }
    const HeaderFields have = decodeHeader(header);
    // Only what the header declares is read, never the rest of a large file.
    const uint64_t length = romLength(static_cast<uint64_t>(info.size()), have);
    if (length > kLargestRom) {
        std::fprintf(stderr,
                     "fcdumper-cli: %s holds %llu bytes of ROM by its header and size, more "
                     "than any cartridge; it was not read\n",
                     path.c_str(), static_cast<unsigned long long>(length));
        return kExitFailure;
    }
    const uint32_t start = kHeaderSize + (have.trainer ? kTrainerSize : 0);
    std::vector<uint8_t> rom(static_cast<size_t>(length));
    if (length != 0 &&
        readHostFile(path, rom.data(), static_cast<uint32_t>(length), start) != length) {
        std::fprintf(stderr, "fcdumper-cli: %s cannot be read\n", path.c_str());
        return kExitFailure;
    }
    for (const QString& line : loadCatalogues(catalogues)) {
        print(line);
    }
    const RomChecksums sums = computeRomChecksums(rom.data(), length);
    for (const QString& line : romChecksumLines(sums)) {
        print(line);
    }
    const CatalogueVerdict verdict = matchCatalogues(rom.data(), sums);
    const QStringList said = verdictLines(verdict);
    for (const QString& line : said) {
        print(line);
    }
    if (!verdict.verified()) {
        if (said.isEmpty()) {
            print(QCoreApplication::translate("FamicomThread", "Not in the catalogue."));
        }
        std::fflush(stdout);
        return kExitFailure;
    }
    if (verdict.listedHeader() == nullptr) {
        std::printf("The catalogue that knows it lists no header to compare.\n");
        std::fflush(stdout);
        return kExitSuccess;
    }

    const HeaderFields listed = decodeHeader(verdict.listedHeader());
    auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
    std::vector<Row> rows = {
        {"mapper", std::to_string(have.mapper), std::to_string(listed.mapper)},
        {"PRG ROM", bytes(have.prgSize), bytes(listed.prgSize)},
        {"CHR ROM", bytes(have.chrSize), bytes(listed.chrSize)},
        {"mirroring", mirroringName(have.mirroring), mirroringName(listed.mirroring)},
        {"battery", yesNo(have.battery), yesNo(listed.battery)},
        {"trainer", yesNo(have.trainer), yesNo(listed.trainer)},
    };
    // An iNES header cannot say these; only a NES 2.0 file is held to them.
    if (have.nes2) {
        rows.push_back(
            {"submapper", std::to_string(have.submapper), std::to_string(listed.submapper)});
        rows.push_back({"PRG RAM", bytes(have.prgRam), bytes(listed.prgRam)});
        rows.push_back({"PRG NVRAM", bytes(have.prgNvram), bytes(listed.prgNvram)});
        rows.push_back({"CHR RAM", bytes(have.chrRam), bytes(listed.chrRam)});
        rows.push_back({"CHR NVRAM", bytes(have.chrNvram), bytes(listed.chrNvram)});
    }
    int differing = 0;
    const QString source = verdict.headerSource();
    std::printf("header (%s) against the catalogue's (%s%s):\n", have.nes2 ? "NES 2.0" : "iNES",
                listed.nes2 ? "NES 2.0" : "iNES",
                source.isEmpty() ? "" : (", from " + source.toStdString()).c_str());
    for (const Row& row : rows) {
        const bool same = row.file == row.listed;
        differing += same ? 0 : 1;
        std::printf("  %-10s %-12s %-12s %s\n", row.field, row.file.c_str(), row.listed.c_str(),
                    same ? "agrees" : "differs");
    }
    if (differing == 0) {
        std::printf("The header agrees with the catalogue's.\n");
    } else {
        std::printf("The header differs from the catalogue's in %d field%s.\n", differing,
                    differing == 1 ? "" : "s");
    }
    std::fflush(stdout);
    return kExitSuccess;
}

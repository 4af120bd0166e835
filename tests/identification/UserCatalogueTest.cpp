// The catalogue files a user brings: reading No-Intro's DATs and the NES 2.0
// database (and refusing what is not one, with its line), the NES 2.0 header a
// database entry makes, reading the user's folder, and how a dump is judged
// against them and the compiled-in catalogue.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "identification/CatalogueFile.h"
#include "identification/CatalogueMatch.h"
#include "identification/Crc32.h"
#include "identification/Nes20Header.h"
#include "identification/RomChecksums.h"
#include "identification/UserCatalogues.h"

namespace {

const QString kFixtures = QStringLiteral(FC_TEST_DATA_DIR "/data/catalogues/");

std::string hex(const uint8_t* bytes, size_t count) {
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(count))
        .toHex()
        .toUpper()
        .toStdString();
}

CatalogueFileReading readFixture(const QString& name) {
    QFile file(kFixtures + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return readCatalogueFile(file);
}

CatalogueFileReading readText(const QByteArray& text) {
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readCatalogueFile(buffer);
}

// The cartridges the fixtures describe, as fcdumper-emu generate makes them.
std::vector<uint8_t> generated(int mapper, uint32_t prg, uint32_t chr, uint32_t seed) {
    emu::CartridgeSpec spec;
    spec.mapper = mapper;
    spec.prgSize = prg;
    spec.chrSize = chr;
    spec.seed = seed;
    spec.mirroring = mapper == 0 ? emu::Mirroring::Vertical : emu::Mirroring::Horizontal;
    spec.battery = mapper == 4;
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    return std::vector<uint8_t>(image.begin() + 16, image.end());
}

QByteArray sha1(const std::vector<uint8_t>& data) {
    return QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                static_cast<int>(data.size())),
        QCryptographicHash::Sha1);
}

TEST(CatalogueFile, ReadsNoIntroDatsAndTheNes20Database) {
    const std::vector<uint8_t> nrom = generated(0, 32768, 8192, 1);
    const std::vector<uint8_t> mmc3 = generated(4, 131072, 131072, 2);

    const CatalogueFileReading dat = readFixture("generated-nes.dat");
    ASSERT_TRUE(dat.ok) << dat.problem.toStdString() << " line " << dat.line;
    // The bad dump and the entry without a dump are passed over.
    ASSERT_EQ(dat.entries.size(), 1u);
    const UserCatalogueEntry& game = dat.entries[0];
    EXPECT_EQ(game.name, "Generated NROM (World)");
    EXPECT_EQ(game.romSize, nrom.size());
    EXPECT_EQ(game.romCrc, calcCrc32(nrom.data(), static_cast<uint32_t>(nrom.size())));
    EXPECT_EQ(game.romSha1, sha1(nrom));
    EXPECT_FALSE(game.hasHeader);

    const CatalogueFileReading db = readFixture("generated-nes20db.xml");
    ASSERT_TRUE(db.ok) << db.problem.toStdString() << " line " << db.line;
    ASSERT_EQ(db.entries.size(), 2u);
    const struct {
        const char* name;
        const std::vector<uint8_t>& rom;
        uint64_t prg;
        const char* header;
    } expected[] = {
        {"Generated NROM (World)", nrom, 32768, "4E45531A020101080000000000000001"},
        // Battery, 8K PRG-NVRAM (shift 7), PAL, the standard controllers.
        {"Generated MMC3 (Europe)", mmc3, 131072, "4E45531A081042080000700001000001"},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const UserCatalogueEntry& e = db.entries[i];
        const std::vector<uint8_t>& rom = expected[i].rom;
        EXPECT_EQ(e.name, expected[i].name);
        EXPECT_EQ(e.romSize, rom.size());
        // Made from the PRG and CHR CRC-32s, it is the whole image's.
        EXPECT_EQ(e.romCrc, calcCrc32(rom.data(), static_cast<uint32_t>(rom.size())));
        EXPECT_EQ(e.prgSize, expected[i].prg);
        EXPECT_EQ(e.prgSha1,
                  sha1(std::vector<uint8_t>(rom.begin(), rom.begin() + expected[i].prg)));
        EXPECT_EQ(e.chrSha1, sha1(std::vector<uint8_t>(rom.begin() + expected[i].prg, rom.end())));
        ASSERT_TRUE(e.hasHeader);
        EXPECT_EQ(hex(e.header.data(), 16), expected[i].header);
    }
}

// Nine entities, each ten of the one before, used in a game's name on line 13.
QByteArray entityBomb() {
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY e0 \"lol\">\n";
    for (int i = 1; i <= 8; ++i) {
        text += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            text += "&e" + QByteArray::number(i - 1) + ";";
        }
        text += "\">\n";
    }
    return text + "]>\n<datafile><game name=\"&e8;\"></game></datafile>\n";
}

TEST(CatalogueFile, RefusesWhatIsNoCatalogueWithTheLine) {
    const char* const dat = "<datafile>\n<game name=\"G\">\n";
    const struct {
        const char* what;
        QByteArray text;
        qint64 line;
        const char* problem;  // a part of it
    } cases[] = {
        {"a zip archive", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8), 1,
         "not a Logiqx XML DAT or NES 2.0 XML database"},
        {"a ClrMamePro text DAT", "clrmamepro (\n\tname \"NES\"\n)\n", 1,
         "not a Logiqx XML DAT or NES 2.0 XML database"},
        {"an empty file", "", 1, "not a Logiqx XML DAT or NES 2.0 XML database"},
        {"another XML", "<?xml version=\"1.0\"?>\n<softwarelist name=\"nes\"/>\n", 2,
         "<softwarelist> is neither a Logiqx DAT nor the NES 2.0 database"},
        {"an element left open",
         QByteArray(dat) + "<rom size=\"1\" crc=\"00000001\">\n</datafile>\n", 4, ""},
        {"a cut-off file", QByteArray(dat) + "<rom size=\"1\" crc=\"00000001\"/>\n", 4, ""},
        {"a CRC that is no number",
         QByteArray(dat) + "<rom size=\"1\" crc=\"12345g78\"/>\n</game></datafile>\n", 3,
         "the attribute crc of <rom> does not parse"},
        {"a CRC too long",
         QByteArray(dat) + "<rom size=\"1\" crc=\"123456789\"/>\n</game></datafile>\n", 3, "crc"},
        {"a short SHA-1",
         QByteArray(dat) + "<rom size=\"1\" crc=\"1\" sha1=\"abc\"/>\n</game></datafile>\n", 3,
         "the attribute sha1 of <rom> does not parse"},
        {"a negative size", QByteArray(dat) + "<rom size=\"-1\" crc=\"1\"/>\n</game></datafile>\n",
         3, "the attribute size of <rom> does not parse"},
        {"a database CRC that is no number",
         "<nes20db>\n<game>\n<prgrom size=\"16384\" crc32=\"XYZ\"/>\n</game>\n</nes20db>\n", 3,
         "the attribute crc32 of <prgrom> does not parse"},
        {"something after the root", "<nes20db>\n</nes20db>\n<nes20db>\n", 3, ""},
        // Its sizes 16 bytes past whole KiB: checksums over the header too.
        {"a DAT of headered images",
         QByteArray(dat) + "<rom size=\"40976\" crc=\"1\"/>\n</game>\n<game name=\"H\">\n" +
             "<rom size=\"16400\" crc=\"2\"/>\n</game>\n<game name=\"I\">\n" +
             "<rom size=\"40960\" crc=\"3\"/>\n</game></datafile>\n",
         3, "use No-Intro's headerless DAT"},
        // Entities that expand a billionfold are refused before they grow.
        {"an entity bomb", entityBomb(), 13, "entity expansion limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CatalogueFileReading got = readText(c.text);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(got.entries.empty());
        EXPECT_EQ(got.line, c.line) << got.problem.toStdString();
        EXPECT_FALSE(got.problem.isEmpty());
        EXPECT_TRUE(got.problem.contains(c.problem)) << got.problem.toStdString();
    }

    // What a catalogue may leave out is no fault: a DAT rom without SHA-1,
    // <machine> for <game>, a database game without a name comment or a board.
    const CatalogueFileReading lenient = readText(
        "<datafile><machine name=\"M\"><rom name=\"m.nes\" size=\"16\" crc=\"ABCDEF01\"/>"
        "</machine></datafile>");
    ASSERT_TRUE(lenient.ok) << lenient.problem.toStdString();
    ASSERT_EQ(lenient.entries.size(), 1u);
    EXPECT_EQ(lenient.entries[0].name, "M");
    EXPECT_EQ(lenient.entries[0].romCrc, 0xABCDEF01u);
    EXPECT_TRUE(lenient.entries[0].romSha1.isEmpty());
    // One odd size among headerless ones is that image's own.
    const CatalogueFileReading odd = readText(
        "<datafile><game name=\"A\"><rom size=\"40960\" crc=\"1\"/></game>"
        "<game name=\"B\"><rom size=\"16400\" crc=\"2\"/></game>"
        "<game name=\"C\"><rom size=\"24576\" crc=\"3\"/></game></datafile>");
    ASSERT_TRUE(odd.ok) << odd.problem.toStdString();
    EXPECT_EQ(odd.entries.size(), 3u);
    const CatalogueFileReading unnamed =
        readText("<nes20db>\n<game>\n<prgrom size=\"16384\" crc32=\"1\"/>\n</game>\n</nes20db>");
    ASSERT_TRUE(unnamed.ok) << unnamed.problem.toStdString();
    ASSERT_EQ(unnamed.entries.size(), 1u);
    EXPECT_EQ(unnamed.entries[0].name, "game at line 2");
    EXPECT_FALSE(unnamed.entries[0].hasHeader);
}

TEST(Nes20Header, CarriesEveryFieldOfTheDatabase) {
    auto fields = [](int mapper, uint64_t prg, uint64_t chr, const char* mirroring) {
        Nes20Fields f;
        f.mapper = mapper;
        f.prgRom = prg;
        f.chrRom = chr;
        f.mirroring = mirroring;
        return f;
    };
    Nes20Fields big = fields(0x123, 0x100 * 16384ull, 0x100 * 8192ull, "V");
    big.submapper = 5;
    big.trainer = true;
    big.prgRam = 8192;
    big.chrRam = 8192;
    Nes20Fields odd = fields(0, 3072, 0, "4");  // 2^10 * 3 bytes of PRG
    Nes20Fields unrom512 = fields(30, 524288, 0, "1");
    unrom512.chrRam = 32768;
    unrom512.battery = true;
    Nes20Fields vs = fields(99, 32768, 8192, "4");
    vs.consoleType = 1;
    vs.vsHardware = 2;
    vs.vsPpu = 3;
    Nes20Fields famiclone = fields(4, 262144, 262144, "H");
    famiclone.consoleType = 3;
    famiclone.region = 3;
    famiclone.miscRoms = 1;
    famiclone.prgNvram = 32768;
    famiclone.chrNvram = 2048;
    famiclone.expansion = 0x2A;
    const struct {
        const char* what;
        Nes20Fields fields;
        const char* header;
    } cases[] = {
        {"NROM, vertical", fields(0, 32768, 8192, "V"), "4E45531A020101080000000000000000"},
        {"mapper 0x123.5, 0x100 units, trainer, RAM", big, "4E45531A000035285111070700000000"},
        {"exponent-multiplier size, four-screen", odd, "4E45531A29000808000F000000000000"},
        {"mapper 30 one-screen, CHR-RAM, battery", unrom512, "4E45531A2000EA180000000900000000"},
        {"Vs. System", vs, "4E45531A020138690000000000230000"},
        {"extended console, Dendy, misc ROM, NVRAM", famiclone, "4E45531A1020400B000090500303012A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t header[16] = {};
        ASSERT_TRUE(buildNes20Header(c.fields, header));
        EXPECT_EQ(hex(header, 16), c.header);
    }

    Nes20Fields unknownMirroring = fields(0, 32768, 8192, "X");
    Nes20Fields oddRam = fields(0, 32768, 8192, "H");
    oddRam.prgRam = 100;
    Nes20Fields bigMapper = fields(4096, 32768, 8192, "H");
    Nes20Fields oddRom = fields(0, 16384 * 5 + 1, 0, "H");
    for (const Nes20Fields& refused : {unknownMirroring, oddRam, bigMapper, oddRom}) {
        uint8_t header[16] = {7};
        EXPECT_FALSE(buildNes20Header(refused, header));
        EXPECT_EQ(header[0], 7) << "left untouched";
    }
}

// Sets XDG_DATA_HOME for one test and puts it back.
class DataHome {
public:
    explicit DataHome(const QString& path) : old_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", path.toLocal8Bit());
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", old_); }

private:
    QByteArray old_;
};

TEST(UserCatalogues, TheFolderIsReadAndWhatCannotBeUsedIsSkippedWithALine) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const DataHome dataHome(home.path());
    const QString folder = home.path() + "/fcdumper/catalogue";
    EXPECT_EQ(userCatalogueFolder(), folder);
    ASSERT_TRUE(QDir().mkpath(folder + "/older"));
    ASSERT_TRUE(QFile::copy(kFixtures + "generated-nes.dat", folder + "/a.dat"));
    ASSERT_TRUE(QFile::copy(kFixtures + "generated-nes20db.xml", folder + "/b-nes20db.xml"));
    QFile broken(folder + "/broken.dat");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<datafile>\n<game name=\"x\">\n<rom size=\"1\" crc=\"zz\"/>\n");
    broken.close();
    QFile hidden(folder + "/.directory");
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    // A FIFO in the folder would block the read for ever.
    const QString fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QStringList files = userCatalogueFiles();
    EXPECT_EQ(files,
              (QStringList{folder + "/a.dat", folder + "/b-nes20db.xml", folder + "/broken.dat"}));
    const CatalogueLoad load = loadCatalogueFiles(files + QStringList{fifo});
    EXPECT_EQ(load.lines,
              (QStringList{"Catalogue file skipped: " + folder +
                               "/broken.dat, line 3: the attribute crc of <rom> does not parse",
                           "Catalogue file skipped: " + fifo + ": not a regular file",
                           "Catalogue files read: 2, with 3 entries."}));
    ASSERT_TRUE(load.set);
    EXPECT_EQ(load.set->files, (QStringList{folder + "/a.dat", folder + "/b-nes20db.xml"}));
    ASSERT_EQ(load.set->entries.size(), 3u);
    EXPECT_EQ(load.set->fileName(load.set->entries[2]), "b-nes20db.xml");

    // A named file that is not there is skipped the same way.
    const CatalogueLoad missing = loadCatalogueFiles({}, {home.path() + "/none.dat"});
    ASSERT_EQ(missing.lines.size(), 1);
    EXPECT_TRUE(
        missing.lines[0].startsWith("Catalogue file skipped: " + home.path() + "/none.dat: "))
        << missing.lines[0].toStdString();
    EXPECT_TRUE(missing.set->entries.empty());

    // Without a data home there is no folder.
    const DataHome relative(QStringLiteral("relative/path"));
    const QByteArray oldHome = qgetenv("HOME");
    qunsetenv("HOME");
    EXPECT_TRUE(userCatalogueFolder().isEmpty());
    EXPECT_TRUE(userCatalogueFiles().isEmpty());
    qputenv("HOME", oldHome);
}

TEST(UserCatalogues, ReadInTheBackgroundAndReportedOnTheContextsThread) {
    int argc = 1;
    char name[] = "identification_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QObject context;
    QStringList reported;
    bool called = false;
    loadUserCataloguesInBackground({kFixtures + "generated-nes.dat", kFixtures + "missing.dat"},
                                   &context, [&](const QStringList& lines) {
                                       called = true;
                                       reported = lines;
                                   });
    // Whoever needs the entries waits for the read.
    const std::shared_ptr<const UserCatalogueSet> set = userCatalogues();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->entries.size(), 1u);
    EXPECT_FALSE(called) << "the lines arrive through the context's event loop";
    QCoreApplication::processEvents();
    EXPECT_TRUE(called);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported[0].contains("missing.dat")) << reported[0].toStdString();
    EXPECT_EQ(reported[1], "Catalogue files read: 1, with 1 entries.");
    setUserCatalogues(nullptr);
    EXPECT_FALSE(userCatalogues());
}

UserCatalogueEntry userEntry(const char* name, int file, const std::vector<uint8_t>& rom,
                             const QByteArray& sha1Value) {
    UserCatalogueEntry e;
    e.name = name;
    e.file = file;
    e.romSize = rom.size();
    e.romCrc = calcCrc32(rom.data(), static_cast<uint32_t>(rom.size()));
    e.romSha1 = sha1Value;
    return e;
}

TEST(CatalogueMatch, Sha1ConfirmsOrRefutesWhatTheCrcFound) {
    const std::vector<uint8_t> rom = generated(0, 32768, 8192, 1);
    const RomChecksums sums = computeRomChecksums(rom.data(), rom.size());
    const QByteArray right = sha1(rom);
    const QByteArray wrong(20, '\x5A');
    std::vector<uint8_t> shorter(rom.begin(), rom.end() - 1);

    // The compiled-in catalogue as a table of one entry with this CRC-32.
    const CatalogueEntry listed{"Built In (USA)", sums.crc32, 0, {0x4E, 0x45, 0x53, 0x1A, 2, 1}};
    const Catalogue builtIn{&listed, 1};
    const Catalogue none{nullptr, 0};

    UserCatalogueEntry byDat = userEntry("Dat Game (World)", 0, rom, right);
    UserCatalogueEntry crcOnly = userEntry("Old Dat Game (World)", 0, rom, QByteArray());
    UserCatalogueEntry refuted = userEntry("Other Game (World)", 0, rom, wrong);
    UserCatalogueEntry otherSize = userEntry("Other Size", 0, shorter, QByteArray());
    otherSize.romCrc = sums.crc32;
    // A database entry: PRG and CHR SHA-1 apart, and a header.
    UserCatalogueEntry byDb = userEntry("Db Game (World)", 1, rom, QByteArray());
    byDb.prgSize = 32768;
    byDb.prgSha1 = sha1(std::vector<uint8_t>(rom.begin(), rom.begin() + 32768));
    byDb.chrSha1 = sha1(std::vector<uint8_t>(rom.begin() + 32768, rom.end()));
    byDb.hasHeader = true;
    byDb.header = {0x4E, 0x45, 0x53, 0x1A, 2, 1, 1, 8};
    UserCatalogueEntry badChr = byDb;
    badChr.chrSha1 = wrong;

    const std::string refutedLine =
        "CRC-32 and size match Other Game (World) (from a.dat), but the SHA-1 differs: "
        "not verified.";
    const struct {
        const char* what;
        const Catalogue& builtIn;
        std::vector<UserCatalogueEntry> user;
        bool verified;
        std::vector<std::string> lines;
        const uint8_t* header;
        const char* headerSource;
    } cases[] = {
        {"nothing knows it", none, {}, false, {}, nullptr, ""},
        {"the compiled-in catalogue",
         builtIn,
         {},
         true,
         {"Verified: Built In (USA)"},
         listed.header,
         ""},
        {"a DAT by SHA-1",
         none,
         {byDat},
         true,
         {"Verified: Dat Game (World) (from a.dat)"},
         nullptr,
         ""},
        {"a DAT without SHA-1, by CRC-32 and size",
         none,
         {crcOnly},
         true,
         {"Verified: Old Dat Game (World) (from a.dat)"},
         nullptr,
         ""},
        {"a SHA-1 that differs outweighs the compiled-in CRC-32",
         builtIn,
         {refuted},
         false,
         {refutedLine},
         nullptr,
         ""},
        {"another size is another image",
         builtIn,
         {otherSize},
         true,
         {"Verified: Built In (USA)"},
         listed.header,
         ""},
        {"one entry confirms where another refutes",
         none,
         {refuted, byDat},
         true,
         {"Verified: Dat Game (World) (from a.dat)"},
         nullptr,
         ""},
        {"a SHA-1 that differs outweighs another file's CRC-32 alone",
         none,
         {crcOnly, refuted},
         false,
         {refutedLine},
         nullptr,
         ""},
        {"SHA-1 is preferred to CRC-32 alone",
         none,
         {crcOnly, byDat},
         true,
         {"Verified: Dat Game (World) (from a.dat)"},
         nullptr,
         ""},
        {"the database's header beside the DAT's name",
         builtIn,
         {byDat, byDb},
         true,
         {"Verified: Dat Game (World) (from a.dat)"},
         nullptr,
         "db.xml"},
        {"a database whose CHR SHA-1 differs",
         none,
         {badChr},
         false,
         {"CRC-32 and size match Db Game (World) (from db.xml), but the SHA-1 differs: "
          "not verified."},
         nullptr,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto set = std::make_shared<UserCatalogueSet>();
        set->files << "/home/u/a.dat"
                   << "/home/u/db.xml";
        set->entries = c.user;
        const CatalogueVerdict verdict = matchCatalogues(rom.data(), sums, c.builtIn, set);
        EXPECT_EQ(verdict.verified(), c.verified);
        std::vector<std::string> lines;
        for (const QString& line : verdictLines(verdict)) {
            lines.push_back(line.toStdString());
        }
        EXPECT_EQ(lines, c.lines);
        if (std::string(c.headerSource).empty()) {
            EXPECT_EQ(verdict.listedHeader(), c.header);
        } else {
            ASSERT_NE(verdict.listedHeader(), nullptr);
            EXPECT_EQ(hex(verdict.listedHeader(), 16), hex(byDb.header.data(), 16));
        }
        EXPECT_EQ(verdict.headerSource(), c.headerSource);
    }
}

TEST(RomChecksums, AgreeWithAnotherImplementationAndPrintAsNoIntroLists) {
    const std::vector<uint8_t> rom = generated(0, 32768, 8192, 1);
    const RomChecksums sums = computeRomChecksums(rom.data(), rom.size());
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(rom.data()),
                                                     static_cast<int>(rom.size()));
    EXPECT_EQ(sums.size, rom.size());
    EXPECT_EQ(sums.sha1, QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    EXPECT_EQ(sums.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    const QStringList lines = romChecksumLines(sums);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "ROM CRC-32 (PRG+CHR, no header): 724d37a1");
    EXPECT_EQ(lines[1], "ROM SHA-1: 1679ffd79cdfcecf99d9ce174ab1b0a6fe38b572");
    EXPECT_EQ(
        lines[2],
        "ROM SHA-256: " + QString::fromLatin1(
                              QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    // The CRC-32 keeps its leading zeros, as DATs write it.
    const uint8_t data[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    RomChecksums small = computeRomChecksums(data, sizeof data);
    EXPECT_EQ(small.crc32, 0xCBF43926u);
    small.crc32 = 0x0000BEEF;
    EXPECT_EQ(romChecksumLines(small)[0], "ROM CRC-32 (PRG+CHR, no header): 0000beef");
}

}  // namespace

// Every dump is checked before its file is written, end to end through the
// emulated dumper and the shipped scripts: a cartridge generated to carry a
// catalogue entry's whole-ROM CRC verifies at no extra cost, any other is read
// twice, and a cartridge that reads differently each time writes nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTranslator>

#include <algorithm>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "identification/Catalogue.h"
#include "identification/HeaderFields.h"
#include "identification/UserCatalogues.h"
#include "operations/DumpVerification.h"
#include "operations/FamicomThread.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;

constexpr int kPrg = 32768;
constexpr int kChr = 8192;
// Chubby Cherub (USA) in the catalogue: NROM, 32K PRG, 8K CHR, vertical, no battery.
constexpr uint32_t kCherubRom = 0x77833016;
const char* const kCherub = "Verified: Chubby Cherub (USA)";
const char* const kUnlisted = "Not in the catalogue: a bad dump or an unlisted version.";
const char* const kSecondPass = "Reading the whole cartridge a second time to compare.";
const char* const kIdentical = "Read twice: identical.";

emu::CartridgeSpec nrom(bool listed, uint32_t seed = 1) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = kPrg;
    spec.chrSize = kChr;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.seed = seed;
    spec.forceRomCrc = listed;
    spec.romCrc = kCherubRom;
    return spec;
}

struct Dump {
    optest::RunRecord record;
    std::vector<uint8_t> file;
    size_t transactions = 0;
};

Dump dump(CartridgeBench& bench, const QString& name, int passes, int mirType = 0,
          bool nes2Header = false) {
    FamicomThread worker;
    const QString out = bench.path(name);
    optest::setUpWorker(worker, 0, optest::shippedScript(0), out, kPrg, kChr);
    worker.mirType = mirType;
    worker.passes = passes;
    worker.nes2Header = nes2Header;
    const size_t before = bench.dumper().transactions().size();
    Dump d;
    d.record = optest::runWorker(worker);
    d.transactions = bench.dumper().transactions().size() - before;
    d.file = optest::readFile(out);
    return d;
}

// The lines after the CRC and checksum lines, where the verdict stands.
QStringList verdict(const optest::RunRecord& r) {
    QStringList lines = r.log;
    while (!lines.isEmpty() && !lines.front().contains("CHR CRC: 0x")) {
        lines.pop_front();
    }
    while (!lines.isEmpty() &&
           (lines.front().contains("CHR CRC: 0x") || lines.front().contains("ROM CRC-32 (") ||
            lines.front().contains("ROM SHA-"))) {
        lines.pop_front();
    }
    return lines;
}

TEST(DumpVerification, VerifiedDumpCostsNothingMoreAndAnUnlistedOneOnePass) {
    CartridgeBench listed(nrom(true));
    ASSERT_TRUE(listed.ok()) << listed.error();
    const Dump verified = dump(listed, "verified.nes", 0);
    EXPECT_TRUE(verified.record.succeeded()) << verified.record.text().toStdString();
    EXPECT_EQ(verdict(verified.record), QStringList{kCherub});
    EXPECT_EQ(std::vector<uint8_t>(verified.file.begin() + 16, verified.file.end()),
              std::vector<uint8_t>(listed.image().begin() + 16, listed.image().end()));
    // --passes 1 reads once as well: the check itself costs no transaction.
    const Dump once = dump(listed, "once.nes", 1);
    EXPECT_EQ(verified.transactions, once.transactions);
    // --passes 2 reads a verified dump twice all the same.
    const Dump twice = dump(listed, "twice.nes", 2);
    EXPECT_TRUE(twice.record.succeeded());
    EXPECT_EQ(verdict(twice.record),
              (QStringList{kSecondPass, "Start dump PRG...", "Dump PRG finish.",
                           "Start dump CHR...", "Dump CHR finish.", kCherub, kIdentical}));
    const size_t pass = twice.transactions - once.transactions;
    EXPECT_GT(pass, 0u);

    CartridgeBench unlisted(nrom(false));
    ASSERT_TRUE(unlisted.ok()) << unlisted.error();
    const Dump checked = dump(unlisted, "checked.nes", 0);
    EXPECT_TRUE(checked.record.succeeded()) << checked.record.text().toStdString();
    EXPECT_EQ(checked.file.size(), 16u + kPrg + kChr);
    EXPECT_EQ(std::vector<uint8_t>(checked.file.begin() + 16, checked.file.end()),
              std::vector<uint8_t>(unlisted.image().begin() + 16, unlisted.image().end()));
    const QStringList lines = verdict(checked.record);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front(), kSecondPass);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{kUnlisted, kIdentical}));
    // Exactly one more pass than a single read of the same board.
    const Dump single = dump(unlisted, "single.nes", 1);
    EXPECT_TRUE(single.record.succeeded());
    EXPECT_EQ(verdict(single.record),
              (QStringList{kUnlisted, "Read once: not compared with a second read."}));
    EXPECT_EQ(checked.transactions, single.transactions + pass);

    // The second pass reports its progress from the start again, up to the
    // whole buffer, before the run's final (1, 1).
    const auto& progress = checked.record.progress;
    const int length = 16 + kPrg + kChr;
    const auto full = std::count(progress.begin(), progress.end(), std::make_pair(length, length));
    EXPECT_EQ(full, 2);
    EXPECT_TRUE(std::is_sorted(single.record.progress.begin(), single.record.progress.end() - 1));
}

TEST(DumpVerification, SettingsTheCatalogueListsOtherwiseGetALine) {
    CartridgeBench listed(nrom(true));
    ASSERT_TRUE(listed.ok()) << listed.error();
    const struct {
        const char* what;
        int mirType;
        QStringList lines;
    } cases[] = {
        {"vertical as listed", 0, {kCherub}},
        {"AUTO leaves mirroring to the board", 3, {kCherub}},
        {"horizontal",
         1,
         {kCherub,
          "The catalogue lists other settings: mapper 0, PRG 32 KiB, CHR 8 KiB, "
          "mirroring VERTICAL, no battery."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Dump d = dump(listed, "settings.nes", 0, c.mirType);
        EXPECT_TRUE(d.record.succeeded());
        EXPECT_EQ(verdict(d.record), c.lines);
    }
}

// --unstable flips bits of CPU $E000-$FFFF differently on every read: NROM's
// last 8 KiB of PRG.
TEST(DumpVerification, ReadsThatDifferWriteNothingAndNameTheRanges) {
    emu::EmulatorOptions options;
    options.unstableCartridge = true;
    CartridgeBench bench(nrom(false), false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::vector<uint8_t> earlier = {1, 2, 3};
    optest::writeFile(bench.path("kept.nes"), earlier);

    const Dump failed = dump(bench, "kept.nes", 0);
    EXPECT_FALSE(failed.record.succeeded());
    EXPECT_EQ(failed.file, earlier) << "an existing file must be kept";
    const QStringList lines = verdict(failed.record);
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[lines.size() - 4].startsWith("Read twice: the reads differ in "))
        << lines.join("\n").toStdString();
    // One range, inside the last 8 KiB of PRG, first in PRG offsets then in the file's.
    const QString range = lines[lines.size() - 3];
    EXPECT_TRUE(range.startsWith("PRG 0x6")) << range.toStdString();
    EXPECT_TRUE(range.contains(" (file offsets 0x60")) << range.toStdString();
    // The catalogue knows neither read: said as for a dump that reads alike.
    EXPECT_EQ(lines[lines.size() - 2], kUnlisted);
    EXPECT_EQ(lines.back(), "No file was written.");

    // A single read is not compared, so it is written as read.
    const Dump once = dump(bench, "once.nes", 1);
    EXPECT_TRUE(once.record.succeeded());
    EXPECT_EQ(once.file.size(), 16u + kPrg + kChr);
}

TEST(DumpVerification, Nes2HeaderOnlyForAVerifiedDump) {
    CartridgeBench listed(nrom(true));
    ASSERT_TRUE(listed.ok()) << listed.error();
    const CatalogueEntry* entry = findCatalogueImage(builtInCatalogue(), kCherubRom);
    ASSERT_NE(entry, nullptr);

    const Dump nes2 = dump(listed, "nes2.nes", 0, 0, true);
    EXPECT_TRUE(nes2.record.succeeded());
    ASSERT_EQ(nes2.file.size(), 16u + kPrg + kChr);
    EXPECT_TRUE(std::equal(entry->header, entry->header + 16, nes2.file.begin()));
    EXPECT_TRUE(decodeHeader(nes2.file.data()).nes2);
    EXPECT_EQ(verdict(nes2.record), (QStringList{kCherub, "NES 2.0 header from the catalogue."}));

    // Off by default: the header made from the settings (vertical: flags 6 = 1).
    const Dump ines = dump(listed, "ines.nes", 0);
    EXPECT_EQ(std::vector<uint8_t>(ines.file.begin(), ines.file.begin() + 8),
              (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 2, 1, 1, 0}));

    CartridgeBench unlisted(nrom(false));
    ASSERT_TRUE(unlisted.ok()) << unlisted.error();
    const Dump fallback = dump(unlisted, "fallback.nes", 0, 0, true);
    EXPECT_TRUE(fallback.record.succeeded());
    EXPECT_EQ(std::vector<uint8_t>(fallback.file.begin(), fallback.file.begin() + 8),
              (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 2, 1, 1, 0}));
    EXPECT_TRUE(fallback.record.logged(
        "No NES 2.0 header: only a verified dump gets the catalogue's header; the header was "
        "made from the settings."));
}

// The user's catalogue files of the tests, current for one test.
class UserCatalogueFixtures {
public:
    UserCatalogueFixtures() {
        const QString dir = QStringLiteral(FC_TEST_DATA_DIR "/data/catalogues/");
        const CatalogueLoad load =
            loadCatalogueFiles({dir + "generated-nes.dat", dir + "generated-nes20db.xml"});
        EXPECT_EQ(load.lines, QStringList{"Catalogue files read: 2, with 3 entries."});
        setUserCatalogues(load.set);
    }
    ~UserCatalogueFixtures() { setUserCatalogues(nullptr); }
};

QString hexOf(const std::vector<uint8_t>& bytes, size_t from, size_t count,
              QCryptographicHash::Algorithm algorithm) {
    return QString::fromLatin1(
        QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(bytes.data() + from), static_cast<int>(count)),
            algorithm)
            .toHex());
}

// The files of tests/data/catalogues describe NROM seed 1 (in the DAT and the
// NES 2.0 database) and MMC3 seed 2 (in the database only).
TEST(DumpVerification, UserCataloguesVerifyBySha1AndGiveTheirHeader) {
    const UserCatalogueFixtures fixtures;
    CartridgeBench nromBench(nrom(false, 1));
    ASSERT_TRUE(nromBench.ok()) << nromBench.error();
    const Dump listed = dump(nromBench, "nrom.nes", 0, 0, true);
    EXPECT_TRUE(listed.record.succeeded()) << listed.record.text().toStdString();
    // The checksums of the headerless image, then the verdict of one read.
    const std::vector<uint8_t>& image = nromBench.image();
    const size_t rom = image.size() - 16;
    EXPECT_TRUE(listed.record.logged("ROM CRC-32 (PRG+CHR, no header): 724d37a1"));
    EXPECT_TRUE(
        listed.record.logged("ROM SHA-1: " + hexOf(image, 16, rom, QCryptographicHash::Sha1)));
    EXPECT_TRUE(
        listed.record.logged("ROM SHA-256: " + hexOf(image, 16, rom, QCryptographicHash::Sha256)));
    EXPECT_EQ(verdict(listed.record),
              (QStringList{"Verified: Generated NROM (World) (from generated-nes.dat)",
                           "NES 2.0 header from generated-nes20db.xml."}));
    ASSERT_EQ(listed.file.size(), image.size());
    EXPECT_EQ(std::vector<uint8_t>(listed.file.begin(), listed.file.begin() + 16),
              (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 2, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(listed.record.log.filter("Start dump PRG...").size(), 1) << "read once";

    // Only the database knows this one: its whole header, with the PRG-NVRAM
    // and the region the settings cannot say.
    emu::CartridgeSpec mmc3;
    mmc3.mapper = 4;
    mmc3.prgSize = 131072;
    mmc3.chrSize = 131072;
    mmc3.battery = true;
    mmc3.mirroring = emu::Mirroring::Horizontal;
    mmc3.seed = 2;
    CartridgeBench mmc3Bench(mmc3);
    ASSERT_TRUE(mmc3Bench.ok()) << mmc3Bench.error();
    FamicomThread worker;
    optest::setUpWorker(worker, 0, optest::shippedScript(4), mmc3Bench.path("mmc3.nes"), 131072,
                        131072, 8192);
    worker.mmcType = 4;
    worker.mirType = 1;
    worker.nes2Header = true;
    const optest::RunRecord run = optest::runWorker(worker);
    EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(verdict(run),
              (QStringList{"Verified: Generated MMC3 (Europe) (from generated-nes20db.xml)",
                           "NES 2.0 header from generated-nes20db.xml."}));
    const std::vector<uint8_t> file = optest::readFile(mmc3Bench.path("mmc3.nes"));
    ASSERT_EQ(file.size(), mmc3Bench.image().size());
    EXPECT_EQ(
        std::vector<uint8_t>(file.begin(), file.begin() + 16),
        (std::vector<uint8_t>{0x4E, 0x45, 0x53, 0x1A, 8, 16, 0x42, 8, 0, 0, 0x70, 0, 1, 0, 0, 1}));
    EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), mmc3Bench.image().begin() + 16));
}

// A cartridge made to have the NROM's CRC-32 and size but other bytes: both
// files list that CRC-32 with another SHA-1.
TEST(DumpVerification, ACrcMatchWhoseSha1DiffersIsNotVerified) {
    const UserCatalogueFixtures fixtures;
    emu::CartridgeSpec spec = nrom(false, 3);
    spec.forceRomCrc = true;
    spec.romCrc = 0x724D37A1;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const Dump d = dump(bench, "collision.nes", 0, 0, true);
    EXPECT_TRUE(d.record.succeeded()) << d.record.text().toStdString();
    EXPECT_TRUE(d.record.logged("ROM CRC-32 (PRG+CHR, no header): 724d37a1"));
    const QStringList lines = verdict(d.record);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.front(), kSecondPass);
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{"CRC-32 and size match Generated NROM (World) (from generated-nes.dat), "
                           "but the SHA-1 differs: not verified.",
                           "CRC-32 and size match Generated NROM (World) (from "
                           "generated-nes20db.xml), but the SHA-1 differs: not verified.",
                           kIdentical,
                           "No NES 2.0 header: only a verified dump gets the catalogue's header; "
                           "the header was made from the settings."}));
    EXPECT_EQ(d.file[7], 0) << "the iNES header made from the settings";
}

// Marks the texts looked up in the context FamicomThread.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        if (QByteArray(context) != "FamicomThread") {
            return QString();
        }
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }
};

TEST(DumpVerification, VerdictTextsAreTranslatedAsFamicomThread) {
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    emu::EmulatorOptions options;
    options.unstableCartridge = true;
    CartridgeBench unstable(nrom(false), false, options);
    ASSERT_TRUE(unstable.ok()) << unstable.error();
    const Dump failed = dump(unstable, "x.nes", 0);
    CartridgeBench listed(nrom(true));
    ASSERT_TRUE(listed.ok()) << listed.error();
    const Dump verified = dump(listed, "y.nes", 0, 1);
    QCoreApplication::removeTranslator(&marking);

    const QStringList differ = verdict(failed.record);
    ASSERT_GE(differ.size(), 4);
    EXPECT_EQ(differ.front(), QString("<%1>").arg(kSecondPass));
    EXPECT_TRUE(differ[differ.size() - 4].startsWith("<Read twice: the reads differ in "));
    EXPECT_TRUE(differ[differ.size() - 3].startsWith("<PRG 0x"));
    EXPECT_EQ(differ[differ.size() - 2], QString("<%1>").arg(kUnlisted));
    EXPECT_EQ(differ.back(), "<No file was written.>");
    const QStringList lines = verdict(verified.record);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "<Verified: >Chubby Cherub (USA)");
    EXPECT_TRUE(lines[1].startsWith("<The catalogue lists other settings: mapper 0,"));
    EXPECT_TRUE(lines[1].endsWith("<no battery>.>"));
}

TEST(DumpVerification, ComparingReadsMergesNearbyBytesPerArea) {
    std::vector<uint8_t> a(64, 0);
    const struct {
        const char* what;
        std::vector<size_t> flipped;  // offsets into PRG (16 bytes) + CHR (48 bytes)
        uint64_t bytes;
        std::vector<DifferingRange> ranges;
    } cases[] = {
        {"identical", {}, 0, {}},
        {"one byte of PRG", {3}, 1, {{false, 3, 3}}},
        {"near bytes merge", {2, 5, 9}, 3, {{false, 2, 9}}},
        {"far bytes do not", {1, 12}, 2, {{false, 1, 1}, {false, 12, 12}}},
        {"an area boundary splits", {15, 16}, 2, {{false, 15, 15}, {true, 0, 0}}},
        {"last CHR byte", {63}, 1, {{true, 47, 47}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = a;
        for (size_t at : c.flipped) {
            b[at] ^= 0x80;
        }
        const ReadComparison got = compareReads(a.data(), b.data(), 16, 48, 4);
        EXPECT_EQ(got.differingBytes, c.bytes);
        ASSERT_EQ(got.ranges.size(), c.ranges.size());
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(got.ranges[i].chr, c.ranges[i].chr);
            EXPECT_EQ(got.ranges[i].first, c.ranges[i].first);
            EXPECT_EQ(got.ranges[i].last, c.ranges[i].last);
        }
    }
}

}  // namespace

// Writes that can be trusted: Write RAM keeps the cartridge's save before it
// writes and reads it back afterwards, FLASH reads the cartridge back through
// the dump entries, and the serial EEPROM saves of the Bandai boards make the
// round trip. All against the emulated dumper, with its faults for a save
// memory that does not take a bit and a flash sector that keeps its contents.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "identification/CartridgeName.h"
#include "operations/FamicomThread.h"
#include "operations/RunReport.h"
#include "operations/SaveBackup.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

constexpr uint32_t KiB = 1024;
constexpr uint32_t kDonkeyKongTail = 0xA121D339;  // "Donkey Kong (Japan)" in the game database

// Sets an environment variable for one scope (nullptr: unset) and puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_ = false;
    QByteArray old_;
};

emu::CartridgeSpec mmc1WithSave() {
    emu::CartridgeSpec spec;
    spec.mapper = 1;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 0;
    spec.battery = true;
    spec.saveRamSize = 8 * KiB;
    return spec;
}

emu::CartridgeSpec bandai(int mapper, int submapper, bool battery, uint32_t eeprom) {
    emu::CartridgeSpec spec;
    spec.mapper = mapper;
    spec.submapper = submapper;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 128 * KiB;
    spec.battery = battery;
    spec.saveRamSize = battery ? eeprom : 0;
    return spec;
}

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    }
    return bytes;
}

// The save backups now in the data folder of the test process.
QStringList backups() {
    return QDir(saveBackupFolder()).entryList(QDir::Files, QDir::Name);
}

void removeBackups() {
    QDir(saveBackupFolder()).removeRecursively();
}

std::vector<std::string> transactionTexts(emu::EmulatedDumper& dumper) {
    std::vector<std::string> texts;
    for (const emu::Transaction& t : dumper.transactions()) {
        texts.push_back(std::to_string(t.kind) + " " + t.file + " " + t.text);
    }
    return texts;
}

std::vector<std::string> slice(const std::vector<std::string>& v, size_t from, size_t count) {
    return std::vector<std::string>(v.begin() + static_cast<long>(from),
                                    v.begin() + static_cast<long>(from + count));
}

// --- Names and files of the backups ------------------------------------------

TEST(SaveBackup, NamesFollowTheGameAndTheTimeAndNeverRepeat) {
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 3));
    EXPECT_EQ(saveBackupFileName("Donkey Kong (Japan)", 0x1234, when),
              "Donkey Kong (Japan) 2024-03-09 07-05-03.sav");
    EXPECT_EQ(saveBackupFileName("", 0xA121D339, when), "a121d339 2024-03-09 07-05-03.sav");
    EXPECT_EQ(saveBackupFileName("Mario: Bros. / 3?", 0, when, 2),
              "Mario_ Bros. _ 3_ 2024-03-09 07-05-03 (2).sav");

    // Two backups in the same second: the second gets a counter, the first
    // stays as it was.
    QTemporaryDir dir;
    const QString folder = dir.filePath("deep/backups");
    const SaveBackupResult first = writeSaveBackup(folder, "Game", 0, {1, 2, 3}, when);
    const SaveBackupResult second = writeSaveBackup(folder, "Game", 0, {4, 5}, when);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(QFileInfo(first.path).fileName(), "Game 2024-03-09 07-05-03.sav");
    EXPECT_EQ(QFileInfo(second.path).fileName(), "Game 2024-03-09 07-05-03 (2).sav");
    EXPECT_EQ(optest::readFile(first.path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(optest::readFile(second.path), (std::vector<uint8_t>{4, 5}));

    // A folder that cannot be made: refused, nothing left behind.
    optest::writeFile(dir.filePath("file"), {0});
    const SaveBackupResult refused = writeSaveBackup(dir.filePath("file/backups"), "Game", 0, {1});
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST(SaveBackup, TheGameIsNamedByTheDatabaseElseTheCatalogue) {
    EXPECT_EQ(cartridgeNameForTail(kDonkeyKongTail), "Donkey Kong (Japan)");
    EXPECT_EQ(cartridgeNameForTail(0xD1628A60), "!Clik! (World) (Proto 1) (Aftermarket) (Unl)");
    EXPECT_EQ(cartridgeNameForTail(0x12345678), "");
}

// --- Write RAM ---------------------------------------------------------------

// The cartridge's save is kept before the write, under the game's name, and
// the write is read back.
TEST(SaveWrite, KeepsTheCartridgesSaveThenWritesAndReadsBack) {
    removeBackups();
    CartridgeBench bench(mmc1WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    std::vector<uint8_t>& ram = *bench.dumper().board()->saveRam();
    const std::vector<uint8_t> before = pattern(8 * KiB, 1);
    ram = before;
    const std::vector<uint8_t> save = pattern(8 * KiB, 77);
    optest::writeFile(bench.path("new.sav"), save);

    FamicomThread worker;
    optest::setUpWorker(worker, 3, optest::shippedScript(1), bench.path("new.sav"), 0, 0, 8 * KiB);
    worker.prgCRC = kDonkeyKongTail;
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(ram, save);

    const QStringList kept = backups();
    ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
    EXPECT_TRUE(kept[0].startsWith("Donkey Kong (Japan) ")) << kept[0].toStdString();
    const QString path = QDir::toNativeSeparators(QDir(saveBackupFolder()).filePath(kept[0]));
    EXPECT_EQ(optest::readFile(path), before);
    EXPECT_EQ(worker.runState().summary.backupPath, path);
    EXPECT_EQ(worker.runState().summary.readBack, 1);
    const QString report =
        runReportText(worker.runState().summary, run.log, QDateTime::currentDateTime());
    EXPECT_TRUE(
        report.contains("\nBackup of the cartridge's save: " + path + "\nRead back: identical\n"))
        << report.toStdString();

    const QStringList lines = run.log;
    const int keptAt = lines.indexOf("The cartridge's save before this write is kept in:\n" + path);
    const int writeAt = lines.indexOf("Start write SRAM...");
    const int verifiedAt = lines.indexOf("Save RAM verified.");
    EXPECT_EQ(lines.indexOf("Reading the cartridge's save first, to keep a copy of it."), 0);
    EXPECT_GT(keptAt, 0) << run.text().toStdString();
    EXPECT_GT(writeAt, keptAt);
    EXPECT_GT(lines.indexOf("Reading the save back to compare it with the file."), writeAt);
    EXPECT_EQ(verifiedAt, lines.size() - 1);

    // Written again within the second: a backup of its own, the first kept.
    const RunRecord again = optest::runWorker(worker);
    ASSERT_TRUE(again.succeeded()) << again.text().toStdString();
    EXPECT_EQ(backups().size(), 2);
    EXPECT_EQ(optest::readFile(path), before);
    removeBackups();
}

// Beside the run's own two transactions (the scan's identity read and
// initDevice), the backup and the read-back add exactly the transactions of a
// Read RAM, once before the write and once after it.
TEST(SaveWrite, TheBackupAndTheReadBackAddExactlyTwoReads) {
    CartridgeBench bench(mmc1WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    optest::writeFile(bench.path("new.sav"), pattern(8 * KiB, 5));
    FamicomThread worker;
    auto runAndLog = [&](int operation, const QString& file, bool extras, uint64_t* count) {
        optest::setUpWorker(worker, operation, optest::shippedScript(1), file, 0, 0, 8 * KiB);
        worker.backup = extras;
        worker.verify = extras;
        bench.dumper().clearTransactions();
        const RunRecord run = optest::runWorker(worker);
        EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
        *count = worker.runState().summary.transactions;
        return transactionTexts(bench.dumper());
    };
    uint64_t readCount = 0, bareCount = 0, fullCount = 0;
    const auto read = runAndLog(2, bench.path("read.sav"), true, &readCount);
    const auto bare = runAndLog(3, bench.path("new.sav"), false, &bareCount);
    const auto full = runAndLog(3, bench.path("new.sav"), true, &fullCount);
    removeBackups();

    constexpr size_t kOwn = 2;
    const size_t r = read.size() - kOwn;
    const size_t w = bare.size() - kOwn;
    ASSERT_EQ(full.size(), kOwn + r + w + r);
    EXPECT_EQ(slice(full, 0, kOwn), slice(bare, 0, kOwn));
    EXPECT_EQ(slice(full, kOwn, r), slice(read, kOwn, r));
    EXPECT_EQ(slice(full, kOwn + r, w), slice(bare, kOwn, w));
    EXPECT_EQ(slice(full, kOwn + r + w, r), slice(read, kOwn, r));
    EXPECT_EQ(fullCount, bareCount + 2 * (readCount - kOwn));
}

// The emulated save memory keeps one bit whatever is written: the write
// fails and names the byte, on battery RAM and on a serial EEPROM alike.
TEST(SaveWrite, ASaveMemoryThatDoesNotTakeABitFailsAndSaysWhere) {
    const struct {
        const char* name;
        emu::CartridgeSpec cart;
        int mapper;
        uint32_t size;
        int byte;
        int bit;
        const char* range;
    } cases[] = {
        {"MMC1 battery RAM", mmc1WithSave(), 1, 8 * KiB, 0x1234, 3,
         "SAVE 0x1234-0x1234 (file offsets 0x1234-0x1234)"},
        {"24C02", bandai(16, 5, true, 256), 16, 256, 0xA7, 0,
         "SAVE 0xa7-0xa7 (file offsets 0xa7-0xa7)"},
        {"24C01", bandai(159, 0, true, 128), 159, 128, 0x7F, 7,
         "SAVE 0x7f-0x7f (file offsets 0x7f-0x7f)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emu::EmulatorOptions options;
        options.stuckRamByte = c.byte;
        options.stuckRamBit = c.bit;
        CartridgeBench bench(c.cart, false, options);
        ASSERT_TRUE(bench.ok()) << bench.error();
        // The file wants the stuck bit the other way round.
        const size_t at = static_cast<size_t>(c.byte);
        const uint8_t mask = static_cast<uint8_t>(1u << c.bit);
        const uint8_t stuck = bench.dumper().board()->saveRam()->at(at) & mask;
        std::vector<uint8_t> save = pattern(c.size, 9);
        save[at] = static_cast<uint8_t>((save[at] & ~mask) | (stuck ^ mask));
        optest::writeFile(bench.path("new.sav"), save);
        FamicomThread worker;
        optest::setUpWorker(worker, 3, optest::shippedScript(c.mapper), bench.path("new.sav"), 0, 0,
                            8 * KiB);
        worker.backup = false;
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logged("The save RAM does not hold what was written: 1 bytes differ."))
            << run.text().toStdString();
        EXPECT_TRUE(run.logged(c.range)) << run.text().toStdString();
        EXPECT_FALSE(run.logged("Save RAM verified."));
        EXPECT_EQ(worker.runState().summary.readBack, -1);
    }
}

// When the backup cannot be made, nothing reaches the cartridge.
TEST(SaveWrite, WithoutABackupNothingIsWritten) {
    QTemporaryDir dir;
    const QString blocked = dir.filePath("blocked");
    optest::writeFile(blocked, {0});  // a file where the folder would be made
    const struct {
        const char* name;
        emu::CartridgeSpec cart;
        int mapper;
        const char* dataHome;  // nullptr: unset, with HOME unset too
        const char* message;
    } cases[] = {
        {"no data folder", mmc1WithSave(), 1, nullptr,
         "The cartridge's save cannot be kept: there is no user data folder (HOME or "
         "XDG_DATA_HOME, APPDATA on Windows). Nothing was written to the cartridge."},
        {"a folder that cannot be made", mmc1WithSave(), 1, "blocked",
         "Nothing was written to the cartridge."},
        {"an FCG-1/2 board: no EEPROM answers", bandai(16, 4, false, 0), 16, "",
         "No serial EEPROM answered on this board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray home = c.dataHome == nullptr ? QByteArray()
                                : *c.dataHome == 0    ? qgetenv("XDG_DATA_HOME")
                                                      : QFile::encodeName(dir.filePath(c.dataHome));
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome ? home.constData() : nullptr);
        ScopedVariable userHome("HOME", c.dataHome ? qgetenv("HOME").constData() : nullptr);
        CartridgeBench bench(c.cart);
        ASSERT_TRUE(bench.ok()) << bench.error();
        std::vector<uint8_t>* ram = bench.dumper().board()->saveRam();
        const std::vector<uint8_t> before = ram ? *ram : std::vector<uint8_t>();
        optest::writeFile(bench.path("new.sav"), pattern(8 * KiB, 3));
        FamicomThread worker;
        optest::setUpWorker(worker, 3, optest::shippedScript(c.mapper), bench.path("new.sav"), 0, 0,
                            8 * KiB);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logContains(c.message)) << run.text().toStdString();
        EXPECT_FALSE(run.logged("Start write SRAM...")) << run.text().toStdString();
        if (ram) {
            EXPECT_EQ(*ram, before);
        }
        EXPECT_TRUE(worker.runState().summary.backupPath.isEmpty());
    }
}

// A script's ram_size says how large the save is; anything but a byte count
// (or null, for the settings' size) stops the run before the first transfer.
TEST(SaveWrite, TheScriptsSaveSizeIsCheckedBeforeAnyTransfer) {
    emu::CartridgeSpec nrom;
    nrom.mapper = 0;
    nrom.prgSize = 32 * KiB;
    nrom.chrSize = 8 * KiB;
    nrom.battery = true;
    const struct {
        const char* body;
        int size;  // of the .sav written; 0: refused
    } cases[] = {
        {"return null;", 8 * KiB}, {"return 100;", 100},   {"return 0;", 0},
        {"return -5;", 0},         {"return \"256\";", 0}, {"throw \"no size\";", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CartridgeBench bench(nrom);
        ASSERT_TRUE(bench.ok()) << bench.error();
        optest::writeText(bench.path("s.nut"),
                          std::string("function ram_size(d, size, crc) { ") + c.body +
                              " }\nfunction ram_dump(d, size, x) { ram_read_write(d, 0x6000, "
                              "size); }\n");
        FamicomThread worker;
        optest::setUpWorker(worker, 2, bench.path("s.nut"), bench.path("out.sav"), 0, 0, 8 * KiB);
        bench.dumper().clearTransactions();
        const RunRecord run = optest::runWorker(worker);
        EXPECT_EQ(run.succeeded(), c.size != 0) << run.text().toStdString();
        EXPECT_EQ(optest::readFile(bench.path("out.sav")).size(), static_cast<size_t>(c.size));
        if (c.size == 0) {
            EXPECT_TRUE(run.logContains("Script function ram_size failed"))
                << run.text().toStdString();
            EXPECT_FALSE(run.logged("Start read SRAM..."));
            EXPECT_EQ(bench.dumper().transactions().size(), 2u) << "only the scan and initDevice";
        }
    }
}

// --- The Bandai serial EEPROMs -----------------------------------------------

// Read RAM gives the chip's bytes, whatever the RAM size setting says; Write
// RAM takes them back, keeps the chip's old contents first and reads back.
TEST(EepromSaves, RoundTripOnTheBandaiBoards) {
    const struct {
        const char* name;
        emu::CartridgeSpec cart;
        int mapper;
        size_t size;
    } cases[] = {
        {"mapper 16, LZ93D50 with 24C02", bandai(16, 5, true, 256), 16, 256},
        {"mapper 16 without a submapper", bandai(16, 0, true, 8 * KiB), 16, 256},
        {"mapper 159, LZ93D50 with 24C01", bandai(159, 0, true, 128), 159, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeBackups();
        CartridgeBench bench(c.cart);
        ASSERT_TRUE(bench.ok()) << bench.error();
        std::vector<uint8_t>* eeprom = bench.dumper().board()->saveRam();
        ASSERT_NE(eeprom, nullptr);
        ASSERT_EQ(eeprom->size(), c.size);
        const std::vector<uint8_t> before = pattern(c.size, 21);
        *eeprom = before;

        FamicomThread worker;
        optest::setUpWorker(worker, 2, optest::shippedScript(c.mapper), bench.path("read.sav"), 0,
                            0, 8 * KiB);
        RunRecord run = optest::runWorker(worker);
        ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
        EXPECT_EQ(optest::readFile(bench.path("read.sav")), before);
        EXPECT_TRUE(run.logged(QString("This board's save memory holds %1 bytes: the save file "
                                       "holds them, whatever the RAM size setting says.")
                                   .arg(c.size)));

        const std::vector<uint8_t> save = pattern(c.size, 99);
        optest::writeFile(bench.path("new.sav"), save);
        optest::setUpWorker(worker, 3, optest::shippedScript(c.mapper), bench.path("new.sav"), 0, 0,
                            8 * KiB);
        run = optest::runWorker(worker);
        ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
        EXPECT_EQ(*eeprom, save);
        EXPECT_TRUE(run.logged("Save RAM verified."));
        ASSERT_EQ(backups().size(), 1);
        EXPECT_EQ(optest::readFile(QDir(saveBackupFolder()).filePath(backups()[0])), before);

        // A save file shorter than the chip is refused before anything is sent.
        optest::writeFile(bench.path("short.sav"), std::vector<uint8_t>(c.size - 1, 0));
        optest::setUpWorker(worker, 3, optest::shippedScript(c.mapper), bench.path("short.sav"), 0,
                            0, 8 * KiB);
        run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logged("Load file failed."));
        EXPECT_EQ(*eeprom, save);
    }
    removeBackups();
}

TEST(EepromSaves, BoardsWithoutAnEepromSaySoAndWriteNoFile) {
    const struct {
        const char* name;
        emu::CartridgeSpec cart;
    } cases[] = {
        {"FCG-1/2 (submapper 4)", bandai(16, 4, false, 0)},
        {"LZ93D50 without EEPROM (submapper 5)", bandai(16, 5, false, 0)},
        {"no submapper, no battery", bandai(16, 0, false, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CartridgeBench bench(c.cart);
        ASSERT_TRUE(bench.ok()) << bench.error();
        FamicomThread worker;
        optest::setUpWorker(worker, 2, optest::shippedScript(16), bench.path("read.sav"), 0, 0,
                            8 * KiB);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(
            run.logContains("No serial EEPROM answered on this board: FCG-1/2 boards and "
                            "LZ93D50 boards without a 24C02 keep no save"))
            << run.text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(bench.path("read.sav")));
    }
}

// --- FLASH -------------------------------------------------------------------

emu::CartridgeSpec flashCart() {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32 * KiB;
    spec.chrSize = 8 * KiB;
    return spec;
}

// The cartridge's image with every PRG and CHR byte changed.
std::vector<uint8_t> otherImage(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> other = image;
    for (size_t i = 16; i < other.size(); ++i) {
        other[i] = static_cast<uint8_t>(~other[i]);
    }
    return other;
}

// A flash sector that keeps its old contents fails the flash, named in PRG or
// CHR offsets and in the image's. (Not the sectors of CPU $E000 and PPU
// $0000: the erase would never seem to end.)
TEST(FlashVerify, ASectorThatKeepsItsContentsFailsAndIsNamed) {
    const struct {
        const char* name;
        int offset;
        bool chr;
        const char* range;
    } cases[] = {
        {"PRG sector 1", 0x1000, false, "PRG 0x1000-0x1fff (file offsets 0x1010-0x200f)"},
        {"CHR sector 1", 0x1800, true, "CHR 0x1000-0x1fff (file offsets 0x9010-0xa00f)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emu::EmulatorOptions options;
        options.flashStuckOffset = c.offset;
        options.flashStuckChr = c.chr;
        CartridgeBench bench(flashCart(), true, options);
        ASSERT_TRUE(bench.ok()) << bench.error();
        const std::vector<uint8_t> image = otherImage(bench.image());
        optest::writeFile(bench.path("new.nes"), image);
        FamicomThread worker;
        optest::setUpWorker(worker, 1, optest::shippedScript(0), bench.path("new.nes"), 0, 0);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logged("Flash CHR finish.")) << run.text().toStdString();
        EXPECT_TRUE(run.logged("The cartridge does not hold the image: 4096 bytes differ."))
            << run.text().toStdString();
        EXPECT_TRUE(run.logged(c.range)) << run.text().toStdString();
        EXPECT_FALSE(run.logged("Flash verified."));
        EXPECT_EQ(worker.runState().summary.readBack, -1);
    }
}

// A flash that took is verified by exactly the reads of a dump.
TEST(FlashVerify, TheReadBackAddsExactlyTheReadsOfADump) {
    CartridgeBench bench(flashCart(), true);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::vector<uint8_t> image = otherImage(bench.image());
    optest::writeFile(bench.path("new.nes"), image);
    FamicomThread worker;
    auto runAndLog = [&](int operation, const QString& file, bool verify, uint64_t* count) {
        optest::setUpWorker(worker, operation, optest::shippedScript(0), file, 32 * KiB, 8 * KiB);
        worker.verify = verify;
        worker.passes = 1;
        // Longer than a chip erase: each erase wait reads once, in every run.
        worker.eraseWaitMs = 100;
        bench.dumper().clearTransactions();
        const RunRecord run = optest::runWorker(worker);
        EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
        EXPECT_EQ(run.logged("Flash verified."), operation == 1 && verify);
        *count = worker.runState().summary.transactions;
        return transactionTexts(bench.dumper());
    };
    uint64_t bareCount = 0, fullCount = 0, dumpCount = 0;
    const auto bare = runAndLog(1, bench.path("new.nes"), false, &bareCount);
    const auto full = runAndLog(1, bench.path("new.nes"), true, &fullCount);
    const auto dump = runAndLog(0, bench.path("back.nes"), true, &dumpCount);
    EXPECT_EQ(bench.dumper().board()->prgContents(),
              std::vector<uint8_t>(image.begin() + 16, image.begin() + 16 + 32 * KiB));

    constexpr size_t kOwn = 2;  // the scan's identity read and initDevice
    ASSERT_EQ(full.size(), bare.size() + dump.size() - kOwn);
    EXPECT_EQ(slice(full, 0, bare.size()), bare);
    EXPECT_EQ(slice(full, bare.size(), dump.size() - kOwn), slice(dump, kOwn, dump.size() - kOwn));
    EXPECT_EQ(fullCount, bareCount + dumpCount - kOwn);
}

}  // namespace

// The preparation every launch goes through, and the checks before it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/EmulatedVolumeLayer.h"
#include "identification/Crc32.h"
#include "operations/FamicomThread.h"
#include "operations/OperationLaunch.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;

// What the console would show: entries and separators in order.
struct Console {
    QStringList lines;
    LaunchOutput output() {
        return {[this](const QString& text) { lines << text; },
                [this]() { lines << "<separator>"; }};
    }
};

emu::CartridgeSpec nrom() {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    return spec;
}

// Sets, or with nullptr unsets, an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            saved_ = qgetenv(name);
        }
        set(value ? std::optional<QByteArray>(value) : std::nullopt);
    }
    ~ScopedEnvironment() { set(saved_); }

private:
    void set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    std::optional<QByteArray> saved_;
};

int countTransactions(CartridgeBench& bench, const std::string& file) {
    int n = 0;
    for (const emu::Transaction& t : bench.dumper().transactions()) {
        n += t.file == file;
    }
    return n;
}

TEST(OperationLaunch, ScriptPathIsTheMapperFolderBesideTheProgram) {
    EXPECT_EQ(mapperScriptPath(4), QCoreApplication::applicationDirPath() + "/mapper/4.nut");
    EXPECT_EQ(mapperScriptPath(206), QCoreApplication::applicationDirPath() + "/mapper/206.nut");
}

TEST(OperationLaunch, UserScriptFolderFollowsTheXdgDataHomeRules) {
    const struct {
        const char* dataHome;  // nullptr: unset
        const char* home;
        const char* path;
    } cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/fcdumper/mapper/4.nut"},
        {"/srv/data/", "/home/ann", "/srv/data/fcdumper/mapper/4.nut"},
        {nullptr, "/home/ann", "/home/ann/.local/share/fcdumper/mapper/4.nut"},
        {"", "/home/ann", "/home/ann/.local/share/fcdumper/mapper/4.nut"},
        // A relative XDG path is ignored as if unset.
        {"data", "/home/ann", "/home/ann/.local/share/fcdumper/mapper/4.nut"},
        {nullptr, nullptr, ""},
        {"data", "ann", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(userMapperScriptPath(4), c.path);
    }
}

TEST(OperationLaunch, UsersOwnScriptTakesThePlaceOfTheShippedOne) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    QTemporaryDir data;
    ScopedEnvironment dataHome("XDG_DATA_HOME", data.path().toLocal8Bit().constData());
    const QString folder = data.path() + "/fcdumper/mapper";
    ASSERT_TRUE(QDir().mkpath(folder + "/4.nut"));  // a folder is no script
    const QString ownNrom = folder + "/0.nut";
    QFile shipped(optest::shippedScript(0));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    optest::writeText(
        ownNrom, shipped.readAll().toStdString() + "print(\"the user's own NROM script\\n\");\n");
    optest::writeText(folder + "/250.nut", "function cpu_dump(d, size, crc) {}\n");

    FamicomThread worker;
    CartridgeSettings settings;
    Console shippedOnly;
    settings.mmcType = 4;
    ASSERT_TRUE(prepareWorker(worker, settings, bench.path("a.nes"), shippedOnly.output()));
    EXPECT_EQ(worker.scriptPath, mapperScriptPath(4));
    EXPECT_TRUE(shippedOnly.lines.isEmpty());

    // No shipped script for 250: the user's own is enough.
    Console noShipped;
    settings.mmcType = 250;
    ASSERT_TRUE(prepareWorker(worker, settings, bench.path("a.nes"), noShipped.output()));
    EXPECT_EQ(worker.scriptPath, folder + "/250.nut");

    // Neither: the message names the shipped path, where scripts are installed.
    Console neither;
    settings.mmcType = 251;
    EXPECT_FALSE(prepareWorker(worker, settings, bench.path("a.nes"), neither.output()));
    EXPECT_EQ(neither.lines,
              QStringList({"Not exists script file :", mapperScriptPath(251), "<separator>"}));

    // The user's NROM script is announced, and it is what runs.
    Console own;
    settings.mmcType = 0;
    settings.prgSize = 32768;
    settings.chrSize = 8192;
    ASSERT_TRUE(prepareWorker(worker, settings, bench.path("own.nes"), own.output()));
    EXPECT_EQ(own.lines, QStringList({"Using your own mapper script instead of the shipped one:\n" +
                                      ownNrom}));
    EXPECT_EQ(worker.scriptPath, ownNrom);
    worker.operation = kDumpRom;
    const optest::RunRecord run = optest::runWorker(worker);
    EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(run.logContains("the user's own NROM script")) << run.text().toStdString();
    std::vector<uint8_t> expected = bench.prg();
    const std::vector<uint8_t> chr = bench.chr();
    expected.insert(expected.end(), chr.begin(), chr.end());
    const std::vector<uint8_t> dumped = optest::readFile(bench.path("own.nes"));
    ASSERT_EQ(dumped.size(), 16 + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dumped.begin() + 16));
}

TEST(OperationLaunch, MissingScriptIsReportedBeforeTheFileNameIsLookedAt) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    CartridgeSettings settings;
    settings.mmcType = 250;  // no script ships for it
    for (const QString& file : {QString(), bench.path("out.nes")}) {
        Console console;
        EXPECT_FALSE(prepareWorker(worker, settings, file, console.output()));
        EXPECT_EQ(console.lines,
                  QStringList({"Not exists script file :", mapperScriptPath(250), "<separator>"}));
    }
    EXPECT_EQ(deviceOps(), nullptr) << "the dumper was touched";

    Console quiet;
    settings.mmcType = 4;
    EXPECT_FALSE(prepareWorker(worker, settings, QString(), quiet.output()));
    EXPECT_TRUE(quiet.lines.isEmpty());
}

TEST(OperationLaunch, PreparationFillsTheWorkerAndReadsTheTailCrcOnce) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    CartridgeSettings settings;
    settings.mmcType = 4;
    settings.mirType = 0;
    settings.prgSize = 131072;
    settings.chrSize = 65536;
    settings.ramSize = 8192;
    settings.oldAdapter = true;
    Console console;
    ASSERT_TRUE(prepareWorker(worker, settings, bench.path("out.nes"), console.output()));
    EXPECT_TRUE(console.lines.isEmpty());
    EXPECT_EQ(worker.scriptPath, mapperScriptPath(4));
    EXPECT_EQ(worker.filePath, bench.path("out.nes"));
    EXPECT_EQ(worker.mmcType, 4);
    EXPECT_EQ(worker.mirType, 0);
    EXPECT_EQ(worker.prgSize, 131072);
    EXPECT_EQ(worker.chrSize, 65536);
    EXPECT_EQ(worker.ramSize, 8192);
    EXPECT_TRUE(worker.oldAdapter);
    EXPECT_TRUE(bench.dumper().oldAdapter());
    const std::vector<uint8_t> prg = bench.prg();
    EXPECT_EQ(worker.prgCRC, calcCrc32(prg.data() + 0x6000, 8192));

    // Once initialized in this process, later launches go straight to the read.
    const int identityReads = countTransactions(bench, "O-DRIVER.DMP");
    const int commands = countTransactions(bench, "CMD.CMD");
    worker.prgCRC = 0;
    ASSERT_TRUE(prepareWorker(worker, settings, bench.path("out.nes"), console.output()));
    EXPECT_EQ(countTransactions(bench, "O-DRIVER.DMP"), identityReads);
    EXPECT_EQ(countTransactions(bench, "CMD.CMD"), commands);
    EXPECT_EQ(worker.prgCRC, calcCrc32(prg.data() + 0x6000, 8192));
}

TEST(OperationLaunch, DumperMissingOrFailingStopsTheLaunchWithoutSeparator) {
    {
        CartridgeBench bench(nrom());
        ASSERT_TRUE(bench.ok()) << bench.error();
        emu::EmulatedVolumeLayer empty;
        platform::setVolumeLayer(&empty);
        FamicomThread worker;
        Console console;
        EXPECT_FALSE(
            prepareWorker(worker, CartridgeSettings(), bench.path("a.nes"), console.output()));
        platform::setVolumeLayer(&bench.emulator().layer());
        EXPECT_EQ(console.lines, QStringList({"Can not open FC Dumper."}));
    }
    emu::EmulatorOptions options;
    options.unplugAfter = 1;  // the identity read passes, initDevice does not
    CartridgeBench bench(nrom(), false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    Console console;
    EXPECT_FALSE(prepareWorker(worker, CartridgeSettings(), bench.path("a.nes"), console.output()));
    EXPECT_EQ(console.lines, QStringList({"Initialize device error."}));
}

TEST(OperationLaunch, DumperGoneSinceItsInitializationStillLaunchesWithTheCrcOfZeros) {
    emu::EmulatorOptions options;
    options.unplugAfter = 2;  // identity read and initDevice, then nothing
    CartridgeBench bench(nrom(), false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    Console console;
    ASSERT_TRUE(findDumper(0));
    ASSERT_NE(initDevice(0), 0u);
    ASSERT_TRUE(prepareWorker(worker, CartridgeSettings(), bench.path("a.nes"), console.output()));
    const std::vector<uint8_t> zeros(8192, 0);
    EXPECT_EQ(worker.prgCRC, calcCrc32(zeros.data(), 8192));
    EXPECT_TRUE(console.lines.isEmpty());
}

TEST(OperationLaunch, RamSizeMustBeSetForSaveOperations) {
    Console console;
    EXPECT_FALSE(checkRamSizeSet(0, console.output()));
    EXPECT_EQ(console.lines, QStringList({"Please set ram size.", "<separator>"}));
    Console quiet;
    EXPECT_TRUE(checkRamSizeSet(8192, quiet.output()));
    EXPECT_TRUE(quiet.lines.isEmpty());
}

TEST(OperationLaunch, FlashImageHeaderChecks) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::string content;  // written as is; "<none>" writes no file
        int mapper;
        const char* message;
    } cases[] = {
        {"missing.nes", "<none>", -1, "ROM file length error."},
        {"ten.nes", std::string("NES\x1A", 4) + "123456", -1, "ROM file length error."},
        {"text.nes", std::string(40, 'a'), -1, "ROM File format not suppor."},
        {"magic.nes", std::string("NES\x1B", 4) + std::string(12, '\0'), -1,
         "ROM File format not suppor."},
        {"mmc3.nes", std::string("NES\x1A\x02\x01\x40\x00", 8) + std::string(8, '\0'), 4, nullptr},
        // The low nibbles of bytes 6 and 7 do not name the mapper.
        {"fme7.nes", std::string("NES\x1A\x02\x01\x5B\x43", 8) + std::string(8, '\0'), 69, nullptr},
        // Bytes 7-15 written by an old tool: only the low mapper nibble counts.
        {"diskdude.nes", std::string("NES\x1A\x02\x01\x40", 7) + "DiskDude!", 4, nullptr},
        {"junk.nes", std::string("NES\x1A\x02\x01\x50\x40", 8) + std::string("\0\0\0\0abcd", 8), 5,
         nullptr},
        // NES 2.0: mapper bits 8-11 in byte 8, size bits 8-11 in byte 9.
        {"nes2.nes", std::string("NES\x1A\x20\x00\xE0\x18\x00\x00", 10) + std::string(6, '\0'), 30,
         nullptr},
        {"mapper256.nes", std::string("NES\x1A\x02\x01\x00\x08\x01", 9) + std::string(7, '\0'), -1,
         "The ROM file's NES 2.0 header names mapper 256; mapper scripts go up to mapper 255, so "
         "it cannot be flashed."},
        {"mapper258.nes", std::string("NES\x1A\x02\x00\x20\x08\x01", 9) + std::string(7, '\0'), -1,
         "The ROM file's NES 2.0 header names mapper 258; mapper scripts go up to mapper 255, so "
         "it cannot be flashed."},
        {"4mib.nes", std::string("NES\x1A\x02\x01\x00\x08\x00\x01", 10) + std::string(6, '\0'), -1,
         "The ROM file declares 4227072 bytes of PRG and 8192 bytes of CHR, more than any "
         "cartridge of the settings (2097152 and 1048576)."},
        // Exponent-multiplier form: 2^22 * 1 bytes of PRG.
        {"exponent.nes", std::string("NES\x1A\x58\x01\x00\x08\x00\x0F", 10) + std::string(6, '\0'),
         -1,
         "The ROM file declares 4194304 bytes of PRG and 8192 bytes of CHR, more than any "
         "cartridge of the settings (2097152 and 1048576)."},
        {"trainer.nes", std::string("NES\x1A\x02\x01\x04\x00", 8) + std::string(8, '\0'), -1,
         "The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), which no "
         "cartridge board holds: remove it and clear that bit to flash the image."},
        // Refused before anything is sent to the dumper.
        {"noprg.nes", std::string("NES\x1A\x00\x01\x00\x00", 8) + std::string(8, '\0'), -1,
         "The ROM file holds no PRG (header byte 4 is 0): nothing to flash."},
        {"folder.nes", "<folder>", -1, "ROM file length error."},
        {"fifo.nes", "<fifo>", -1, "ROM file length error."},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.content == "<folder>") {
            QDir(dir.path()).mkdir(c.name);
        } else if (c.content == "<fifo>") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (c.content != "<none>") {
            optest::writeText(path, c.content);
        }
        Console console;
        EXPECT_EQ(flashImageMapper(path, console.output()), c.mapper) << c.name;
        EXPECT_EQ(console.lines, c.message ? QStringList({c.message}) : QStringList()) << c.name;
    }
}

TEST(OperationLaunch, Announcements) {
    EXPECT_EQ(operationAnnouncement(kDumpRom, "a.nes"), "Reading data from ROM to file:\na.nes");
    EXPECT_EQ(operationAnnouncement(kFlashRom, "a.nes"),
              "Writing rom to cartridge from file:\na.nes");
    EXPECT_EQ(operationAnnouncement(kReadSave, "a.sav"), "Reading save to file:\na.sav");
    EXPECT_EQ(operationAnnouncement(kWriteSave, "a.sav"),
              "Writing save to cartridge from file:\na.sav");
}

}  // namespace

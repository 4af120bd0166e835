// The Info flow end to end: the real link code against the in-process emulated
// dumper, with synthetic cartridges whose top 8 KiB are made to carry the tail
// CRC of a database row.
#include <gtest/gtest.h>
#include <algorithm>

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/ScopedEmulator.h"
#include "identification/Crc32.h"
#include "identification/GameDatabase.h"
#include "identification/InfoFlow.h"
#include "tests/identification/SettingsRecord.h"
#include "tests/support/ForwardingVolumeLayer.h"
#include "tests/support/TailCartridge.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTail = 8192;
const char* const kSeparator = "<hr><br>";

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                (std::string("fc-info-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string writeNromWithTail(const fs::path& dir, uint32_t tailCrc, uint32_t prgSize = 16384) {
    const std::vector<uint8_t> image = nromImageWithTail(tailCrc, prgSize);
    const fs::path path = dir / "cart.nes";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return path.string();
}

std::vector<std::string> setFields(const CartridgeSettings& settings) {
    std::vector<std::string> fields;
    for (const QString& field : settingsrecord::setFields(settings)) {
        fields.push_back(field.toStdString());
    }
    return fields;
}

struct InfoRun {
    bool identified = false;
    std::vector<std::string> lines;  // console entries, the separator as "<hr><br>"
    std::vector<std::string> settings;
};

InfoRun runInfo(bool oldAdapter = false, const GameDatabase* database = nullptr) {
    InfoRun run;
    InfoFlowOutput output;
    output.say = [&run](const QString& text) { run.lines.push_back(text.toStdString()); };
    output.separator = [&run] { run.lines.push_back(kSeparator); };
    CartridgeSettings settings = settingsrecord::unset();
    settings.oldAdapter = oldAdapter;
    run.identified =
        database ? runInfoFlow(output, settings, *database) : runInfoFlow(output, settings);
    run.settings = setFields(settings);
    return run;
}

std::vector<std::string> withDeviceInformation(std::vector<std::string> rest) {
    std::vector<std::string> lines = {"--Device information--", "Driver label: RA Zavizo",
                                      "Device firmware: NES_PCB02_FW305", "\r\n"};
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

emu::EmulatorOptions withImage(const std::string& path) {
    emu::EmulatorOptions options;
    options.imagePath = path;
    return options;
}

TEST(InfoFlow, KnownCartridgeIsReportedAndSetsTheSettings) {
    TempDir dir;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), 0xA121D339)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();

    const InfoRun first = runInfo(true);
    EXPECT_TRUE(first.identified);
    EXPECT_EQ(first.lines, withDeviceInformation({
                               "\r\n--Cartridge information--",
                               "Title: Donkey Kong (Japan)",
                               "Description: ドンキーコング [V1.0]",
                               "Publisher: 任天堂",
                               "Year: 1983/7/15",
                               "PRG Size: 16KB",
                               "CHR Size: 8KB",
                               kSeparator,
                           }));
    // The PRG CRC is the database's CRC of the whole PRG, not the tail CRC.
    EXPECT_EQ(first.settings,
              (std::vector<std::string>{"mapper 0", "prg 16384", "chr 8192", "mirroring 1",
                                        "prg crc 6d1a012", "ram 0"}));
    EXPECT_TRUE(emulator.dumper().oldAdapter());

    // Pressing Info again with the same cartridge gives the same report.
    const InfoRun second = runInfo(true);
    EXPECT_EQ(second.lines, first.lines);
    EXPECT_EQ(second.settings, first.settings);
}

TEST(InfoFlow, CartridgeWithoutReleaseEntryKeepsTheRomEntrysValues) {
    TempDir dir;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), 0x9BD4FB71)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    const InfoRun run = runInfo();
    EXPECT_TRUE(run.identified);
    EXPECT_EQ(run.lines, withDeviceInformation({
                             "\r\n--Cartridge information--",
                             "Title: Zombie Nation (USA)",
                             "PRG Size: 128KB",
                             "CHR Size: 128KB",
                             kSeparator,
                         }));
    // Without a release entry (no save text) and with its battery unknown, the
    // save RAM is none: a dump's battery bit never comes from an earlier panel.
    EXPECT_EQ(run.settings, (std::vector<std::string>{"mapper 4", "prg 131072", "chr 131072",
                                                      "mirroring 1", "prg crc 407793c0", "ram 0"}));
}

// What the database does not know is not taken for zero: the first Metro-Cross
// row does not know its CHR size, so Info leaves CHR as it was (a dump with
// CHR "NONE" would write half the cartridge) and says so. Save memory it does
// not know of counts as none.
TEST(InfoFlow, UnknownFieldsAreLeftAsTheyWereAndNamed) {
    TempDir dir;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), 0x0403DEF9)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    const InfoRun run = runInfo();
    EXPECT_TRUE(run.identified);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[run.lines.size() - 3], "CHR Size: ?");
    EXPECT_EQ(run.lines[run.lines.size() - 2],
              "Not in the database, check before dumping: CHR size");
    EXPECT_EQ(run.settings, (std::vector<std::string>{"mapper 206", "prg 32768", "mirroring 0",
                                                      "prg crc bdabc4a6", "ram 0"}));
}

// Every unknown setting is named; a release entry's known mirroring and mapper
// stand in for the ROM entry's unknown ones.
TEST(InfoFlow, EveryUnknownSettingIsNamed) {
    TempDir dir;
    constexpr uint32_t kTailCrc = 0x13572468;
    emu::ScopedEmulator fixture(withImage(writeNromWithTail(dir.path(), kTailCrc)));
    ASSERT_TRUE(fixture.ok()) << fixture.error();
    const RomEntry rom[] = {
        {u"Fixture", 0, 0, 0x0000BEEF, 32768, 0, 0, kTailCrc, 0,
         kUnknownMirroring | kUnknownBattery | kUnknownChrCrc | kUnknownChrSize | kUnknownMapper}};
    const ReleaseEntry unknownRelease[] = {{nullptr, nullptr, nullptr, nullptr, 0, 0x0000BEEF, 32,
                                            0, 0, 0, nullptr, kUnknownMirroring | kUnknownMapper}};
    const ReleaseEntry knownRelease[] = {
        {nullptr, nullptr, nullptr, nullptr, 1, 0x0000BEEF, 32, 0, 0, 3, u"-", kUnknownChrSize}};
    const GameDatabase unknownDb{rom, 1, unknownRelease, 1};
    const InfoRun unknown = runInfo(false, &unknownDb);
    EXPECT_TRUE(unknown.identified);
    EXPECT_EQ(unknown.settings, (std::vector<std::string>{"prg 32768", "prg crc beef", "ram 0"}));
    EXPECT_TRUE(std::find(unknown.lines.begin(), unknown.lines.end(),
                          "Not in the database, check before dumping: mapper, CHR size, "
                          "mirroring") != unknown.lines.end());
    const GameDatabase knownDb{rom, 1, knownRelease, 1};
    const InfoRun known = runInfo(false, &knownDb);
    EXPECT_EQ(known.settings, (std::vector<std::string>{"mapper 3", "prg 32768", "mirroring 1",
                                                        "prg crc beef", "ram 0"}));
    EXPECT_TRUE(std::find(known.lines.begin(), known.lines.end(),
                          "Not in the database, check before dumping: CHR size") !=
                known.lines.end());
}

TEST(InfoFlow, SaveMemoryAndMissingChrSetRamAndChr) {
    TempDir dir;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), 0x689842E4)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    const InfoRun run = runInfo();
    EXPECT_TRUE(run.identified);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[run.lines.size() - 3], "PRG Size: 512KB");
    EXPECT_EQ(run.lines[run.lines.size() - 2], "CHR Size: 0KB");
    EXPECT_EQ(run.settings,
              (std::vector<std::string>{"mapper 1", "prg 524288", "chr 0", "mirroring 3",
                                        "prg crc 794f2a5", "ram 8192"}));
}

TEST(InfoFlow, TailOfZeroBytesIsAKnownCartridge) {
    TempDir dir;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), 0xD8F49994)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    const InfoRun run = runInfo();
    EXPECT_TRUE(run.identified);
    // Of that row only the PRG size is known; without a save text it has no save RAM.
    EXPECT_EQ(run.settings, (std::vector<std::string>{"prg 32768", "ram 0"}));
}

// Every save text but "-" is read as 8 KiB of save RAM, and without one the ROM
// entry's battery flag (1 here) decides; a PRG
// size the lists lack is still shown and offered to the settings, which ignore it.
TEST(InfoFlow, RamSizeFollowsTheSaveText) {
    TempDir dir;
    constexpr uint32_t kTailCrc = 0x13572468;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), kTailCrc)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    const RomEntry rom[] = {{u"Fixture", 1, 1, 0x0000BEEF, 147456, 0, 0, kTailCrc, 5}};
    const struct {
        const char16_t* saveText;
        const char* ram;
    } cases[] = {
        {u"-", "ram 0"},
        {nullptr, "ram 8192"},
        {u"SRAM 8KB", "ram 8192"},
        {u"SRAM 32KB", "ram 8192"},
        {u"SRAM 16KB", "ram 8192"},
        {u"SRAM 2KB", "ram 8192"},
        {u"EEP 1Kb", "ram 8192"},
        {u"?KB", "ram 8192"},
        {u"??", "ram 8192"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveText ? QString::fromUtf16(c.saveText).toStdString() : "absent");
        const ReleaseEntry release[] = {
            {nullptr, u"1988/?\?/?\?", u"P", u"L", 4, 0x0000BEEF, 144, 0, 0, 7, c.saveText}};
        const GameDatabase database{rom, 1, release, 1};
        const InfoRun run = runInfo(false, &database);
        EXPECT_TRUE(run.identified);
        ASSERT_GE(run.lines.size(), 3u);
        EXPECT_EQ(run.lines[run.lines.size() - 3], "PRG Size: 144KB");
        EXPECT_EQ(run.settings, (std::vector<std::string>{"mapper 7", "prg 147456", "chr 0",
                                                          "mirroring 4", "prg crc beef", c.ram}));
    }
}

// Delivers only half of the n-th read of the data file.
class ShortReadLayer : public ForwardingVolumeLayer {
public:
    ShortReadLayer(platform::VolumeLayer& inner, int shortRead)
        : ForwardingVolumeLayer(inner), shortRead_(shortRead) {}
    platform::IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                    uint32_t length, uint32_t* delivered) override {
        const platform::IoStatus status =
            ForwardingVolumeLayer::readUncached(path, offset, buffer, length, delivered);
        if (path.find(kDataFileName) != std::string::npos && ++dataReads_ == shortRead_) {
            *delivered /= 2;
        }
        return status;
    }

private:
    int shortRead_;
    int dataReads_ = 0;
};

// How many transactions the dumper sees up to and including `steps` steps of
// the flow: 1 discovery, 2 initDevice, 3 the first read.
int transactionsThrough(const std::string& image, int steps) {
    emu::ScopedEmulator emulator(withImage(image));
    EXPECT_TRUE(emulator.ok()) << emulator.error();
    std::vector<uint8_t> buffer(kTail);
    EXPECT_TRUE(findDumper(0));
    if (steps >= 2) {
        EXPECT_NE(initDevice(0), 0u);
    }
    if (steps >= 3) {
        EXPECT_EQ(deviceOps()->cpuRead(0xE000, buffer.data(), kTail), kTail);
    }
    return static_cast<int>(emulator.dumper().transactions().size());
}

// Every way the flow can stop early: its messages, and settings left alone.
TEST(InfoFlow, FailuresSayWhyAndLeaveTheSettingsAlone) {
    TempDir dir;
    const std::string known = writeNromWithTail(dir.path(), 0xA121D339);
    const fs::path unknownDir = dir.path() / "unknown";
    fs::create_directories(unknownDir);
    const std::string unknown = writeNromWithTail(unknownDir, 0x0ABCDEF0);

    struct Case {
        const char* name;
        std::string image;
        int unplugAfter;
        bool unstable;
        int shortRead;  // the data-file read that comes back short, 0 for none
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"no dumper", known, 0, false, 0, {"Can not open FC Dumper."}},
        {"initDevice not written", known, transactionsThrough(known, 1), false, 0,
         withDeviceInformation({"Initialize device error."})},
        {"first read fails", known, transactionsThrough(known, 2), false, 0,
         withDeviceInformation({"Read cartridge error."})},
        {"second read fails", known, transactionsThrough(known, 3), false, 0,
         withDeviceInformation({"Read cartridge error."})},
        {"second read short", known, -1, false, 2,
         withDeviceInformation({"Read cartridge error."})},
        {"unstable cartridge", known, -1, true, 0,
         withDeviceInformation({"The cassette is unstable, try to re-plug."})},
        {"no cartridge", "", -1, false, 0,
         withDeviceInformation({"Find black Cartridge.",
                                "Also maybe it's broken or not insert a cartrigde.", kSeparator})},
        {"not in the database", unknown, -1, false, 0,
         withDeviceInformation({"Cartridge information is not in built-in database.",
                                "Try manual-setting and dump.", "Debug information: abcdef0",
                                kSeparator})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::EmulatorOptions options = withImage(c.image);
        options.unplugAfter = c.unplugAfter;
        options.unstableCartridge = c.unstable;
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        ShortReadLayer shortLayer(emulator.layer(), c.shortRead);
        if (c.shortRead) {
            platform::setVolumeLayer(&shortLayer);
        }
        const InfoRun run = runInfo();
        if (c.shortRead) {
            platform::setVolumeLayer(&emulator.layer());
        }
        EXPECT_FALSE(run.identified);
        EXPECT_EQ(run.lines, c.lines);
        EXPECT_TRUE(run.settings.empty());
    }
}

// Marks the texts looked up in the context MainTab, so that a fixed text that
// skips the lookup, or goes through another context, shows up unmarked.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        if (QByteArray(context) != "MainTab") {
            return QString();
        }
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }
};

// Every fixed text of the flow, "\r\n" and "KB" included, is looked up under
// MainTab; data texts (label, identity, titles, numbers) are not.
TEST(InfoFlow, FixedTextsAreTranslatedAsMainTab) {
    int argc = 1;
    char name[] = "identification_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);

    TempDir dir;
    const std::string known = writeNromWithTail(dir.path(), 0xA121D339);
    const fs::path unknownDir = dir.path() / "unknown";
    fs::create_directories(unknownDir);
    const std::string unknown = writeNromWithTail(unknownDir, 0x0ABCDEF0);
    const fs::path catalogueDir = dir.path() / "catalogue";
    fs::create_directories(catalogueDir);
    const std::string catalogued = writeNromWithTail(catalogueDir, 0x58EE116B, 32768);
    auto marked = [](std::vector<std::string> rest) {
        std::vector<std::string> lines = {"<--Device information-->", "<Driver label: >RA Zavizo",
                                          "<Device firmware: >NES_PCB02_FW305", "<\r\n>"};
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    };
    struct Case {
        const char* name;
        std::string image;
        int unplugAfter;
        bool unstable;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"known", known, -1, false,
         marked({"<\r\n--Cartridge information-->", "<Title: >Donkey Kong (Japan)",
                 "<Description: >ドンキーコング [V1.0]", "<Publisher: >任天堂", "<Year: >1983/7/15",
                 "<PRG Size: >16<KB>", "<CHR Size: >8<KB>", kSeparator})},
        {"not in the database", unknown, -1, false,
         marked({"<Cartridge information is not in built-in database.>",
                 "<Try manual-setting and dump.>", "<Debug information: >abcdef0", kSeparator})},
        {"in the catalogue only", catalogued, -1, false,
         marked({"<Cartridge information is not in built-in database.>",
                 "<Try manual-setting and dump.>", "<Debug information: >58ee116b",
                 "<Catalogue: >10-Yard Fight (USA, Europe)",
                 "<Catalogue: >10-Yard Fight (USA) (Retro-Bit Generations)",
                 "<Settings taken from the catalogue.>", kSeparator})},
        {"no cartridge", "", -1, false,
         marked({"<Find black Cartridge.>", "<Also maybe it's broken or not insert a cartrigde.>",
                 kSeparator})},
        {"unstable", known, -1, true, marked({"<The cassette is unstable, try to re-plug.>"})},
        {"read error", known, transactionsThrough(known, 2), false,
         marked({"<Read cartridge error.>"})},
        {"initDevice not written", known, transactionsThrough(known, 1), false,
         marked({"<Initialize device error.>"})},
        {"no dumper", known, 0, false, {"<Can not open FC Dumper.>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::EmulatorOptions options = withImage(c.image);
        options.unplugAfter = c.unplugAfter;
        options.unstableCartridge = c.unstable;
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        EXPECT_EQ(runInfo().lines, c.lines);
    }
    QCoreApplication::removeTranslator(&translator);
}

// The game database knows a handful of cartridges; the catalogue's tail CRCs
// name the candidates of thousands more, and set the settings when they agree.
TEST(InfoFlow, CatalogueNamesTheCandidatesOfAnUnknownTail) {
    TempDir dir;
    const auto lead = [](const std::string& tail) {
        return std::vector<std::string>{"Cartridge information is not in built-in database.",
                                        "Try manual-setting and dump.",
                                        "Debug information: " + tail};
    };
    struct Case {
        const char* name;
        uint32_t tail;
        std::vector<std::string> lines;  // after the device information
        std::vector<std::string> settings;
        bool identified;
        std::string proposed;  // the name handed on for the file
    };
    const std::vector<Case> cases = {
        // Two releases of one NROM game, both horizontal, 32K + 8K.
        {"candidates agree",
         0x58EE116B,
         {"Catalogue: 10-Yard Fight (USA, Europe)",
          "Catalogue: 10-Yard Fight (USA) (Retro-Bit Generations)",
          "Settings taken from the catalogue.", kSeparator},
         {"mapper 0", "prg 32768", "chr 8192", "mirroring 1", "prg crc 0", "ram 0"},
         true,
         "10-Yard Fight"},
        // Three homebrew images whose first bank is the same but mirroring is not.
        {"candidates differ",
         0x1311CC7E,
         {"Catalogue: Arkacolor (World) (Aftermarket) (Unl)",
          "Catalogue: Ballooney (World) (Demo) (Aftermarket) (Pirate)",
          "Catalogue: Desert Escape! (World) (Aftermarket) (Unl)"},
         {},
         false,
         ""},
        {"nowhere", 0x0ABCDEF0, {kSeparator}, {}, false, ""},
    };
    size_t nowhereTransactions = 0;
    std::vector<size_t> transactions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir.path() / c.name;
        fs::create_directories(sub);
        emu::ScopedEmulator emulator(withImage(writeNromWithTail(sub, c.tail, 32768)));
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        std::vector<std::string> lines;
        std::string proposed;
        InfoFlowOutput output;
        output.say = [&lines](const QString& text) { lines.push_back(text.toStdString()); };
        output.separator = [&lines] { lines.push_back(kSeparator); };
        uint32_t namedBy = 0;
        output.identified = [&proposed, &namedBy](const QString& name, uint32_t tailCrc) {
            proposed = name.toStdString();
            namedBy = tailCrc;
        };
        CartridgeSettings settings = settingsrecord::unset();
        EXPECT_EQ(runInfoFlow(output, settings), c.identified);
        std::vector<std::string> expected = lead(QString::number(c.tail, 16).toStdString());
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        ASSERT_GE(lines.size(), 4u);
        const std::vector<std::string> after(lines.begin() + 4, lines.end());
        if (std::string(c.name) == "candidates differ") {
            // Seven candidates: the first three, four more, then the verdict.
            ASSERT_GE(after.size(), expected.size());
            EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + expected.size()),
                      expected);
            EXPECT_EQ(after[after.size() - 2],
                      "The catalogue's candidates differ in their settings; choose them by hand.");
            EXPECT_EQ(after.back(), kSeparator);
        } else {
            EXPECT_EQ(after, expected);
        }
        EXPECT_EQ(setFields(settings), c.settings);
        EXPECT_EQ(proposed, c.proposed);
        // The name belongs to the tail it was found by.
        EXPECT_EQ(namedBy, proposed.empty() ? 0u : c.tail);
        transactions.push_back(emulator.dumper().transactions().size());
    }
    // The catalogue costs no transaction.
    nowhereTransactions = transactions.back();
    for (size_t t : transactions) {
        EXPECT_EQ(t, nowhereTransactions);
    }
}

// While another thread holds the dumper (a firmware update), Info is refused
// at once instead of freezing the window until the other run ends.
TEST(InfoFlow, RefusedWhileAnotherThreadHoldsTheDumper) {
    TempDir dir;
    emu::ScopedEmulator emulator(withImage(writeNromWithTail(dir.path(), 0xA121D339)));
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool done = false;
    std::thread holder([&] {
        DumperConversation conversation(dumperConversationMutex());
        std::unique_lock<std::mutex> lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held; });
    }
    const InfoRun run = runInfo();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_FALSE(run.identified);
    EXPECT_EQ(run.lines,
              std::vector<std::string>{
                  "The dumper is busy, try again when the running operation has ended."});
    EXPECT_TRUE(run.settings.empty());
    EXPECT_TRUE(emulator.dumper().transactions().empty());
}

}  // namespace

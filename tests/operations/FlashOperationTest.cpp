// What a flash does before and around its script: the image checks, the link
// key, the erase wait and its cancel, against the emulated flash cart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "device/DeviceCommands.h"
#include "operations/FamicomThread.h"
#include "tests/operations/OperationTestSupport.h"
#include "tests/support/ForwardingVolumeLayer.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

emu::CartridgeSpec flashCart() {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    return spec;
}

std::vector<uint8_t> nromImage(uint8_t prgUnits, uint8_t chrUnits, size_t bodySize) {
    std::vector<uint8_t> image = {'N', 'E', 'S', 0x1A, prgUnits, chrUnits, 0, 0,
                                  0,   0,   0,   0,    0,        0,        0, 0};
    for (size_t i = 0; i < bodySize; ++i) {
        image.push_back(static_cast<uint8_t>(i * 31 + 7));
    }
    return image;
}

TEST(FlashOperation, ImagesThatDoNotHoldWhatTheyDeclareAreRefusedBeforeTheScript) {
    CartridgeBench bench(flashCart(), true);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const struct {
        const char* name;
        std::vector<uint8_t> file;  // empty: no file at all
        const char* message;
    } cases[] = {
        {"missing", {}, "Load file failed."},
        {"short", {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0}, "Load file failed."},
        {"lying", nromImage(2, 1, 16384),
         "The ROM file is shorter than its header says: 32768 bytes of PRG and 8192 bytes of "
         "CHR declared, 16384 bytes held."},
        {"chr cut", nromImage(2, 1, 32768 + 8191),
         "The ROM file is shorter than its header says: 32768 bytes of PRG and 8192 bytes of "
         "CHR declared, 40959 bytes held."},
        {"no PRG", nromImage(0, 1, 8192),
         "The ROM file holds no PRG (header byte 4 is 0): nothing to flash."},
        {"larger than any cartridge", nromImage(255, 1, 64),
         "The ROM file declares 4177920 bytes of PRG and 8192 bytes of CHR, more than any "
         "cartridge of the settings (2097152 and 1048576)."},
    };
    const std::vector<uint8_t> before = bench.dumper().board()->prgContents();
    for (const auto& c : cases) {
        const QString path = bench.path(QString(c.name) + ".nes");
        if (!c.file.empty()) {
            optest::writeFile(path, c.file);
        }
        FamicomThread worker;
        optest::setUpWorker(worker, 1, optest::shippedScript(0), path, 16384, 0);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded()) << c.name;
        EXPECT_TRUE(run.logged(c.message)) << c.name << "\n" << run.text().toStdString();
        EXPECT_FALSE(run.logged("Start erase PRG...")) << c.name;
    }
    EXPECT_EQ(bench.dumper().board()->prgContents(), before);
}

// Whether the dumper was sent anything that writes to the cartridge.
bool cartridgeWritten(emu::EmulatedDumper& dumper) {
    for (const emu::Transaction& t : dumper.transactions()) {
        for (const char* write : {"cpuWriteBytes", "cpuWriteFlashBytes", "ppuWriteBytes",
                                  "prgFlashData", "chrFlashData", "flashConfigure"}) {
            if (t.text.find(write) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Images a board cannot take as they stand: refused before the first erase,
// within moments, with the cartridge as it was and nothing written to it.
TEST(FlashOperation, WhatTheBoardCannotTakeIsRefusedBeforeAnyErase) {
    emu::CartridgeSpec unrom512;
    unrom512.mapper = 30;
    unrom512.prgSize = 256 * 1024;
    unrom512.chrSize = 0;
    std::vector<uint8_t> withChr = nromImage(16, 1, 256 * 1024 + 8192);
    withChr[6] = 0xE0;  // mapper 30
    withChr[7] = 0x10;
    std::vector<uint8_t> trainer = nromImage(2, 1, 512 + 32768 + 8192);
    trainer[6] = 0x04;
    std::vector<uint8_t> uxrom = nromImage(2, 0, 32768);
    uxrom[6] = 0x20;  // mapper 2: no erase or flash entries

    const struct {
        const char* name;
        emu::CartridgeSpec cart;
        int mapper;  // whose shipped script runs
        std::vector<uint8_t> image;
        std::vector<const char*> messages;
    } cases[] = {
        {"NROM with 16 KiB of CHR",
         flashCart(),
         0,
         nromImage(2, 2, 32768 + 16384),
         {"NROM boards hold 8 KiB of CHR, not 16384 bytes", "Script function flash_check failed."}},
        {"NROM with 48 KiB of PRG",
         flashCart(),
         0,
         nromImage(3, 1, 49152 + 8192),
         {"NROM boards hold 16 or 32 KiB of PRG, not 49152 bytes",
          "Script function flash_check failed."}},
        {"UNROM 512 with CHR",
         unrom512,
         30,
         withChr,
         {"UNROM 512 boards have CHR RAM: an image for them holds no CHR",
          "Script function flash_check failed."}},
        {"a script without erase and flash entries",
         flashCart(),
         2,
         uxrom,
         {"This board cannot be flashed: its mapper script defines no cpu_erase, cpu_flash. "
          "Nothing was sent to the cartridge."}},
        // The launch refuses it too; the worker reads the header for itself.
        {"a trainer",
         flashCart(),
         0,
         trainer,
         {"The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), which "
          "no cartridge board holds: remove it and clear that bit to flash the image."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CartridgeBench bench(c.cart, true);
        ASSERT_TRUE(bench.ok()) << bench.error();
        const std::vector<uint8_t> prg = bench.dumper().board()->prgContents();
        const std::vector<uint8_t> chr = bench.dumper().board()->chrContents();
        const QString path = bench.path("image.nes");
        optest::writeFile(path, c.image);
        FamicomThread worker;
        optest::setUpWorker(worker, 1, optest::shippedScript(c.mapper), path, 16384, 0);
        worker.mmcType = c.mapper;
        const auto start = std::chrono::steady_clock::now();
        const RunRecord run = optest::runWorker(worker);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(run.succeeded());
        for (const char* message : c.messages) {
            EXPECT_TRUE(run.logContains(message)) << message << "\n" << run.text().toStdString();
        }
        EXPECT_FALSE(run.logged("Start erase PRG..."));
        EXPECT_FALSE(cartridgeWritten(bench.dumper()));
        EXPECT_EQ(bench.dumper().board()->prgContents(), prg);
        EXPECT_EQ(bench.dumper().board()->chrContents(), chr);
    }
}

// A dumper that goes away while its chip erases: the wait ends at the first
// read that gets no answer, and says so once.
class GoneAfterErase : public ForwardingVolumeLayer {
public:
    using ForwardingVolumeLayer::ForwardingVolumeLayer;
    std::atomic<bool> gone{false};
    platform::IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                    uint32_t length, uint32_t* delivered) override {
        *delivered = 0;
        return gone ? platform::IoStatus::DeviceError
                    : ForwardingVolumeLayer::readUncached(path, offset, buffer, length, delivered);
    }
    platform::IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                      uint32_t* written) override {
        *written = 0;
        if (gone) {
            return platform::IoStatus::DeviceError;
        }
        const platform::IoStatus status =
            ForwardingVolumeLayer::writeReplacing(path, data, length, written);
        // The chip erase: six flash-strobe writes, the last one 0x10.
        if (length == 6 * 512 && data[2] == 0x06 && data[5 * 512 + 12] == 0x10) {
            gone = true;
        }
        return status;
    }
};

TEST(FlashOperation, AnEraseWaitEndsWhenTheDumperStopsAnswering) {
    emu::EmulatorOptions options;
    options.eraseNeverFinishes = true;
    CartridgeBench bench(flashCart(), true, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    GoneAfterErase unplugging(bench.emulator().layer());
    platform::setVolumeLayer(&unplugging);
    const QString path = bench.path("image.nes");
    optest::writeFile(path, nromImage(2, 1, 32768 + 8192));
    FamicomThread worker;
    optest::setUpWorker(worker, 1, optest::shippedScript(0), path, 16384, 0);
    worker.eraseWaitMs = 20;
    const auto start = std::chrono::steady_clock::now();
    const RunRecord run = optest::runWorker(worker);
    platform::setVolumeLayer(&bench.emulator().layer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(unplugging.gone);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.text().count("The dumper stopped answering (erase check at CPU $E000)."), 1)
        << run.text().toStdString();
    EXPECT_FALSE(run.logged("Erase PRG finish."));
}

TEST(FlashOperation, TrailingBytesAfterTheChrAreLoadedButNotFlashed) {
    CartridgeBench bench(flashCart(), true);
    ASSERT_TRUE(bench.ok()) << bench.error();
    std::vector<uint8_t> image = nromImage(2, 1, 32768 + 8192 + 100);
    const QString path = bench.path("trailing.nes");
    optest::writeFile(path, image);
    FamicomThread worker;
    optest::setUpWorker(worker, 1, optest::shippedScript(0), path, 16384, 0);
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(bench.dumper().board()->prgContents(),
              std::vector<uint8_t>(image.begin() + 16, image.begin() + 16 + 32768));
    EXPECT_EQ(bench.dumper().board()->chrContents(),
              std::vector<uint8_t>(image.begin() + 16 + 32768, image.begin() + 16 + 32768 + 8192));
}

TEST(FlashOperation, WithoutTheLinkKeyNothingIsSent) {
    emu::EmulatorOptions options;
    options.failLinkKey = true;
    CartridgeBench bench(flashCart(), true, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const QString path = bench.path("image.nes");
    optest::writeFile(path, nromImage(2, 1, 32768 + 8192));
    FamicomThread worker;
    optest::setUpWorker(worker, 1, optest::shippedScript(0), path, 16384, 0);
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Can not read the link key from the dumper."))
        << run.text().toStdString();
    EXPECT_FALSE(run.logged("Start erase PRG..."));
    for (const emu::Transaction& t : bench.dumper().transactions()) {
        EXPECT_EQ(t.text.find("FlashData"), std::string::npos) << t.text;
    }
}

// libgcrypt in FIPS mode refuses Blowfish: the cipher cannot be opened, as on
// a system whose libgcrypt lacks it. ctest runs this test a second time with
// LIBGCRYPT_FORCE_FIPS_MODE=1; without it the cipher works and the test skips.
TEST(FlashOperation, WithoutAWorkingCipherNothingIsSent) {
    const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    if (keyFlashCipher(key)) {
        GTEST_SKIP() << "the flash cipher works here (run with LIBGCRYPT_FORCE_FIPS_MODE=1)";
    }
    CartridgeBench bench(flashCart(), true);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::vector<uint8_t> before = bench.dumper().board()->prgContents();
    const QString path = bench.path("image.nes");
    optest::writeFile(path, nromImage(2, 1, 32768 + 8192));
    FamicomThread worker;
    optest::setUpWorker(worker, 1, optest::shippedScript(0), path, 16384, 0);
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(
        run.logged("The flash cipher could not be set up (libgcrypt refused it); nothing "
                   "was written to the cartridge."))
        << run.text().toStdString();
    EXPECT_FALSE(run.logged("Start erase PRG..."));
    for (const emu::Transaction& t : bench.dumper().transactions()) {
        EXPECT_EQ(t.text.find("FlashData"), std::string::npos) << t.text;
    }
    EXPECT_EQ(bench.dumper().board()->prgContents(), before);
    // Nor does a flash data command go out by itself, enciphered or not.
    uint8_t chunk[480] = {};
    EXPECT_EQ(prgFlashData(0x8000, chunk, sizeof chunk), 0u);
}

TEST(FlashOperation, CancelEndsAnEraseThatNeverFinishes) {
    emu::EmulatorOptions options;
    options.eraseNeverFinishes = true;
    CartridgeBench bench(flashCart(), true, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const QString path = bench.path("image.nes");
    optest::writeFile(path, nromImage(2, 1, 32768 + 8192));
    FamicomThread worker;
    optest::setUpWorker(worker, 1, optest::shippedScript(0), path, 16384, 0);
    // Cancel from another thread, as the operator would, once the wait has
    // polled a few times.
    std::atomic<bool> erasing{false};
    QObject::connect(
        &worker, &FamicomThread::log, &worker,
        [&erasing](const QString& text) {
            if (text == "Start erase PRG...") {
                erasing = true;
            }
        },
        Qt::DirectConnection);
    worker.eraseWaitMs = 20;
    QThread* canceller = QThread::create([&worker, &erasing] {
        while (!worker.isFinished() && !erasing) {
            QThread::msleep(5);
        }
        QThread::msleep(100);
        worker.canceled();
    });
    canceller->start();
    const RunRecord run = optest::runWorker(worker);
    canceller->wait();
    delete canceller;
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Start erase PRG..."));
    EXPECT_FALSE(run.logged("Erase PRG finish."));
    EXPECT_FALSE(run.logged("Start flash PRG..."));

    // The flag belongs to one run: a cancel from before does not end the next wait.
    CartridgeBench healthy(flashCart(), true);
    ASSERT_TRUE(healthy.ok()) << healthy.error();
    optest::writeFile(healthy.path("image.nes"), nromImage(2, 1, 32768 + 8192));
    worker.filePath = healthy.path("image.nes");
    worker.canceled();
    const RunRecord again = optest::runWorker(worker);
    EXPECT_TRUE(again.succeeded()) << again.text().toStdString();
}

// Bus conflicts: the scripts find where to write their latch from what the
// board holds, not from a layout of our generator.
TEST(BusConflicts, LatchGoesThroughAByteWithAllBitsSetOrTheDumpStops) {
    emu::CartridgeSpec spec;
    spec.mapper = 2;
    spec.prgSize = 131072;
    spec.chrSize = 0;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    const size_t fixedBank = 16 + 131072 - 16384;

    // No bank table: the fixed bank holds zeros, $FF padding in its last
    // KiB, and its vectors.
    std::vector<uint8_t> padded = image;
    std::fill(padded.begin() + fixedBank, padded.end() - 1024, 0x00);
    std::fill(padded.end() - 1024, padded.end() - 6, 0xFF);
    {
        CartridgeBench bench(padded, 131072, 0);
        ASSERT_TRUE(bench.ok()) << bench.error();
        FamicomThread worker;
        optest::setUpWorker(worker, 0, optest::shippedScript(2), bench.path("out.nes"), 131072, 0);
        const RunRecord run = optest::runWorker(worker);
        ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
        const std::vector<uint8_t> file = optest::readFile(bench.path("out.nes"));
        EXPECT_TRUE(std::equal(padded.begin() + 16, padded.end(), file.begin() + 16));
    }

    // Nothing in the fixed bank can carry bank 1 or 3: the dump stops, no file.
    std::vector<uint8_t> hostile = image;
    std::fill(hostile.begin() + fixedBank, hostile.end(), 0x00);
    CartridgeBench bench(hostile, 131072, 0);
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    optest::setUpWorker(worker, 0, optest::shippedScript(2), bench.path("out.nes"), 131072, 0);
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains(
        "UxROM: no byte of the fixed bank lets bank 1 be selected past the bus conflict"))
        << run.text().toStdString();
    EXPECT_TRUE(optest::readFile(bench.path("out.nes")).empty());
}

}  // namespace

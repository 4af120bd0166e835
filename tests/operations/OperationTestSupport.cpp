#include "tests/operations/OperationTestSupport.h"

#include <QCoreApplication>
#include <QFile>

namespace optest {

RunRecord runWorker(FamicomThread& worker) {
    RunRecord record;
    // Direct connections: the lambdas run on the worker's thread, and wait()
    // orders everything they recorded before the reads below.
    auto c1 = QObject::connect(
        &worker, &FamicomThread::log, &worker,
        [&record](const QString& text) {
            record.log << text;
            record.events << "log";
        },
        Qt::DirectConnection);
    auto c2 = QObject::connect(
        &worker, &FamicomThread::set_progress, &worker,
        [&record](int ile, int max) {
            record.progress.emplace_back(ile, max);
            record.events << "progress";
        },
        Qt::DirectConnection);
    auto c3 = QObject::connect(
        &worker, &FamicomThread::error, &worker,
        [&record](int err) {
            record.errors.push_back(err);
            record.events << "error";
        },
        Qt::DirectConnection);
    worker.start();
    worker.wait();
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);

    EXPECT_EQ(record.errors.size(), 1u) << record.text().toStdString();
    EXPECT_GE(record.events.size(), 2);
    if (record.events.size() >= 2) {
        EXPECT_EQ(record.events.back(), "error");
        EXPECT_EQ(record.events[record.events.size() - 2], "progress");
        EXPECT_EQ(record.progress.back(), std::make_pair(1, 1));
    }
    EXPECT_TRUE(worker.runState().buffer.empty()) << "the run left its buffer allocated";
    return record;
}

std::vector<uint8_t> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = f.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void writeFile(const QString& path, const std::vector<uint8_t>& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
}

void writeText(const QString& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

QString shippedScript(int mapper) {
    return QString(FC_BIN_DIR) + "/mapper/" + QString::number(mapper) + ".nut";
}

CartridgeBench::CartridgeBench(const emu::CartridgeSpec& spec, bool flash,
                               const emu::EmulatorOptions& base)
    : spec_(spec) {
    if (emu::generateCartridge(spec, &image_, &error_)) {
        start(flash, base);
    }
}

CartridgeBench::CartridgeBench(const std::vector<uint8_t>& image, uint32_t prgSize,
                               uint32_t chrSize)
    : image_(image) {
    spec_.prgSize = prgSize;
    spec_.chrSize = chrSize;
    start(false, emu::EmulatorOptions());
}

void CartridgeBench::start(bool flash, const emu::EmulatorOptions& base) {
    const QString imagePath = dir_.filePath("cartridge.nes");
    writeFile(imagePath, image_);
    emu::EmulatorOptions options = base;
    options.imagePath = imagePath.toStdString();
    options.flash = flash;
    emulator_ = std::make_unique<emu::ScopedEmulator>(options);
    if (!emulator_->ok()) {
        error_ = emulator_->error();
    }
}

std::vector<uint8_t> CartridgeBench::prg() const {
    return std::vector<uint8_t>(image_.begin() + 16, image_.begin() + 16 + spec_.prgSize);
}

std::vector<uint8_t> CartridgeBench::chr() const {
    return std::vector<uint8_t>(image_.begin() + 16 + spec_.prgSize,
                                image_.begin() + 16 + spec_.prgSize + spec_.chrSize);
}

void setUpWorker(FamicomThread& worker, int operation, const QString& script, const QString& file,
                 int prgSize, int chrSize, int ramSize) {
    worker.operation = operation;
    worker.scriptPath = script;
    worker.filePath = file;
    worker.prgSize = prgSize;
    worker.chrSize = chrSize;
    worker.ramSize = ramSize;
    worker.mmcType = 0;
    worker.mirType = 3;
    worker.oldAdapter = false;
    worker.prgCRC = 0;
    worker.backup = true;
    worker.verify = true;
    worker.eraseWaitMs = 5;
}

}  // namespace optest

// Shared pieces of the operations tests: running the worker to its end while
// recording every signal, a generated cartridge in an emulated dumper, and
// small file helpers. Everything runs the real code paths down to the
// emulated dumper; nothing of our own is mocked.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "emulator/ScopedEmulator.h"
#include "operations/FamicomThread.h"

namespace optest {

// Everything one run of the worker emitted, in order.
struct RunRecord {
    QStringList log;
    std::vector<std::pair<int, int>> progress;
    std::vector<int> errors;
    QStringList events;  // "log", "progress", "error" in emission order

    bool succeeded() const { return errors.size() == 1 && errors[0] == 1; }
    QString text() const { return log.join("\n"); }
    bool logged(const QString& line) const { return log.contains(line); }
    bool logContains(const QString& part) const { return text().contains(part); }
};

// Starts the worker and waits for it; checks that the run ended with exactly
// one set_progress(1, 1) directly followed by exactly one error().
RunRecord runWorker(FamicomThread& worker);

std::vector<uint8_t> readFile(const QString& path);
void writeFile(const QString& path, const std::vector<uint8_t>& data);
void writeText(const QString& path, const std::string& text);

// The shipped mapper scripts, as the build installs them beside the programs.
QString shippedScript(int mapper);

// A generated cartridge in an emulated dumper at E:, with a temporary folder
// for the files of the test.
class CartridgeBench {
public:
    explicit CartridgeBench(const emu::CartridgeSpec& spec, bool flash = false,
                            const emu::EmulatorOptions& base = emu::EmulatorOptions());
    // A cartridge built from an image the test prepared.
    CartridgeBench(const std::vector<uint8_t>& image, uint32_t prgSize, uint32_t chrSize);
    bool ok() const { return emulator_ && emulator_->ok(); }
    std::string error() const { return error_; }

    const std::vector<uint8_t>& image() const { return image_; }
    std::vector<uint8_t> prg() const;
    std::vector<uint8_t> chr() const;
    emu::EmulatedDumper& dumper() { return emulator_->dumper(); }
    emu::ScopedEmulator& emulator() { return *emulator_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    void start(bool flash, const emu::EmulatorOptions& base);

    emu::CartridgeSpec spec_;
    QTemporaryDir dir_;
    std::vector<uint8_t> image_;
    std::string error_;
    std::unique_ptr<emu::ScopedEmulator> emulator_;
};

// A worker for one operation with the given script and file.
void setUpWorker(FamicomThread& worker, int operation, const QString& script, const QString& file,
                 int prgSize, int chrSize, int ramSize = 0);

}  // namespace optest

// One run of the script host on a fuzz input's script, shared by the script
// targets: the script as the mapper script of one operation (dump, flash,
// read or write save RAM) against the emulated dumper of the target, with
// every native bound. A run that is still going after kRunMs is cancelled, as
// the operator would; one that Cancel does not end within kCancelMs is a
// finding: the process aborts and libFuzzer keeps the input. With FC_FUZZ_PRINT
// set, the worker's log goes to the standard error; FC_FUZZ_LAST_DIR below.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulator/ScopedEmulator.h"
#include "operations/FamicomThread.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

constexpr unsigned long kRunMs = 3000;
constexpr unsigned long kCancelMs = 10000;

// What a script target sets up once: the application object the worker
// wants, the emulated dumper, and a user data folder of the process's own,
// where a save-RAM write keeps its backup.
inline void startScriptTarget(int* argc, char*** argv) {
    setenv("XDG_DATA_HOME", (tempDir() + "/data").c_str(), 1);
    static QCoreApplication app(*argc, *argv);
    static emu::ScopedEmulator emulator{emu::EmulatorOptions()};
}

// The files the operations read and write, made once.
inline const std::string& flashImage() {
    static const std::string path = [] {
        // 16 KiB of PRG and 8 KiB of CHR.
        std::vector<uint8_t> image(16 + 16384 + 8192, 0x11);
        const uint8_t header[] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
        std::memcpy(image.data(), header, sizeof header);
        std::fill(image.begin() + 8, image.begin() + 16, 0);
        return writeInput("image.nes", image.data(), image.size());
    }();
    return path;
}

inline const std::string& saveFile() {
    static const std::string path = [] {
        const std::vector<uint8_t> save(8192, 0x22);
        return writeInput("save.sav", save.data(), save.size());
    }();
    return path;
}

// With FC_FUZZ_LAST_DIR set, each run first leaves its operation and script
// in <dir>/last-<pid>, an input of the script_host target: a crash that kills
// the process before libFuzzer can keep the input still leaves it there.
inline void keepLastInput(int operation, const std::string& script) {
    const char* dir = std::getenv("FC_FUZZ_LAST_DIR");
    if (!dir || !*dir) {
        return;
    }
    const std::string path = std::string(dir) + "/last-" + std::to_string(getpid());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputc(operation, f);
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
}

inline void runScript(int operation, const std::string& script) {
    keepLastInput(operation, script);
    const std::string path =
        writeInput("script.nut", reinterpret_cast<const uint8_t*>(script.data()), script.size());
    FamicomThread worker;
    worker.operation = operation;
    worker.scriptPath = QString::fromStdString(path);
    worker.filePath = QString::fromStdString(operation == 1   ? flashImage()
                                             : operation == 3 ? saveFile()
                                                              : tempDir() + "/out.bin");
    worker.prgSize = 16384;
    worker.chrSize = operation == 0 ? 8192 : 0;
    worker.ramSize = 8192;
    worker.eraseWaitMs = 0;
    if (std::getenv("FC_FUZZ_PRINT")) {
        QObject::connect(
            &worker, &FamicomThread::log, &worker,
            [](const QString& text) { std::fprintf(stderr, "| %s\n", text.toUtf8().constData()); },
            Qt::DirectConnection);
    }
    worker.start();
    if (!worker.wait(kRunMs)) {
        worker.canceled();
        if (!worker.wait(kCancelMs)) {
            std::fprintf(stderr, "fuzz: the script did not stop on Cancel:\n%s\n",
                         script.substr(0, 4000).c_str());
            std::abort();
        }
    }
}

}  // namespace fuzz

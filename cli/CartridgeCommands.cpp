// The four cartridge operations from the command line. Each goes through the
// same preparation as the FC tab (operations/OperationLaunch.h), runs the
// worker and prints what the tab's console would show, one entry per line
// and without separators, ending with the status line.
#include "cli/CartridgeCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/CatalogueOptions.h"
#include "cli/CliCommand.h"
#include "cli/ProgressBar.h"
#include "cli/StopSignals.h"
#include "device/HostOutputHold.h"
#include "operations/FamicomThread.h"
#include "operations/Operation.h"
#include "operations/OperationLaunch.h"
#include "operations/RunReport.h"
#include "shell/SettingsOptions.h"

namespace {

const CliCommand& command(const char* name) {
    for (const CliCommand& c : cliCommands()) {
        if (std::string(c.name) == name) {
            return c;
        }
    }
    std::abort();  // every caller names a row of the table
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// A list entry by its label ("128K", "128 K", "none", case and blanks aside)
// or by its value written in decimal.
template <typename Table>
std::optional<int> pickEntry(const Table& table, const std::string& text) {
    for (const OptionEntry& entry : table) {
        if (upper(entry.label) == upper(text) || std::to_string(entry.value) == text) {
            return entry.value;
        }
    }
    return std::nullopt;
}

template <typename Table>
std::string labels(const Table& table) {
    std::string out;
    for (const OptionEntry& entry : table) {
        out += (out.empty() ? "" : ", ") + upper(entry.label);
    }
    return out;
}

struct Request {
    std::string file;
    CartridgeSettings settings;
    bool sizesGiven = false;  // --mapper, --mirroring, --prg, --chr or --ram
    QStringList catalogues;   // dump: --catalogue FILE
    std::string report;       // dump: --report FILE
};

// Parses FILE and the settings options; returns kExitSuccess or the usage
// error's status after printing it.
int parse(const CliCommand& cmd, const std::vector<std::string>& args, Request* request) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        const bool isOption = arg.rfind("--", 0) == 0;
        const size_t equals = arg.find('=');
        if (isOption && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        if (!isOption) {
            if (!request->file.empty()) {
                return usageError(cmd, "unexpected argument '" + arg + "'");
            }
            request->file = arg;
            continue;
        }
        if (arg == "--old-adapter") {
            request->settings.oldAdapter = true;
            continue;
        }
        const std::string name = cmd.name;
        if (arg == "--no-backup" && name == "write-ram") {
            request->settings.backup = false;
            continue;
        }
        if (arg == "--no-verify" && (name == "write-ram" || name == "flash")) {
            request->settings.verify = false;
            continue;
        }
        const bool dumpOption =
            arg == "--passes" || arg == "--header" || arg == "--catalogue" || arg == "--report";
        if (dumpOption && std::string(cmd.name) != "dump") {
            return usageError(cmd, "unknown option '" + arg + "'");
        }
        if (!dumpOption && arg != "--mapper" && arg != "--mirroring" && arg != "--prg" &&
            arg != "--chr" && arg != "--ram") {
            return usageError(cmd, "unknown option '" + arg + "'");
        }
        if (equals == std::string::npos) {
            if (i + 1 >= args.size()) {
                return usageError(cmd, arg + " needs a value");
            }
            value = args[++i];
        }
        if (arg == "--catalogue") {
            request->catalogues << QString::fromStdString(value);
            continue;
        }
        if (arg == "--report") {
            if (value.empty()) {
                return usageError(cmd, "--report needs a FILE");
            }
            request->report = value;
            continue;
        }
        if (arg == "--passes") {
            if (value != "1" && value != "2") {
                return usageError(cmd, "--passes takes 1 or 2, not '" + value + "'");
            }
            request->settings.passes = value == "1" ? 1 : 2;
            continue;
        }
        if (arg == "--header") {
            if (value != "ines" && value != "nes2") {
                return usageError(cmd, "--header takes ines or nes2, not '" + value + "'");
            }
            request->settings.nes2Header = value == "nes2";
            continue;
        }
        request->sizesGiven = true;
        CartridgeSettings& s = request->settings;
        std::optional<int> picked;
        if (arg == "--mapper") {
            char* end = nullptr;
            const long mapper = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || mapper < 0 || mapper > 255) {
                return usageError(cmd,
                                  "--mapper takes a number from 0 to 255, not '" + value + "'");
            }
            s.mmcType = static_cast<int>(mapper);
        } else if (arg == "--mirroring") {
            if (!(picked = pickEntry(mirTypeOptions, value))) {
                return usageError(cmd, "--mirroring takes " + labels(mirTypeOptions));
            }
            s.mirType = *picked;
        } else if ((arg == "--prg" || arg == "--chr") && upper(value) == "AUTO") {
            if (std::string(cmd.name) != "dump") {
                return usageError(cmd, arg + " auto is for dump only");
            }
            (arg == "--prg" ? s.autoPrgSize : s.autoChrSize) = true;
        } else if (arg == "--prg") {
            if (!(picked = pickEntry(prgSizeOptions, value))) {
                return usageError(
                    cmd, "--prg takes " + labels(prgSizeOptions) + ", their bytes or AUTO");
            }
            s.prgSize = *picked;
            s.autoPrgSize = false;
        } else if (arg == "--chr") {
            if (!(picked = pickEntry(chrSizeOptions, value))) {
                return usageError(
                    cmd, "--chr takes " + labels(chrSizeOptions) + ", their bytes or AUTO");
            }
            s.chrSize = *picked;
            s.autoChrSize = false;
        } else {
            if (!(picked = pickEntry(ramSizeOptions, value))) {
                return usageError(cmd, "--ram takes " + labels(ramSizeOptions) + " or their bytes");
            }
            s.ramSize = *picked;
        }
    }
    if (request->file.empty()) {
        return usageError(cmd, "missing FILE");
    }
    return kExitSuccess;
}

void printEntry(ProgressBar& bar, const QString& text) {
    bar.clear();
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    if (!bytes.endsWith('\n')) {
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    bar.redraw();
}

// The launch and the run, as the FC tab does them once its checks passed.
int launch(Operation operation, Request request) {
    int argc = 1;
    char name[] = "fcdumper-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ProgressBar bar;
    QStringList console;  // what the report records
    auto say = [&bar, &console](const QString& text) {
        console << text;
        printEntry(bar, text);
    };
    const LaunchOutput output{say, [] {}};
    FamicomThread worker;
    const QString file = QFileInfo(QString::fromStdString(request.file)).absoluteFilePath();
    // The report is written on every way out, a refusal before the run included,
    // but never onto a dumper's volume.
    const QString reportPath = QString::fromStdString(request.report);
    const bool reportRefused = !request.report.empty() && !checkOtherOutput(reportPath, output);
    auto finish = [&](int status) {
        if (request.report.empty() || reportRefused) {
            return status;
        }
        const RunSummary& last = worker.runState().summary;
        const RunSummary run = last.ran ? last : unstartedRun(operation, request.settings, file);
        if (!saveRunReport(reportPath, runReportText(run, console, QDateTime::currentDateTime()))) {
            std::fprintf(stderr, "fcdumper-cli: the report could not be written to %s\n",
                         request.report.c_str());
            return status == kExitSuccess ? kExitFailure : status;
        }
        return status;
    };

    // Held until the program ends: a FIFO the dump is saved to.
    HostOutputHold heldOutput;
    if (reportRefused || !checkOperationFile(operation, file, output, heldOutput)) {
        return finish(kExitFailure);
    }
    if (operation == kDumpRom) {
        for (const QString& line : loadCatalogues(request.catalogues)) {
            say(line);
        }
    }
    if (operation == kFlashRom) {
        const int mapper = flashImageMapper(QString::fromStdString(request.file), output);
        if (mapper < 0) {
            return finish(kExitFailure);
        }
        request.settings.mmcType = mapper;
    }
    if (!prepareWorker(worker, request.settings, file, output)) {
        return finish(kExitFailure);
    }
    worker.operation = operation;
    int result = 0;
    StopSignals stopSignals;
    stopSignals.watch(&app, [&] {
        if (!worker.isRunning()) {
            return;
        }
        worker.interrupt();
        // Only the write itself is finished; the reads around it stop.
        say(operationRow(worker.runState().scriptOperation.load()).finishedWhole
                ? QStringLiteral("Interrupt: the save-RAM write is finished "
                                 "first, so that it is never left half done. "
                                 "Press Ctrl-C again to stop at once.")
                : QStringLiteral("Interrupt: stopping after the transfer in "
                                 "flight. Press Ctrl-C again to stop at once."));
    });
    QObject::connect(&worker, &FamicomThread::log, &app, [&](const QString& text) { say(text); });
    QObject::connect(&worker, &FamicomThread::set_progress, &app,
                     [&bar](int ile, int max) { bar.update(ile, max); });
    QObject::connect(&worker, &FamicomThread::error, &app, [&](int err) {
        result = err;
        bar.finish();
        say(err == 1 ? QCoreApplication::translate("MainTab", ">Success!")
                     : QCoreApplication::translate("MainTab", ">Operation failure."));
        app.quit();
    });
    worker.start();
    say(operationAnnouncement(operation, file));
    app.exec();
    worker.wait();
    if (result != 1 && stopSignals.received() != 0) {
        return finish(128 +
                      stopSignals.received());  // the shell's convention for a stopping signal
    }
    return finish(result == 1 ? kExitSuccess : kExitFailure);
}

int runOperation(Operation operation, const std::vector<std::string>& args) {
    const CliCommand& cmd = command(operationRow(operation).command);
    Request request;
    const int parsed = parse(cmd, args, &request);
    if (parsed != kExitSuccess) {
        return parsed;
    }
    if (!request.report.empty() &&
        QFileInfo(QString::fromStdString(request.report)).absoluteFilePath() ==
            QFileInfo(QString::fromStdString(request.file)).absoluteFilePath()) {
        return usageError(cmd, "--report must name another file than the image");
    }
    if (operation == kFlashRom && request.sizesGiven) {
        return usageError(cmd, "flash takes the mapper and the sizes from the image's header");
    }
    if (operationRow(operation).saveRam() && request.settings.ramSize == 0) {
        std::printf("%s\n",
                    qPrintable(QCoreApplication::translate("MainTab", "Please set ram size.")));
        return usageError(cmd, "--ram is needed");
    }
    return launch(operation, request);
}

}  // namespace

int runDumpCommand(const std::vector<std::string>& args) {
    return runOperation(kDumpRom, args);
}

int runReadRamCommand(const std::vector<std::string>& args) {
    return runOperation(kReadSave, args);
}

int runWriteRamCommand(const std::vector<std::string>& args) {
    return runOperation(kWriteSave, args);
}

int runFlashCommand(const std::vector<std::string>& args) {
    return runOperation(kFlashRom, args);
}

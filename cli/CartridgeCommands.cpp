// The four cartridge operations from the command line. Each goes through the
// same preparation as the FC tab (operations/OperationLaunch.h), runs the
// worker and prints what the tab's console would show, one entry per line
// and without separators, ending with the status line.
#include "cli/CartridgeCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "cli/CatalogueOptions.h"
#include "cli/CliCommand.h"
#include "cli/ProgressBar.h"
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

#ifdef _WIN32

// Ctrl-C, Ctrl-Break and closing the console become an interrupt of the
// worker. The system calls the handler on a thread of its own, which only
// notes the interrupt; the event loop looks for it ten times a second. A
// second Ctrl-C or Ctrl-Break ends the program at once (the system's own
// handler runs). A console that closes (or a logoff, a shutdown) is a
// hang-up: the system ends the process as soon as the handler returns, so the
// handler waits for the run to end (a save-RAM write to be finished) for as
// long as the system gives it, and it never counts as the second interrupt.
std::atomic<int> gSignalCount{0};
std::atomic<bool> gInterruptPending{false};
std::atomic<bool> gRunOver{false};

// Below the 5 s that the system waits for a handler of a closing console.
constexpr int kClosingWaitMs = 4500;

BOOL WINAPI onConsoleControl(DWORD event) {
    const bool closing =
        event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (closing) {
        if (gSignalCount.fetch_add(1) == 0) {
            gInterruptPending.store(true);
        }
        for (int waited = 0; waited < kClosingWaitMs && !gRunOver.load(); waited += 50) {
            Sleep(50);
        }
        return TRUE;
    }
    if (gSignalCount.fetch_add(1) > 0) {
        return FALSE;
    }
    gInterruptPending.store(true);
    return TRUE;
}

class StopSignals {
public:
    StopSignals() {
        gRunOver.store(false);
        installed_ = SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
    }
    ~StopSignals() {
        gRunOver.store(true);
        timer_.reset();
        if (installed_) {
            SetConsoleCtrlHandler(onConsoleControl, FALSE);
        }
        gSignalCount.store(0);
        gInterruptPending.store(false);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Calls onStop on context's thread when the first interrupt arrives.
    void watch(QObject* context, std::function<void()> onStop) {
        if (!installed_) {
            return;
        }
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, context, [this, onStop] {
            if (gInterruptPending.exchange(false)) {
                signal_ = SIGINT;
                onStop();
            }
        });
        timer_->start(100);
    }
    // The signal that arrived (SIGINT for any console interrupt), 0 for none.
    int received() const { return signal_; }

private:
    bool installed_ = false;
    std::unique_ptr<QTimer> timer_;
    int signal_ = 0;
};

#else

// Ctrl-C, SIGTERM and SIGHUP (the terminal closed) become an interrupt of the
// worker: the handler only writes the signal's number into a pipe that the
// event loop watches. A second Ctrl-C or SIGTERM ends the program at once, by
// the signal itself; a hang-up never does (the terminal and the shell may
// both tell of it, and nobody is there to mean it). A reader of the output
// that went away (a pipe) must not end the program either: SIGPIPE is
// ignored while the operation runs, and the lost output is not written.
int gSignalPipe[2] = {-1, -1};
std::atomic<int> gSignalCount{0};

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void onStopSignal(int signo) {
    if (signo == SIGHUP && gSignalCount.load() > 0) {
        return;
    }
    if (gSignalCount.fetch_add(1) > 0) {
        ::signal(signo, SIG_DFL);
        ::raise(signo);
        return;
    }
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

class StopSignals {
public:
    StopSignals() {
        if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (size_t i = 0; i < std::size(kStopSignals); ++i) {
            ::sigaction(kStopSignals[i], kStopSignals[i] == SIGPIPE ? &ignore : &action,
                        &previous_[i]);
        }
        installed_ = true;
    }
    ~StopSignals() {
        notifier_.reset();
        if (installed_) {
            for (size_t i = 0; i < std::size(kStopSignals); ++i) {
                ::sigaction(kStopSignals[i], &previous_[i], nullptr);
            }
            ::close(gSignalPipe[0]);
            ::close(gSignalPipe[1]);
            gSignalPipe[0] = gSignalPipe[1] = -1;
        }
        gSignalCount.store(0);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Calls onStop on context's thread when the first signal arrives.
    void watch(QObject* context, std::function<void()> onStop) {
        if (!installed_) {
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, context, [this, onStop] {
            if (take() != 0) {
                onStop();
            }
        });
    }
    // The signal that arrived, 0 for none.
    int received() const { return signal_; }

private:
    int take() {
        char byte = 0;
        if (::read(gSignalPipe[0], &byte, 1) == 1) {
            signal_ = static_cast<unsigned char>(byte);
        }
        return signal_;
    }

    bool installed_ = false;
    struct sigaction previous_[std::size(kStopSignals)] = {};
    std::unique_ptr<QSocketNotifier> notifier_;
    int signal_ = 0;
};

#endif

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

// Ctrl-C, SIGTERM and SIGHUP (the terminal closed) become an interrupt of the
// worker: the handler only writes the signal's number into a pipe that the
// event loop watches. A second Ctrl-C or SIGTERM ends the program at once, by
// the signal itself; a hang-up never does (the terminal and the shell may
// both tell of it, and nobody is there to mean it). A reader of the output
// that went away (a pipe) must not end the program either: SIGPIPE is
// ignored while the operation runs, and the lost output is not written.
#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace {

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

}  // namespace

struct StopSignals::Watcher {
    bool installed = false;
    struct sigaction previous[std::size(kStopSignals)] = {};
    std::unique_ptr<QSocketNotifier> notifier;
    int signal = 0;

    int take() {
        char byte = 0;
        if (::read(gSignalPipe[0], &byte, 1) == 1) {
            signal = static_cast<unsigned char>(byte);
        }
        return signal;
    }
};

StopSignals::StopSignals() : watcher_(std::make_unique<Watcher>()) {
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
                    &watcher_->previous[i]);
    }
    watcher_->installed = true;
}

StopSignals::~StopSignals() {
    watcher_->notifier.reset();
    if (watcher_->installed) {
        for (size_t i = 0; i < std::size(kStopSignals); ++i) {
            ::sigaction(kStopSignals[i], &watcher_->previous[i], nullptr);
        }
        ::close(gSignalPipe[0]);
        ::close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
    }
    gSignalCount.store(0);
}

void StopSignals::watch(QObject* context, std::function<void()> onStop) {
    if (!watcher_->installed) {
        return;
    }
    watcher_->notifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
    Watcher* watcher = watcher_.get();
    QObject::connect(watcher->notifier.get(), &QSocketNotifier::activated, context,
                     [watcher, onStop] {
                         if (watcher->take() != 0) {
                             onStop();
                         }
                     });
}

int StopSignals::received() const {
    return watcher_->signal;
}

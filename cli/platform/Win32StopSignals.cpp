// Ctrl-C, Ctrl-Break and closing the console become an interrupt of the
// worker. The system calls the handler on a thread of its own, which only
// notes the interrupt; the event loop looks for it ten times a second. A
// second Ctrl-C or Ctrl-Break ends the program at once (the system's own
// handler runs). A console that closes (or a logoff, a shutdown) is a
// hang-up: the system ends the process as soon as the handler returns, so the
// handler waits for the run to end (a save-RAM write to be finished) for as
// long as the system gives it, and it never counts as the second interrupt.
#include "cli/StopSignals.h"

#include <QObject>
#include <QTimer>

#include <signal.h>
#include <windows.h>

#include <atomic>

namespace {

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

}  // namespace

struct StopSignals::Watcher {
    bool installed = false;
    std::unique_ptr<QTimer> timer;
    int signal = 0;
};

StopSignals::StopSignals() : watcher_(std::make_unique<Watcher>()) {
    gRunOver.store(false);
    watcher_->installed = SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
}

StopSignals::~StopSignals() {
    gRunOver.store(true);
    watcher_->timer.reset();
    if (watcher_->installed) {
        SetConsoleCtrlHandler(onConsoleControl, FALSE);
    }
    gSignalCount.store(0);
    gInterruptPending.store(false);
}

void StopSignals::watch(QObject* context, std::function<void()> onStop) {
    if (!watcher_->installed) {
        return;
    }
    watcher_->timer = std::make_unique<QTimer>();
    Watcher* watcher = watcher_.get();
    QObject::connect(watcher->timer.get(), &QTimer::timeout, context, [watcher, onStop] {
        if (gInterruptPending.exchange(false)) {
            watcher->signal = SIGINT;
            onStop();
        }
    });
    watcher->timer->start(100);
}

int StopSignals::received() const {
    return watcher_->signal;
}

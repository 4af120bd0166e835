// The watcher and its child (SupervisedRun.h).
#include "cli/SupervisedRun.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

// How long the child gets to end after the second stop signal before the
// program ends without it.
constexpr long kLastWaitMs = 300;

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP}) {
        sigaddset(&set, signo);
    }
    return set;
}

// Ends this process by a stop signal, as the shell expects of a program that
// such a signal ended; 128 + its number where it cannot.
int endBySignal(int signo) {
    std::fflush(stdout);
    if (signo == SIGINT || signo == SIGTERM || signo == SIGHUP) {
        ::signal(signo, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signo);
        ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(signo);
    }
    return 128 + signo;
}

// Ends this process as the child ended.
int relay(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return endBySignal(WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL);
}

long millisecondsNow() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// True when the child ended within `ms` (its status in *status). Only SIGCHLD
// is taken meanwhile; other signals stay pending.
bool reaped(pid_t child, long ms, int* status) {
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    const long deadline = millisecondsNow() + ms;
    for (;;) {
        if (::waitpid(child, status, WNOHANG) == child) {
            return true;
        }
        const long left = deadline - millisecondsNow();
        if (left <= 0) {
            return false;
        }
        const struct timespec wait = {left / 1000, (left % 1000) * 1000000L};
        ::sigtimedwait(&chld, nullptr, &wait);
    }
}

// Passes Ctrl-Z on: the child stops with this process and goes on with it.
void suspendTogether(pid_t child) {
    ::kill(child, SIGSTOP);
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    ::sigprocmask(SIG_BLOCK, &one, nullptr);
    ::kill(child, SIGCONT);
}

}  // namespace

int runSupervised(int (*run)(const std::vector<std::string>&),
                  const std::vector<std::string>& args) {
    std::fflush(stdout);
    std::fflush(stderr);
    // The child must be reaped by us, whatever the parent set up.
    ::signal(SIGCHLD, SIG_DFL);
    const sigset_t watched = watchedSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &watched, &before);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return run(args);
    }
    if (child == 0) {
        // A process group of its own: the terminal's signals reach it only
        // through the parent, once each. It may still write to the terminal.
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        // A parent that is killed outright counts as a hang-up: stop cleanly.
        ::prctl(PR_SET_PDEATHSIG, SIGHUP);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (::getppid() != parent) {
            ::raise(SIGHUP);
        }
        return run(args);
    }
    ::setpgid(child, child);
    int stops = 0;
    bool hungUp = false;
    for (;;) {
        siginfo_t info;
        const int signo = ::sigwaitinfo(&watched, &info);
        if (signo < 0) {
            continue;
        }
        int status = 0;
        if (signo == SIGCHLD) {
            if (::waitpid(child, &status, WNOHANG) == child) {
                return relay(status);
            }
            continue;
        }
        if (signo == SIGTSTP) {
            suspendTogether(child);
            continue;
        }
        // A hang-up told twice (by the terminal and by the shell) is one.
        if (signo == SIGHUP && (hungUp || stops > 0)) {
            continue;
        }
        hungUp = hungUp || signo == SIGHUP;
        ::kill(child, signo);
        if (++stops < 2) {
            continue;
        }
        // The second stop ends the run at once. A child that cannot end (a
        // thread of it waits for a volume that no longer answers) is left
        // to the system; the program does not wait for it.
        if (reaped(child, kLastWaitMs, &status)) {
            return relay(status);
        }
        std::printf(
            "Stopped at once. The dumper's volume does not answer: the system still waits for "
            "it. Unplug the dumper and plug it in again before the next run.\n");
        std::fflush(stdout);
        return endBySignal(signo);
    }
}

// The operator's requests to stop a running cartridge operation, turned into
// one call on the event loop's thread: Ctrl-C, SIGTERM and SIGHUP (the
// terminal closed) on Linux; Ctrl-C, Ctrl-Break and a closing console on
// Windows. A second Ctrl-C ends the program at once; a hang-up never counts
// as the second. One implementation per system (platform/<system>StopSignals.cpp).
#pragma once

#include <functional>
#include <memory>

class QObject;

class StopSignals {
public:
    // Installs the handlers; the destructor puts the previous ones back.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Calls onStop on context's thread when the first stop request arrives.
    void watch(QObject* context, std::function<void()> onStop);
    // The signal that arrived (SIGINT for any console interrupt on Windows),
    // 0 for none.
    int received() const;

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

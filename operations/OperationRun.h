// One run of the cartridge worker as the worker, its script host and the
// natives share it: the buffer and the positions the natives move through
// it, why the script must stop, and what the run records for its report.
// The worker owns one and clears it at every start; every VM of the run
// carries it as its foreign pointer, and the handle d that mapper scripts
// pass back to the natives is its address. Outside the run it is only read.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

#include "operations/Operation.h"
#include "operations/RunReport.h"

class FamicomThread;

struct OperationRun {
    explicit OperationRun(FamicomThread& owner) : worker(owner) {}
    OperationRun(const OperationRun&) = delete;
    OperationRun& operator=(const OperationRun&) = delete;

    // Whose parameters the run reads (scriptPath, the sizes, prgCRC,
    // cancelFlag, eraseWaitMs) and whose signals carry its lines and progress.
    FamicomThread& worker;

    // The operation whose entries and natives the script runs now: the
    // worker's own, or the reads around a write (read save RAM before and
    // after Write RAM, dump ROM for the read-back of a flash).
    std::atomic<Operation> scriptOperation{kDumpRom};
    // True while the run waits for a flash erase: nothing is written to the
    // cartridge then, and a cancel ends the wait.
    std::atomic<bool> waitingForErase{false};
    // Set by the worker's interrupt(): the script stops before its next
    // transfer, the transfer in flight being finished; an operation finished
    // whole (a save-RAM write) is not stopped by it.
    std::atomic<int> stopFlag{0};

    // The operation's data; its length is the maximum of every progress report.
    std::vector<uint8_t> buffer;
    int bufferLength = 0;
    // Offsets in `buffer` of the next CPU-side (PRG or save data) and
    // PPU-side (CHR) transfer.
    int prgPos = 0;
    int chrPos = 0;
    // Where the PRG (or save data) area and the CHR area end in `buffer`.
    // The natives refuse a transfer that would cross them.
    int prgEnd = 0;
    int chrEnd = 0;
    // The first transfer the dumper did not take or answer, as text. The run
    // fails when it is set: the dumper stopped answering.
    QString transferFailure;

    // What the run did, for its report.
    RunSummary summary;

    // Back to the state of a run that has not begun.
    void clear();

    // True when the script must not start another transfer: interrupted, or
    // the dumper stopped answering. Either is reported once by the host.
    bool stopping() const;
    // Interrupted or cancelled by the operator.
    bool haltRequested() const;

    // Through the worker's log and set_progress signals.
    void log(const QString& text) const;
    void progress(int ile, int max) const;
};

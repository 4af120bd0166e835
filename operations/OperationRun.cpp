#include "operations/OperationRun.h"

#include "operations/FamicomThread.h"

void OperationRun::clear() {
    scriptOperation.store(kDumpRom);
    waitingForErase.store(false);
    stopFlag.store(0);
    std::vector<uint8_t>().swap(buffer);
    bufferLength = 0;
    prgPos = 0;
    chrPos = 0;
    prgEnd = 0;
    chrEnd = 0;
    transferFailure.clear();
    summary = RunSummary();
}

bool OperationRun::stopping() const {
    return (stopFlag.load() == 1 && !operationRow(scriptOperation.load()).finishedWhole) ||
           !transferFailure.isEmpty();
}

bool OperationRun::haltRequested() const {
    return stopFlag.load() == 1 || worker.cancelFlag.load() == 1;
}

void OperationRun::log(const QString& text) const {
    emit worker.log(text);
}

void OperationRun::progress(int ile, int max) const {
    emit worker.set_progress(ile, max);
}

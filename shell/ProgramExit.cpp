#include "shell/ProgramExit.h"

#include <cstdio>
#include <cstdlib>

#include "shell/TabDialog.h"

int finishProgram(TabDialog& window, int exitCode, int graceMs) {
    if (!window.settleWorkers(graceMs)) {
        std::fflush(nullptr);
        std::quick_exit(exitCode);
    }
    return exitCode;
}

#include "shell/ProgramExit.h"

#include <cstdio>
#include <cstdlib>

#include "shell/TabDialog.h"

int finishProgram(TabDialog& window, int exitCode, int graceMs) {
    if (!window.settleWorkers(graceMs)) {
        std::fflush(nullptr);
        // _Exit rather than quick_exit: the same here (no at_quick_exit
        // handlers), and MinGW's C runtime has no quick_exit.
        std::_Exit(exitCode);
    }
    return exitCode;
}

// How the program ends once its window has closed.
#pragma once

class TabDialog;

// How long a dump or save read that still runs when the window closes may
// take to stop before the program ends without it.
constexpr int kWorkerGraceMs = 2000;

// Settles the window's workers (TabDialog::settleWorkers). When one still
// runs after the grace time, ends the process here with `exitCode`, without
// the static destructors that would pull the process-wide state from under
// it; otherwise returns `exitCode`.
int finishProgram(TabDialog& window, int exitCode, int graceMs = kWorkerGraceMs);

// Runs a command that talks to the dumper in a child process, watched by this
// one. A thread that waits for a volume that has stopped answering cannot be
// ended by any signal until the system gives up on the device, and the
// process that holds it cannot end either; so the process the shell waits
// for is the watcher, which passes every stop signal (Ctrl-C, SIGTERM,
// SIGHUP) on to the child once and, at the second, ends at once with a
// message even when the child cannot. A hang-up told twice counts once, and
// never as the second. Ctrl-Z stops both. On Windows the command runs here.
// One implementation per system (platform/<system>SupervisedRun.cpp).
#pragma once

#include <string>
#include <vector>

// The command's exit status; the watcher ends as the child did (by the same
// stop signal where it was one). Returns in the child too, with the child's
// status: both processes return it from main().
int runSupervised(int (*run)(const std::vector<std::string>&),
                  const std::vector<std::string>& args);

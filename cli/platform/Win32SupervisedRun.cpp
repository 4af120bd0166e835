// Windows: the command runs in this process (SupervisedRun.h).
#include "cli/SupervisedRun.h"

int runSupervised(int (*run)(const std::vector<std::string>&),
                  const std::vector<std::string>& args) {
    return run(args);
}

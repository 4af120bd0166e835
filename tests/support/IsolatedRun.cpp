// fc-test-isolated COMMAND [ARGUMENT...]: runs a test command in a mount
// namespace of its own (PrivateMounts.h), for the tests that are scripts.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/PrivateMounts.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fc-test-isolated COMMAND [ARGUMENT...]\n");
        return 2;
    }
    std::string why;
    if (testsupport::isolateMounts(&why) != testsupport::MountIsolation::Private) {
#if FC_TEST_PRIVATE_MOUNTS
        std::fprintf(stderr, "fc-test-isolated: no private mount namespace (%s)\n", why.c_str());
        return 1;
#else
        std::fprintf(stderr, "fc-test-isolated: sharing the machine's mounts (%s)\n", why.c_str());
#endif
    }
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "fc-test-isolated: %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}

// main() of the test programs that mount emulated dumpers: the tests run in a
// mount namespace of their own (PrivateMounts.h). Where the build found that
// this machine allows it, ctest runs them side by side and a refusal here is a
// failure; elsewhere ctest serialises them with a lock and they share the
// machine's mounts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/PrivateDataHome.h"
#include "tests/support/PrivateMounts.h"

int main(int argc, char** argv) {
    std::string why;
    const testsupport::MountIsolation isolation = testsupport::isolateMounts(&why);
#if FC_TEST_PRIVATE_MOUNTS
    if (isolation != testsupport::MountIsolation::Private) {
        std::fprintf(stderr, "mount tests: no private mount namespace (%s)\n", why.c_str());
        return 1;
    }
#else
    if (isolation != testsupport::MountIsolation::Private) {
        std::fprintf(stderr, "mount tests: sharing the machine's mounts (%s)\n", why.c_str());
    }
#endif
    // The programs these tests start read the user's scripts and catalogues and
    // keep save backups in the user's data folder: the run gets one of its own.
    const PrivateDataHome dataHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

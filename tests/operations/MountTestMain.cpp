// The programs these tests start keep save backups in the user's data folder:
// the process and its children get a folder of their own.
#include <gtest/gtest.h>

#include "tests/support/PrivateDataHome.h"

int main(int argc, char** argv) {
    const PrivateDataHome dataHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
